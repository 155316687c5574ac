/*
 * Requests a transfer code and shows it with a countdown until it expires. Start and the panel's
 * button both call Request, and the service's answer arrives later in Show, which stores either a
 * code with its deadline or an error text. Refresh derives both labels from code_, expiresAt_ and
 * status_, and Update repeats it while there is a code so the clock moves.
 */
#include "ui/TransferCodeDisplay.h"

#include <cmath>
#include <cstdio>

#include "content/LocalizationManager.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "services/MyGameServices.h"
#include "util/UiBuilder.h"

namespace morvessa {

namespace {

namespace ui = UiBuilder;
using engine::Color;

// The text of `key`, or the English one until the texts carry it.
std::string Text(const char* key, const char* english) {
    std::string text = LocalizationManager::GetLocalizedValue(key);
    // A lookup that returns the key itself counts as a missing text.
    return text == key ? std::string(english) : text;
}

std::string WithArgument(std::string text, const std::string& value) {
    // Only the first "{0}" is replaced, and a text without one comes back unchanged.
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

}  // namespace

std::string TransferCodeDisplay::Spaced(const std::string& code) {
    // Only eight-character codes are split: "ABCDEFGH" becomes "ABCD-EFGH", while another length
    // is shown as it is.
    if (code.size() != 8) return code;
    return code.substr(0, 4) + "-" + code.substr(4);
}

std::string TransferCodeDisplay::Clock(double seconds) {
    // Rounding up keeps "0:00" from showing while a fraction of a second remains: 580.2 becomes
    // 581, shown as "9:41". Negative times count as zero.
    const long whole = std::max(0L, static_cast<long>(std::ceil(seconds)));
    char text[24];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

double TransferCodeDisplay::secondsLeft() const { return expiresAt_ - time().realtimeSinceStartup(); }

void TransferCodeDisplay::Start() { Request(); }

void TransferCodeDisplay::Request() {
    // Dropping the old code first makes Refresh show "----" with the waiting text and stops the
    // countdown until the answer comes.
    code_.clear();
    status_ = Text("transfer_code_waiting", "Asking the server for a code...");
    Refresh();
    // The answer may come after this component is gone. alive_ is destroyed with it, so lock()
    // then fails and the answer is dropped without touching freed memory.
    std::weak_ptr<TransferCodeDisplay*> weak = alive_;
    MyGameServices::RequestTransferCode([weak](TransferCode code) {
        if (auto self = weak.lock()) (*self)->Show(code);
    });
}

void TransferCodeDisplay::Show(const TransferCode& code) {
    code_ = code.code;
    // An empty code means failure. code_ then stays empty, so Refresh falls back to the status
    // text set here.
    if (code_.empty()) {
        status_ = WithArgument(Text("transfer_code_error", "No code: {0}"), code.error);
    } else {
        // The deadline counts from the arrival of the answer on this device's real-time clock, so
        // no server time has to be compared.
        expiresAt_ = time().realtimeSinceStartup() + code.expiresInSeconds;
        status_.clear();
    }
    Refresh();
}

void TransferCodeDisplay::Update() {
    if (!code_.empty()) Refresh();
}

void TransferCodeDisplay::Refresh() {
    std::string shown = "----";
    std::string detail = status_;
    // A live code shows the countdown, an expired one goes back to "----" with the expiry text,
    // and with no code at all status_ is shown.
    if (!code_.empty() && !expired()) {
        shown = Spaced(code_);
        detail = WithArgument(Text("transfer_code_valid", "Valid once, for {0}"), Clock(secondsLeft()));
    } else if (!code_.empty()) {
        detail = Text("transfer_code_expired", "This code has expired");
    }
    if (codeText) codeText->text = shown;
    if (detailText) detailText->text = detail;
}

TransferCodeDisplay* AddTransferCodeDisplay(engine::GameObject* parent, engine::Vec2 position) {
    engine::GameObject* panel =
        ui::CreateImage(parent, "TransferCode", ui::kCenter, position, {900.f, 440.f}, Color{0.f, 0.f, 0.f, 0.35f})
            ->gameObject();
    ui::CreateText(panel, "Title", Text("transfer_code_title", "Play on another device"), 44.f, ui::kTop,
                   {0.f, -40.f}, {860.f, 70.f});
    engine::UIText* code = ui::CreateText(panel, "Code", "----", 96.f, ui::kCenter, {0.f, 40.f}, {860.f, 120.f},
                                          Color::FromBytes(172, 255, 252));
    code->bold = true;
    engine::UIText* detail = ui::CreateText(panel, "Detail", "", 34.f, ui::kCenter, {0.f, -70.f}, {860.f, 60.f});
    auto* display = panel->AddComponent<TransferCodeDisplay>();
    display->codeText = code;
    display->detailText = detail;
    ui::CreateButton(panel, "NewCode", Text("transfer_code_new", "New code"), ui::kBottom, {0.f, 25.f},
                     {360.f, 80.f}, [display] { display->Request(); });
    return display;
}

}  // namespace morvessa
