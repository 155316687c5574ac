/*
 * Builds a full-screen card on a canvas of its own, counts down on the engine's real time and
 * reports the end and the close through two callbacks. Open creates the widgets, stores the
 * settings and refreshes once; Start then stamps the start time, and Update compares the clock
 * with it until the count-down is over. The finished_ flag decides the label, the seconds left and
 * whether an interstitial may close, while closed_ keeps onClosed from running more than once,
 * whichever way the card goes.
 */
#include "ui/HouseAdCard.h"

#include <cmath>
#include <utility>

#include "content/LocalizationManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "util/UiBuilder.h"

namespace morvessa {

namespace ui = UiBuilder;
using engine::Color;

namespace {

// Above every screen and panel of the game.
constexpr int kSortingOrder = 1000;

// Replaces the first "{0}" only; a text without the mark comes back unchanged.
std::string WithSeconds(const char* key, int seconds) {
    std::string text = LocalizationManager::GetLocalizedValue(key);
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(seconds));
    return text;
}

struct ThemeLook {
    Color background;
    Color accent;
    const char* sheet;
    const char* icons[3];
};

ThemeLook LookOf(HouseAdCard::Theme theme) {
    switch (theme) {
        case HouseAdCard::Theme::TRIALS:
            return {Color::FromBytes(38, 28, 74), Color::FromBytes(255, 166, 21), "UI/ui_icons",
                    {"ui_score", "ui_timetrial", "ui_emptytrial"}};
        case HouseAdCard::Theme::SHOP:
            return {Color::FromBytes(20, 64, 60), Color::FromBytes(149, 207, 36), "UI/ui_icons",
                    {"ui_gold", "ui_diamond", "ui_infinite_lives"}};
        case HouseAdCard::Theme::HABILITIES:
            return {Color::FromBytes(70, 24, 40), Color::FromBytes(172, 255, 252), "UI/hability_icons",
                    {"hab_laser", "hab_bounce", "hab_lightning"}};
    }
    // Reached only by a value outside the enum; the call ends at once because TRIALS has its own
    // case.
    return LookOf(HouseAdCard::Theme::TRIALS);
}

}  // namespace

const char* HouseAdCard::TitleKey(Theme theme) {
    switch (theme) {
        case Theme::TRIALS: return "house_ad_trials_title";
        case Theme::SHOP: return "house_ad_shop_title";
        case Theme::HABILITIES: return "house_ad_habilities_title";
    }
    return "house_ad_trials_title";
}

const char* HouseAdCard::TextKey(Theme theme) {
    switch (theme) {
        case Theme::TRIALS: return "house_ad_trials_text";
        case Theme::SHOP: return "house_ad_shop_text";
        case Theme::HABILITIES: return "house_ad_habilities_text";
    }
    return "house_ad_trials_text";
}

std::string HouseAdCard::ThemeName(Theme theme) {
    switch (theme) {
        case Theme::TRIALS: return "trials";
        case Theme::SHOP: return "shop";
        case Theme::HABILITIES: return "habilities";
    }
    return "trials";
}

HouseAdCard* HouseAdCard::Open(engine::Scene& scene, Format format, Theme theme, float seconds) {
    const ThemeLook look = LookOf(theme);
    engine::GameObject* root = ui::CreateCanvas(scene, "HouseAd", kSortingOrder);
    // The backdrop takes every touch: nothing below the ad can be pressed.
    ui::CreateImage(root, "Background", ui::kCenter, {}, {1080.f, 1920.f}, look.background);
    ui::CreateImage(root, "Band", ui::kCenter, {0.f, 420.f}, {1080.f, 520.f}, Color{1.f, 1.f, 1.f, 0.08f});
    ui::CreateText(root, "Badge", LocalizationManager::GetLocalizedValue(kBadgeKey), 40.f, ui::kTopLeft,
                   {40.f, -40.f}, {420.f, 80.f}, Color{1.f, 1.f, 1.f, 0.7f}, engine::TextAlignment::MiddleLeft);
    // The icons stand at x = -330, 0 and 330. The middle one is 300 wide and its neighbours 220,
    // so a gap of 330 - 150 - 110 = 70 units stays between them.
    for (int i = 0; i < 3; ++i) {
        const float size = i == 1 ? 300.f : 220.f;
        ui::CreateImage(root, "Icon" + std::to_string(i), ui::kCenter, {(i - 1) * 330.f, 420.f}, {size, size},
                        Color{}, look.sheet, look.icons[i]);
    }
    ui::CreateText(root, "Title", LocalizationManager::GetLocalizedValue(TitleKey(theme)), 96.f, ui::kCenter,
                   {0.f, 30.f}, {980.f, 200.f}, look.accent)
        ->bold = true;
    ui::CreateText(root, "Text", LocalizationManager::GetLocalizedValue(TextKey(theme)), 54.f, ui::kCenter,
                   {0.f, -230.f}, {920.f, 260.f});

    auto* card = root->AddComponent<HouseAdCard>();
    card->format = format;
    card->theme = theme;
    card->seconds = seconds;
    card->countdownText = ui::CreateText(root, "Countdown", "", 56.f, ui::kBottom, {0.f, 460.f}, {980.f, 130.f},
                                         look.accent);
    card->closeButton = ui::CreateButton(root, "CloseButton", LocalizationManager::GetLocalizedValue(kCloseKey),
                                         ui::kBottom, {0.f, 220.f}, {520.f, 150.f}, [card] { card->Close(); },
                                         Color::FromBytes(90, 90, 110));
    // Fills in the label and the button state without waiting for Update. While the count-down has
    // not started, a 5 second card reads 5.
    card->Refresh();
    return card;
}

int HouseAdCard::SecondsLeft() const {
    if (finished_) return 0;
    const double elapsed = started_ ? time().realtimeSinceStartup() - startedAt_ : 0.0;
    const double left = static_cast<double>(seconds) - elapsed;
    return left <= 0.0 ? 0 : static_cast<int>(std::ceil(left));
}

// The clock is read here and not in Open, so time spent between building the card and its Start
// does not shorten the count-down.
void HouseAdCard::Start() {
    startedAt_ = time().realtimeSinceStartup();
    started_ = true;
}

void HouseAdCard::Update() {
    if (!finished_ && started_ && time().realtimeSinceStartup() - startedAt_ >= static_cast<double>(seconds)) {
        // Set before the callback, so the handler already sees finished() as true and the end is
        // reported once.
        finished_ = true;
        if (onFinished) onFinished();
    }
    Refresh();
}

void HouseAdCard::Refresh() {
    const int left = SecondsLeft();
    if (countdownText != nullptr) {
        if (format == Format::REWARDED) {
            countdownText->text = finished_ ? LocalizationManager::GetLocalizedValue(kRewardEarnedKey)
                                            : WithSeconds(kRewardInKey, left);
        } else {
            countdownText->text =
                finished_ ? LocalizationManager::GetLocalizedValue(kCanCloseKey) : WithSeconds(kCloseInKey, left);
        }
    }
    // Keep this in step with the test in Close. A rewarded card may go early, but Closed then
    // drops onFinished and no reward follows.
    if (closeButton != nullptr) closeButton->interactable = format == Format::REWARDED || finished_;
}

void HouseAdCard::Close() {
    // The button state alone is not enough, as Close can also be called directly.
    if (closed_ || (format == Format::INTERSTITIAL && !finished_)) return;
    gameObject()->Destroy();
    Closed();
}

void HouseAdCard::Dismiss() {
    // Both handlers are dropped before Destroy, because OnDestroy calls Closed, which would
    // otherwise report the close.
    onFinished = nullptr;
    onClosed = nullptr;
    closed_ = true;
    gameObject()->Destroy();
}

void HouseAdCard::Closed() {
    if (closed_) return;
    // Set before the handler runs, so a second arrival here, from Close and then OnDestroy, does
    // nothing. The handler is moved to a local and runs from there, not from the member.
    closed_ = true;
    onFinished = nullptr;
    if (auto closedHandler = std::move(onClosed)) closedHandler();
}

// Gone with its scene: the ad is over all the same.
void HouseAdCard::OnDestroy() { Closed(); }

}  // namespace morvessa
