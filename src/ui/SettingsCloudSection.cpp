#include "ui/SettingsCloudSection.h"

#include <cctype>
#include <utility>

#include "content/LocalizationManager.h"
#include "core/LogUtil.h"
#include "core/MyColors.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "meta/ServerTimer.h"
#include "persistence/LocalStorage.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "services/ConditionalDisplay.h"
#include "services/DesktopGameServicePlatform.h"
#include "services/MyGameServices.h"
#include "ui/GenericPanel.h"
#include "ui/LeaderboardPanel.h"
#include "ui/MenuPanel.h"
#include "ui/Navigation.h"
#include "ui/TextInputField.h"
#include "ui/TransferCodeDisplay.h"
#include "ui/UiDecorations.h"
#include "util/UiBuilder.h"
#include "ui/UiText.h"

namespace morvessa {

namespace ui = UiBuilder;
using engine::Color;

namespace {

std::string WithArgument(std::string text, const std::string& value) {
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

// "http://host:port" reads as "host:port" on a settings line.
std::string ShortServer(std::string url) {
    for (const char* scheme : {"https://", "http://"}) {
        const std::string prefix = scheme;
        if (url.rfind(prefix, 0) == 0) return url.substr(prefix.size());
    }
    return url;
}

// The cloud's record would replace this device's (the rule of the start-up).
bool CloudAhead() {
    const auto& fetched = MyGameServices::state().cloudData;
    if (!fetched || !fetched->HasData() || !SaveManager::saveData()) return false;
    return SaveManager::CloudWins(*SaveManager::saveData(), SaveData::Decode(fetched->data));
}

bool Busy(const CloudServicesController* controller) {
    return controller && controller->loader && controller->loader->activeSelf();
}

}  // namespace

// ---------------------------------------------------------------------------
// Building

SettingsCloudSection* SettingsCloudSection::Build(engine::GameObject& card, float top) {
    engine::GameObject* box =
        ui::CreateImage(&card, "CloudSection", ui::kTop, {0.f, top}, {kWidth, kHeight}, Color{0.f, 0.f, 0.f, 0.25f})
            ->gameObject();
    auto* section = box->AddComponent<SettingsCloudSection>();
    auto* controller = box->AddComponent<CloudServicesController>();
    controller->ui = GameUi(card.engine());
    section->controller = controller;

    section->cloudToggle = SettingsToggleController::Build(*box, ToggleSetting::CLOUD_SERVICE, "setting_cloud",
                                                           {0.f, -15.f}, {860.f, 96.f});
    section->status = ui::CreateText(box, "Status", "", 32.f, ui::kTop, {0.f, -118.f}, {860.f, 90.f});

    // The code for another device, while signed in with the service on.
    section->codeSlot = ui::CreateRect(box, "TransferCodeSlot", ui::kTop, {0.f, -215.f}, {kWidth, 440.f});
    auto* whenSignedIn = section->codeSlot->AddComponent<ConditionalDisplay>();
    whenSignedIn->changeable = true;
    whenSignedIn->showIfGameServicesPaused = false;
    whenSignedIn->showIfGameServicesNotInitiated = false;
    section->codeHint = ui::CreateText(section->codeSlot, "Hint", Text("cloud_code_hint"), 34.f, ui::kCenter,
                                       {0.f, 90.f}, {840.f, 150.f});
    section->codeButton = ui::CreateButton(section->codeSlot, "TransferCodeButton", Text("transfer_code_get"),
                                           ui::kCenter, {0.f, -70.f}, {620.f, 100.f},
                                           [section] { section->ShowTransferCode(); });

    // What the slot is for, while it is hidden.
    section->offHint = ui::CreateText(box, "OffHint", Text("cloud_off_hint"), 34.f, ui::kTop, {0.f, -300.f},
                                      {820.f, 260.f});

    // Typing the other device's code here.
    section->claimRow = ui::CreateRect(box, "ClaimRow", ui::kTop, {0.f, -668.f}, {860.f, 90.f});
    section->claimInput = TextInputField::Build(section->claimRow, "ClaimCode", ui::kTopLeft, {0.f, 0.f},
                                                {470.f, 90.f}, Text("cloud_claim_placeholder"));
    section->claimInput->maxLength = kCodeLength;
    section->claimInput->accept = AcceptCodeChar;
    section->claimInput->onSubmit = [section](const std::string& code) { section->Claim(code); };
    section->claimButton =
        ui::CreateButton(section->claimRow, "ClaimButton", Text("cloud_claim_button"), ui::kTopRight, {0.f, 0.f},
                         {370.f, 90.f}, [section] { section->Claim(section->claimInput->value()); }, MyColors::OK);

    section->deleteButton = ui::CreateButton(box, "DeleteGameButton", Text("delete_game"), ui::kTop,
                                             {-215.f, -782.f}, {410.f, 80.f},
                                             [controller] { controller->DeleteGame(); }, MyColors::DANGER);
    engine::Engine* eng = &card.engine();
    ui::CreateButton(box, "SettingsLeaderboardButton", Text("leaderboard"), ui::kTop, {215.f, -782.f}, {410.f, 80.f},
                     [eng] { LeaderboardPanel::Open(*eng); });

    // Covers the section while the service works.
    engine::GameObject* loader = ui::CreateRect(box, "Loader", ui::kCenter, {}, {kWidth, kHeight});
    ui::CreateVeil(loader, "Veil", 0.55f);
    engine::UIImage* spinner =
        ui::CreateImage(loader, "Spinner", ui::kCenter, {0.f, 40.f}, {110.f, 110.f}, Color{}, "UI/ui_icons", "ui_gold");
    spinner->raycastTarget = false;
    spinner->gameObject()->AddComponent<RotateUI>()->velocity = -180.f;
    ui::CreateText(loader, "Text", Text("cloud_connecting"), 40.f, ui::kCenter, {0.f, -70.f}, {860.f, 70.f});
    loader->SetActive(false);
    controller->loader = loader;
    return section;
}

CloudServicesController::Ui SettingsCloudSection::GameUi(engine::Engine& engine) {
    engine::Engine* eng = &engine;
    CloudServicesController::Ui game;
    game.toast = [eng](const std::string& text, float seconds) { Toast::Show(*eng, text, seconds); };
    game.ask = [eng](const std::string& text, std::function<void()> yes, std::function<void()> no) {
        if (!GenericPanel::SetUp(*eng, text, true, {}, false, std::move(yes), no) && no) no();
    };
    game.restartAtMain = [eng] {
        if (NavigationController* navigation = NavigationController::Instance(*eng)) navigation->Restart();
        else eng->scenes().LoadScene(NavigationController::kMainScene);
    };
    return game;
}

char SettingsCloudSection::AcceptCodeChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isdigit(u)) return c;
    if (std::isalpha(u)) return static_cast<char>(std::toupper(u));
    return '\0';
}

// ---------------------------------------------------------------------------
// Running

void SettingsCloudSection::OnEnable() {
    // Subscribed before the panel's controller (added after this component):
    // a switch-on is known here before the sign-in it starts can answer.
    LocalStorage::OnSettingsChange().Add(
        [this](SettingType setting) {
            // Switched on here: the player is setting up another device.
            if (setting == SettingType::CLOUD_SERVICE) wantCode_ = MyGameServices::IsActive();
        },
        this);
    MyGameServices::OnDataLoaded().Add(
        [this] {
            if (!wantCode_ || !MyGameServices::initiated()) return;
            wantCode_ = false;
            // The code is for taking the record along: when this device's
            // record is the one kept, the cloud gets it now rather than at
            // the next save.
            if (!CloudAhead()) SaveManager::Save();
            ShowTransferCode();
        },
        this);
    // The service may have changed while the panel was closed.
    if (controller) controller->RefreshConditionals();
}

void SettingsCloudSection::OnDisable() {
    LocalStorage::OnSettingsChange().RemoveAll(this);
    MyGameServices::OnDataLoaded().RemoveAll(this);
    wantCode_ = false;
}

void SettingsCloudSection::Update() {
    if (status) {
        std::string line = StatusText();
        if (status->text != line) status->text = std::move(line);
    }
    const bool server = !ServerTimer::ServerUrl().empty();
    if (claimRow && claimRow->activeSelf() != server) claimRow->SetActive(server);
    if (offHint && codeSlot) {
        const bool hint = server && !codeSlot->activeSelf();
        if (offHint->gameObject()->activeSelf() != hint) offHint->gameObject()->SetActive(hint);
    }
    // The button and its hint make way for the code once there is one.
    const bool offer = !codeDisplay;
    for (engine::Component* part : {static_cast<engine::Component*>(codeButton), static_cast<engine::Component*>(codeHint)})
        if (part && part->gameObject()->activeSelf() != offer) part->gameObject()->SetActive(offer);
    if (claimButton) claimButton->interactable = !claiming_;
}

std::string SettingsCloudSection::StatusText() const {
    const std::string server = ShortServer(ServerTimer::ServerUrl());
    if (server.empty()) return Text("cloud_no_server");
    if (!MyGameServices::IsActive()) return WithArgument(Text("cloud_status_off"), server);
    if (claiming_ || Busy(controller)) return WithArgument(Text("cloud_status_connecting"), server);
    if (MyGameServices::initiated()) return WithArgument(Text("cloud_status_signed_in"), server);
    return WithArgument(Text("cloud_status_not_signed_in"), server);
}

void SettingsCloudSection::ShowTransferCode() {
    if (!codeSlot) return;
    if (!codeDisplay) {
        // The display asks for its code at its first frame.
        codeDisplay = AddTransferCodeDisplay(codeSlot, {});
        return;
    }
    if (codeDisplay->code().empty() || codeDisplay->expired()) codeDisplay->Request();
}

void SettingsCloudSection::Claim(const std::string& typed) {
    if (claiming_) return;
    std::string code;
    for (char c : typed)
        if (char kept = AcceptCodeChar(c)) code += kept;
    if (code.size() != kCodeLength) {
        Toast("cloud_claim_invalid");
        return;
    }
    MyGameServices::State& services = MyGameServices::state();
    claimPlatform_ = services.makePlatform ? services.makePlatform() : nullptr;
    auto* desktop = dynamic_cast<DesktopGameServicePlatform*>(claimPlatform_.get());
    if (!desktop) {
        Claimed(false, "this account cannot be moved with a code");
        return;
    }
    claiming_ = true;
    if (controller && controller->loader) controller->loader->SetActive(true);
    std::weak_ptr<SettingsCloudSection*> weak = alive_;
    desktop->Claim(code, [weak](bool ok, std::string error) {
        if (auto self = weak.lock()) (*self)->Claimed(ok, error);
    });
}

void SettingsCloudSection::Claimed(bool ok, const std::string& error) {
    claiming_ = false;
    if (controller && controller->loader) controller->loader->SetActive(false);
    if (!ok) {
        LogUtil::Log("Transfer code refused: " + error);
        Toast(WithArgument(Text("cloud_claim_failed"), error));
        return;
    }
    LogUtil::Log("This device now plays on the account of a transfer code");
    if (claimInput) claimInput->SetValue("");
    // A code shown here belonged to the account just left.
    if (codeDisplay) {
        codeDisplay->gameObject()->Destroy();
        codeDisplay = nullptr;
    }
    SignInAgain();
}

void SettingsCloudSection::SignInAgain() {
    // The service stays signed in for the run once it is; the account kept in
    // the settings is another one now, so it signs in afresh. A save waiting
    // for its turn was this device's record for the old account: it must not
    // land on the new one before the player has chosen.
    MyGameServices::State& services = MyGameServices::state();
    if (services._cb) services._cb(GameServiceSaveStatus::CANCELED);
    services._saveData.reset();
    services._cb = nullptr;
    services.initiated = false;
    services.dataLoaded = false;
    services.cloudData.reset();
    services.platform.reset();
    // Switching the service on signs in through the panel's own listener;
    // when it is on already, sign in here.
    if (!MyGameServices::IsActive()) {
        LocalStorage::SetSetting(SettingType::CLOUD_SERVICE, true);
        wantCode_ = false;  // this device took a code; it needs none to give
        if (cloudToggle) cloudToggle->Refresh();
    } else if (controller) {
        controller->OnGameServicesChange();
    }
}

void SettingsCloudSection::Toast(const std::string& text) const {
    if (controller && controller->ui.toast) controller->ui.toast(text, kToastSeconds);
}

}  // namespace morvessa
