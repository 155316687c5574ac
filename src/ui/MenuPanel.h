#pragma once

// The main screen's menu with the game's settings, and the two rating
// prompts (the store rating the map asks for, the testers' opinion panel).

#include <functional>
#include <optional>
#include <string>

#include "core/Enumerations.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "ui/SingletonController.h"
#include "ui/ViewContext.h"

namespace engine {
class Engine;
class GameObject;
class SettingsStore;
class UIButton;
class UIImage;
class UIText;
}  // namespace engine

namespace morvessa {

class AnimateActionUI;
class MainScreenController;

// The settings a toggle can flip: the device settings of LocalStorage, and
// those of the desktop's own kept in the same settings file (music, language,
// sharing usage data with the game's server).
enum class ToggleSetting {
    SOUND,
    MUSIC,
    COLOR_BLINDNESS,
    NOTIFICATION,
    LANGUAGE,
    CLOUD_SERVICE,
    REMOTE_ANALYTICS,
    PAUSE_ON_FOCUS_LOSS,
    CONFINE_MOUSE,
};

// The game's own keys in the settings file.
struct DesktopSettings {
    static constexpr const char* kMusicKey = "musicActive";
    static constexpr const char* kLanguageKey = "language";
    // The platform's settings of `engine`, or null (tools without a platform).
    static engine::SettingsStore* Store(engine::Engine& engine);
    static bool MusicOn(engine::Engine& engine);
    // "es" or "en" as stored; nullopt when the player never chose.
    static std::optional<std::string> Language(engine::Engine& engine);
    // Sound and music as the settings say (effects paused without sound, the
    // music stopped without either).
    static void ApplySound(engine::Engine& engine);
};

// Puts the stored sound and music settings in force once the music has started.
class SoundSettingsController : public engine::Component {
public:
    void Start() override;
};

// One on/off line of the settings: its label reads the localized key
// followed by "ON" or "OFF" on a green or red background. For LANGUAGE "ON"
// means Spanish; the texts reload at once.
class SettingsToggleController : public engine::Component {
public:
    static inline engine::Event<ToggleSetting> OnSettingChange;

    ToggleSetting settingId = ToggleSetting::SOUND;
    std::string localizationKey;
    engine::UIText* text = nullptr;
    engine::UIImage* bg = nullptr;

    static SettingsToggleController* Build(engine::GameObject& parent, ToggleSetting setting,
                                           const std::string& key, float y);
    // At `position` below the top of `parent`, `size` units large.
    static SettingsToggleController* Build(engine::GameObject& parent, ToggleSetting setting,
                                           const std::string& key, engine::Vec2 position, engine::Vec2 size);

    bool GetSetting() const;
    void SetSetting(bool value);
    virtual void Refresh();
    void SetON();
    void SetOFF();
    void Toggle();

    void Start() override;
};

// The menu: shop, mail, store page, the maker's pages, and the settings.
class MenuPanelController : public ViewContextFaderController {
public:
    static constexpr const char* kSupportMail = "support@morvessa.game";
    static constexpr const char* kInstagram = "https://www.instagram.com/morvessa.game";
    static constexpr const char* kFacebook = "https://www.facebook.com/morvessa.game";
    static constexpr const char* kTwitter = "https://twitter.com/morvessa_game";

    engine::GameObject* loader = nullptr;
    MainScreenController* mainController = nullptr;

    static MenuPanelController* Build(engine::GameObject& canvas, MainScreenController& main);

    void Start() override;
    void OpenShop();
    void OpenRewards() {}
    void OpenMail();
    void OpenStore();
    void OpenInstagram();
    void OpenFacebook();
    void OpenTwitter();
};

// "Rate us" in the store, asked for on the map.
class RatePanelController : public engine::Component {
public:
    static inline RatePanelController* instance = nullptr;
    AnimateActionUI* animate = nullptr;

    static RatePanelController* Build(engine::GameObject& canvas);
    static void Show();
    void Rate();
    void Hide();
    void Close();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

// How the testers liked the level: five buttons, then `cb`.
class OpinionPanel : public SingletonController<OpinionPanel> {
public:
    static constexpr const char* kResourcePath = "Prefabs/UI/Singleton/OpinionPanel";
    std::function<void()> cb;

    static OpinionPanel* Show(engine::Engine& engine, std::function<void()> cb);
    static OpinionPanel* Build(engine::GameObject& canvas);
    void Rate(int value);
    void Close();
};

}  // namespace morvessa
