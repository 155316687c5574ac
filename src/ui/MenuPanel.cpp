/*
 * Builds the main screen's settings menu and the two rating prompts, and carries the player's
 * choices to where they are kept. A switch reads its value through GetSetting and writes it
 * through SetSetting; both pick the same home for it: LocalStorage, the analytics service, the
 * window's settings or the platform's settings store. Toggle flips the value, tells the listeners,
 * then repaints the switch or, for the language, reloads the scene. Sound and music meet in
 * ApplySound, which reads both back from storage, so a value has to be written before it is
 * called. Both prompts end in a Close of their own that deactivates the panel.
 */
#include "ui/MenuPanel.h"

#include <iterator>

#include "content/LocalizationManager.h"
#include "content/SoundController.h"
#include "core/GlobalState.h"
#include "core/LogUtil.h"
#include "core/MyColors.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "meta/InventoryModel.h"
#include "persistence/LocalStorage.h"
#include "persistence/SaveManager.h"
#include "services/analytics/AnalyticsService.h"
#include "services/notifications/ReturnNotificationController.h"
#include "ui/DesktopWindow.h"
#include "ui/DialogKeys.h"
#include "ui/MainScreen.h"
#include "ui/PrizePanelWidgets.h"
#include "ui/SettingsCloudSection.h"
#include "ui/anim/AnimateActionUI.h"
#include "ui/anim/PanelAnimations.h"
#include "util/BehaviourExtensions.h"
#include "util/MyUtils.h"
#include "util/UiBuilder.h"
#include "ui/UiText.h"

namespace morvessa {

namespace ui = UiBuilder;
using engine::Color;

namespace {

// Maps a switch to its LocalStorage entry, or to nullopt when its value is kept elsewhere.
// GetSetting and SetSetting ask here first, so a nullopt sends them on to their other branches.
// The switch has no default, which lets a compiler that checks enums point out a new ToggleSetting
// not yet listed.
std::optional<SettingType> DeviceSetting(ToggleSetting setting) {
    switch (setting) {
        case ToggleSetting::SOUND: return SettingType::SOUND;
        case ToggleSetting::COLOR_BLINDNESS: return SettingType::COLOR_BLINDNESS;
        case ToggleSetting::NOTIFICATION: return SettingType::NOTIFICATION;
        case ToggleSetting::CLOUD_SERVICE: return SettingType::CLOUD_SERVICE;
        case ToggleSetting::MUSIC:
        case ToggleSetting::LANGUAGE:
        case ToggleSetting::REMOTE_ANALYTICS:
        case ToggleSetting::PAUSE_ON_FOCUS_LOSS:
        case ToggleSetting::CONFINE_MOUSE: return std::nullopt;
    }
    // Reached only by a value outside the enumerators; without it such a value would run off the
    // end of a function that must return something.
    return std::nullopt;
}

// The window's own switches, kept with the window's other choices.
const char* WindowSettingKey(ToggleSetting setting) {
    if (setting == ToggleSetting::PAUSE_ON_FOCUS_LOSS) return DesktopWindowSettings::kPauseOnFocusLossKey;
    if (setting == ToggleSetting::CONFINE_MOUSE) return DesktopWindowSettings::kConfineMouseKey;
    // Null means "not a window switch" and lets the else-if in SetSetting fall through to the
    // settings store.
    return nullptr;
}

// Notices already handed to the device go when the player switches them off
// (a reminder due in two weeks would still come); switched on, the reminders
// count from now.
void ApplyNotifications(bool on) {
    ReturnNotificationController::State& notices = ReturnNotificationController::state();
    if (on) {
        if (ReturnNotificationController* controller = ReturnNotificationController::instance)
            controller->ScheduleReturn();
        return;
    }
    // Without a service there is nothing to cancel through, and the refill notice below is skipped
    // as well.
    if (!notices.service) return;
    const int reminders = static_cast<int>(std::size(ReturnNotificationController::kReturnHours));
    // The reminders carry consecutive ids, one for each entry of kReturnHours. With three entries,
    // for example, the ids cancelled are kFirstReturnId, kFirstReturnId + 1 and kFirstReturnId +
    // 2, so a longer table is covered without a change here.
    for (int i = 0; i < reminders; ++i) notices.service->Cancel(ReturnNotificationController::kFirstReturnId + i);
    ReturnNotificationController::CancelRefillNotification();
}

}  // namespace

void DesktopSettings::ApplySound(engine::Engine& engine) {
    // Sound counts as on until LocalStorage is initialised; the short circuit also keeps
    // GetSetting from being asked before then.
    const bool sound = !LocalStorage::IsInitialized() || LocalStorage::GetSetting(SettingType::SOUND);
    if (auto* audio = engine.GetSystem<engine::Audio>()) audio->PauseAll(!sound);
    SoundController* music = SoundController::instance;
    if (!music) return;
    engine::AudioSource* source = music->currentSource();
    if (!source) return;
    // The music needs both settings on. With sound on and music off the effects go on while the
    // track stops; with sound off the track stops whatever the music setting says.
    if (sound && DesktopSettings::MusicOn(engine)) {
        // A source that already plays is left alone, so calling ApplySound again does not touch a
        // running track.
        if (!source->isPlaying()) source->Play();
    } else {
        source->Stop();
    }
}

void SoundSettingsController::Start() {
    // The music player starts its track in its own first frame.
    engine::Engine* eng = &engine();
    // The callback captures the engine and not `this`, so it uses no member of the component when
    // it runs later.
    BehaviourExtensions::DelayRealtime(*this, 0.f, [eng] {
        if (!DesktopSettings::MusicOn(*eng)) DesktopSettings::ApplySound(*eng);
    });
}

// ---------------------------------------------------------------------------
// DesktopSettings

engine::SettingsStore* DesktopSettings::Store(engine::Engine& engine) {
    // Callers must cope with null: MusicOn then answers true, Language answers nullopt, and
    // SetSetting stores neither music nor language.
    engine::Platform* platform = engine.platform();
    return platform ? &platform->settings() : nullptr;
}

bool DesktopSettings::MusicOn(engine::Engine& engine) {
    engine::SettingsStore* store = Store(engine);
    // Music is on both without a store and when the key was never written, so a first run starts
    // with music.
    return !store || store->GetBool(kMusicKey, true);
}

std::optional<std::string> DesktopSettings::Language(engine::Engine& engine) {
    engine::SettingsStore* store = Store(engine);
    // Has is asked first so that an unset key gives nullopt and not some string; GetSetting relies
    // on that to fall back to the device's language.
    if (!store || !store->Has(kLanguageKey)) return std::nullopt;
    return store->GetString(kLanguageKey);
}

// ---------------------------------------------------------------------------
// SettingsToggleController

SettingsToggleController* SettingsToggleController::Build(engine::GameObject& parent, ToggleSetting setting,
                                                          const std::string& key, float y) {
    return Build(parent, setting, key, {0.f, y}, {760.f, 120.f});
}

SettingsToggleController* SettingsToggleController::Build(engine::GameObject& parent, ToggleSetting setting,
                                                          const std::string& key, engine::Vec2 position,
                                                          engine::Vec2 size) {
    // The button is made with an empty label and no click action. Start supplies both, the label
    // through Refresh and the click through Toggle, so settingId and localizationKey have to be
    // set below before Start runs.
    engine::UIButton* button =
        ui::CreateButton(&parent, "Setting_" + key, "", ui::kTop, position, size, nullptr, MyColors::OK);
    if (auto* label = button->gameObject()->GetComponentInChildren<engine::UIText>(true)) {
        // "Colorblind mode: OFF" and the Spanish texts are long for a half-width line.
        label->bestFit = true;
        label->wrap = false;
    }
    auto* toggle = button->gameObject()->AddComponent<SettingsToggleController>();
    toggle->settingId = setting;
    toggle->localizationKey = key;
    return toggle;
}

bool SettingsToggleController::GetSetting() const {
    if (auto device = DeviceSetting(settingId)) return LocalStorage::GetSetting(*device);
    if (settingId == ToggleSetting::MUSIC) return DesktopSettings::MusicOn(engine());
    if (settingId == ToggleSetting::REMOTE_ANALYTICS) return AnalyticsService::IsRemoteAnalyticsActive();
    if (settingId == ToggleSetting::PAUSE_ON_FOCUS_LOSS) return DesktopWindowSettings::PauseOnFocusLoss(engine());
    if (settingId == ToggleSetting::CONFINE_MOUSE) return DesktopWindowSettings::ConfineMouse(engine());
    // LANGUAGE is the one switch left after the tests above. While the player has not chosen, the
    // device's language decides, so the switch reads ON at first where that is "es".
    return DesktopSettings::Language(engine()).value_or(LocalizationManager::DeviceLanguage()) == "es";
}

void SettingsToggleController::SetSetting(bool value) {
    if (auto device = DeviceSetting(settingId)) {
        LocalStorage::SetSetting(*device, value);
    } else if (settingId == ToggleSetting::REMOTE_ANALYTICS) {
        AnalyticsService::SetRemoteAnalyticsActive(value);
    } else if (const char* windowKey = WindowSettingKey(settingId)) {
        DesktopWindowSettings::Set(engine(), windowKey, value);
    } else if (engine::SettingsStore* store = DesktopSettings::Store(engine())) {
        if (settingId == ToggleSetting::MUSIC) store->SetBool(DesktopSettings::kMusicKey, value);
        else store->SetString(DesktopSettings::kLanguageKey, value ? "es" : "en");
        store->Save();
    }
    // This comes after the write because ApplySound takes no value and reads both settings back.
    // ApplyNotifications gets the new value handed to it instead.
    if (settingId == ToggleSetting::SOUND || settingId == ToggleSetting::MUSIC) DesktopSettings::ApplySound(engine());
    if (settingId == ToggleSetting::NOTIFICATION) ApplyNotifications(value);
}

void SettingsToggleController::Start() {
    // The lookups fill just the pointers that are still null, so a caller may assign its own text
    // or background before Start.
    if (!text) text = gameObject()->GetComponentInChildren<engine::UIText>(true);
    if (!bg) bg = gameObject()->GetComponent<engine::UIImage>();
    Refresh();
    if (auto* button = gameObject()->GetComponent<engine::UIButton>()) button->onClick.Add([this] { Toggle(); }, this);
}

void SettingsToggleController::Refresh() {
    if (GetSetting()) SetON();
    else SetOFF();
}

void SettingsToggleController::SetON() {
    if (bg) bg->color = MyColors::OK;
    // Nothing is put between the localized text and the state, so a colon or space there has to
    // come from the translation itself.
    if (text) text->text = Text(localizationKey) + "ON";
}

void SettingsToggleController::SetOFF() {
    if (bg) bg->color = MyColors::DANGER;
    if (text) text->text = Text(localizationKey) + "OFF";
}

void SettingsToggleController::Toggle() {
    SetSetting(!GetSetting());
    // Raised after the value is stored, so a listener that reads the setting back sees the new
    // state. For the language it also goes out before the new texts are loaded.
    OnSettingChange.Raise(settingId);
    if (settingId == ToggleSetting::LANGUAGE) {
        // Every text of the screen is written when it is built: read the
        // other language and build the screen again.
        LocalizationManager::SetLanguageOverride(GetSetting() ? "es" : "en");
        LocalizationManager::LoadDeviceTexts();
        engine::SceneManager& scenes = engine().scenes();
        // Set before the load, so that the rebuilt screen can come back to the menu the player was
        // in.
        GlobalState::mainScreenContext = ScreenContext::MENU;
        scenes.LoadScene(scenes.activeScene().name());
        // Refresh is skipped: the reloaded scene builds its switches afresh.
        return;
    }
    Refresh();
}

// ---------------------------------------------------------------------------
// MenuPanelController

MenuPanelController* MenuPanelController::Build(engine::GameObject& canvas, MainScreenController& main) {
    engine::GameObject* view = ui::CreateRect(&canvas, "MenuPanel", ui::kCenter, {}, {1080.f, 1920.f});
    // The view is switched off before its components and children are added, and Build returns it
    // still inactive; the caller has to activate it to show the menu.
    view->SetActive(false);
    auto* menu = view->AddComponent<MenuPanelController>();
    menu->mainController = &main;
    ui::CreateVeil(view, "Veil", 0.6f);
    engine::GameObject* card =
        ui::CreateImage(view, "Card", ui::kCenter, {0.f, -60.f}, {940.f, 1700.f}, MyColors::DARK_TITLE)->gameObject();
    ui::CreateText(card, "Title", Text("settings"), 72.f, ui::kTop, {0.f, -20.f}, {880.f, 90.f},
                   MyColors::LIGHT_TITLE)
        ->bold = true;
    // Two columns of switches, then the links, then the cloud save.
    const std::pair<ToggleSetting, const char*> toggles[] = {
        {ToggleSetting::SOUND, "setting_sound"},
        {ToggleSetting::MUSIC, "setting_music"},
        {ToggleSetting::COLOR_BLINDNESS, "setting_colorblindness"},
        {ToggleSetting::NOTIFICATION, "setting_notifications"},
        {ToggleSetting::REMOTE_ANALYTICS, AnalyticsService::kRemoteSettingTextKey},
        {ToggleSetting::LANGUAGE, "setting_language"},
        {ToggleSetting::PAUSE_ON_FOCUS_LOSS, "setting_pause_unfocused"},
        {ToggleSetting::CONFINE_MOUSE, "setting_confine_mouse"},
    };
    // Fills two columns row by row: the remainder of i / 2 picks the column and the quotient the
    // row. LANGUAGE, at index 5, lands at x = 225 and y = -118 - 96 * 2 = -310. The eight switches
    // end with the row at -406; a ninth would land at -502, the height of the first row of links,
    // so the links would have to move down.
    for (std::size_t i = 0; i < std::size(toggles); ++i) {
        const float x = i % 2 == 0 ? -225.f : 225.f;
        const float y = -118.f - 96.f * static_cast<float>(i / 2);
        SettingsToggleController::Build(*card, toggles[i].first, toggles[i].second, {x, y}, {440.f, 88.f});
    }
    MenuPanelController* self = menu;
    const Color link{0.2f, 0.55f, 0.9f, 1.f};
    struct Link {
        const char* name;
        std::string label;
        void (MenuPanelController::*open)();
        Color color;
    };
    const Link links[] = {
        {"ShopButton", Text("shop"), &MenuPanelController::OpenShop, Color{1.f, 0.651f, 0.082f, 1.f}},
        {"MailButton", Text("menu_mail"), &MenuPanelController::OpenMail, link},
        {"RateButton", Text("menu_rate"), &MenuPanelController::OpenStore, link},
        {"InstagramButton", "Instagram", &MenuPanelController::OpenInstagram, link},
        {"FacebookButton", "Facebook", &MenuPanelController::OpenFacebook, link},
        {"TwitterButton", "Twitter", &MenuPanelController::OpenTwitter, link},
    };
    // Three links to a row. FacebookButton, at index 4, gets x = -300 + 300 * 1 = 0 and y = -502 -
    // 90 = -592. A third row would start at -682 and run into the cloud section, which is placed
    // at -680.
    for (std::size_t i = 0; i < std::size(links); ++i) {
        const Link& l = links[i];
        const float x = -300.f + 300.f * static_cast<float>(i % 3);
        const float y = -502.f - 90.f * static_cast<float>(i / 3);
        // `l` refers into the local array, which is gone once Build returns, so the callback
        // copies the member pointer into `open` and calls it on the menu. Capturing `l` by
        // reference would leave the click with a dangling reference.
        engine::UIButton* button = ui::CreateButton(card, l.name, l.label, ui::kTop, {x, y}, {284.f, 84.f},
                                                    [self, open = l.open] { (self->*open)(); }, l.color);
        if (auto* label = button->gameObject()->GetComponentInChildren<engine::UIText>(true)) label->bestFit = true;
    }
    SettingsCloudSection::Build(*card, -680.f);
    ui::CreateButton(card, "BackButton", Text("back"), ui::kBottom, {0.f, 30.f}, {420.f, 110.f},
                     [self] { self->mainController->GoBack(); }, MyColors::DANGER);
    return menu;
}

void MenuPanelController::Start() {
    // Build has already set mainController; the lookup serves a component that was added some
    // other way.
    if (!mainController) mainController = MainScreenController::Instance(engine());
}

void MenuPanelController::OpenShop() {
    if (mainController) mainController->OpenShop();
}

void MenuPanelController::OpenMail() { MyUtils::OpenEmailApp("Morvessa", Text("mail_msg"), kSupportMail); }
void MenuPanelController::OpenStore() { MyUtils::OpenPlayStore(); }
void MenuPanelController::OpenInstagram() { MyUtils::OpenUrl(kInstagram); }
void MenuPanelController::OpenFacebook() { MyUtils::OpenUrl(kFacebook); }
void MenuPanelController::OpenTwitter() { MyUtils::OpenUrl(kTwitter); }

// ---------------------------------------------------------------------------
// RatePanelController

RatePanelController* RatePanelController::Build(engine::GameObject& canvas) {
    engine::GameObject* root = nullptr;
    // MakeModal returns the card and hands out the root through its last argument. The controller
    // sits on the root, so deactivating its object hides the whole modal, while the pop animation
    // is given the card alone.
    engine::GameObject* card = panelwidgets::MakeModal(canvas, "RatePanel", {840.f, 640.f}, &root);
    auto* panel = root->AddComponent<RatePanelController>();
    panel->animate = AddPanelPop(*card);
    ui::CreateText(card, "Title", Text("rate_title"), 52.f, ui::kTop, {0.f, -50.f}, {760.f, 260.f});
    ui::CreateButton(card, "RateButton", Text("rate_now"), ui::kBottom, {-190.f, 60.f}, {340.f, 130.f},
                     [panel] { panel->Rate(); }, MyColors::OK);
    ui::CreateButton(card, "LaterButton", Text("rate_later"), ui::kBottom, {190.f, 60.f}, {340.f, 130.f},
                     [panel] { panel->Hide(); }, MyColors::DANGER);
    return panel;
}

void RatePanelController::Awake() {
    // The first panel to wake becomes the one that the static Show works on; a later one does not
    // replace it. The panel then hides itself until Show is called.
    if (!instance) instance = this;
    gameObject()->SetActive(false);
}

void RatePanelController::OnDestroy() {
    // The panel may be destroyed while open, so it gives up its place in DialogKeys here too. The
    // pointer is cleared only by the panel it names, so the end of a second panel leaves Show
    // working.
    DialogKeys::Close(*this);
    if (instance == this) instance = nullptr;
}

void RatePanelController::Show() {
    if (!instance) return;
    // The object goes active before the animation is started on it. When no panel has been built,
    // Show returns above and nothing appears.
    instance->gameObject()->SetActive(true);
    DialogKeys::Open(*instance);
    if (instance->animate) instance->animate->Enter();
}

void RatePanelController::Rate() {
    // The rating is recorded and saved before the store page opens, since the player may leave the
    // game there and not come back. WriteInventory goes before Save so that the save can include
    // the change.
    InventoryModel::Rated();
    SaveManager::WriteInventory();
    SaveManager::Save();
    MyUtils::OpenPlayStore();
    Close();
}

void RatePanelController::Hide() {
    // Hide is the player's "later" and records a skipped rating. Code that just wants the panel
    // gone should call Close, which records nothing.
    InventoryModel::SkipedRating();
    Close();
}

void RatePanelController::Close() {
    // The keys are given up before the leave animation starts, not when it ends, so the panel does
    // not stay registered while it is on its way out.
    DialogKeys::Close(*this);
    engine::GameObject* object = gameObject();
    if (!animate) {
        object->SetActive(false);
        return;
    }
    // The object has to stay active until the animation is over, so the callback hides it. Without
    // an animation it is hidden at once above.
    animate->Leave(false)->Then([object] { object->SetActive(false); });
}

void RatePanelController::Update() {
    // The keys give the same answers as the buttons, through the same methods: CONFIRM rates and
    // BACK counts as "later", with the skip recorded.
    switch (DialogKeys::Poll(*this)) {
        case DialogKeys::Key::CONFIRM: Rate(); break;
        case DialogKeys::Key::BACK: Hide(); break;
        case DialogKeys::Key::NONE: break;
    }
}

// ---------------------------------------------------------------------------
// OpinionPanel

OpinionPanel* OpinionPanel::Build(engine::GameObject& canvas) {
    engine::GameObject* root = nullptr;
    engine::GameObject* card = panelwidgets::MakeModal(canvas, "OpinionPanel", {900.f, 560.f}, &root);
    auto* panel = root->AddComponent<OpinionPanel>();
    ui::CreateText(card, "Title", Text("opinion_title"), 52.f, ui::kTop, {0.f, -50.f}, {820.f, 200.f});
    for (int value = 1; value <= 5; ++value) {
        // Value 3 sits in the middle: (value - 3) * 165 gives x = -330, -165, 0, 165 and 330,
        // which leaves 25 units between buttons 140 wide. `value` is captured by copy, so each
        // button keeps its own number after the loop has moved on.
        ui::CreateButton(card, "Rate" + std::to_string(value), std::to_string(value), ui::kBottom,
                         {(value - 3) * 165.f, 70.f}, {140.f, 140.f}, [panel, value] { panel->Rate(value); },
                         value <= 2 ? MyColors::DANGER : MyColors::OK);
    }
    return panel;
}

OpinionPanel* OpinionPanel::Show(engine::Engine& engine, std::function<void()> cb) {
    // An existing panel is used again, and one is built on the canvas only when the search finds
    // none.
    OpinionPanel* panel = SearchMe(engine);
    if (!panel) {
        engine::GameObject* canvas = panelwidgets::FindCanvas(engine);
        if (!canvas) {
            // Nowhere to ask: go on as if answered.
            if (cb) cb();
            // Null tells the caller that no panel was opened; the callback has already run by
            // then.
            return nullptr;
        }
        panel = Build(*canvas);
    }
    panel->gameObject()->SetActive(true);
    // Replaces the callback of an earlier Show: if that one was still unanswered, its callback is
    // dropped without being run.
    panel->cb = std::move(cb);
    return panel;
}

void OpinionPanel::Rate(int value) {
    // The answer goes to the log with the level's number. The callback takes no argument, so it
    // learns that the player answered but not what.
    LogUtil::Log("Opinion of level " + std::to_string(GlobalState::levelID) + ": " + std::to_string(value));
    Close();
}

void OpinionPanel::Close() {
    gameObject()->SetActive(false);
    // The callback is moved out and the member cleared before the call, so it runs once and may
    // itself call Show. Clearing `cb` after the call would wipe the callback that such a Show had
    // just set. The explicit null is needed because a moved-from std::function is left in an
    // unspecified state.
    auto action = std::move(cb);
    cb = nullptr;
    if (action) action();
}

}  // namespace morvessa
