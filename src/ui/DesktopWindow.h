#pragma once

// The desktop's window conventions: F11 and Alt+Enter for full screen, M to
// mute, a "paused" veil while the window has lost the focus, the mouse held
// in the window during an aim. The choices are kept in the settings file.

#include "engine/Component.h"

namespace engine {
class Engine;
class GameObject;
class SettingsStore;
}  // namespace engine

namespace morvessa {

struct DesktopWindowSettings {
    static constexpr const char* kFullscreenKey = "fullscreen";              // default off
    static constexpr const char* kPauseOnFocusLossKey = "pauseOnFocusLoss";  // default on
    static constexpr const char* kConfineMouseKey = "confineMouseWhileAiming";  // default on

    static bool Fullscreen(engine::Engine& engine);
    static bool PauseOnFocusLoss(engine::Engine& engine);
    static bool ConfineMouse(engine::Engine& engine);
    static void Set(engine::Engine& engine, const char* key, bool value);
    // Puts the stored choices in force on the engine's input and window.
    static void Apply(engine::Engine& engine);
};

// The desktop's own keys, heard on every screen.
class DesktopKeysController : public engine::Component {
public:
    void Start() override;
    void Update() override;
    void ToggleFullscreen();
    // Sound and music off together, or back on; stored like the menu's toggle.
    void ToggleMute();
};

// A veil reading "paused" over everything while the engine is paused
// because the window is away.
class PausedOverlayController : public engine::Component {
public:
    static constexpr int kSortingOrder = 2000;
    engine::GameObject* overlay = nullptr;

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
};

// Both on one object of the persistent scene.
engine::GameObject* CreateDesktopWindow(engine::Engine& engine);

}  // namespace morvessa
