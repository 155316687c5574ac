#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Routines.h"

namespace engine {
class GameObject;
class UIImage;
}  // namespace engine

namespace morvessa {

// Scene changes with a fade and a back stack of scene names. One per run:
// the first instance is kept across scene changes (a later one removes its
// own object). A scene loaded without it (tools, tests, a reload) is taken as
// a step forward to that scene, so "back" still knows where it came from.
class NavigationController : public engine::Component {
public:
    static inline NavigationController* instance = nullptr;
    // The running one; made in the persistent scene of the current engine
    // when none exists yet (screens opened directly). Null without an engine.
    static NavigationController* Instance(engine::Engine& engine);

    // (previous scene, scene): at the start of a change and once it has settled.
    static inline engine::Event<const std::string&, const std::string&> OnStartedNavigation;
    static inline engine::Event<const std::string&, const std::string&> OnNavigated;

    static constexpr float kFadeSpeed = 1.6f;         // alpha per second, each way
    static constexpr float kNavigatedDelay = 0.8f;    // game seconds after an animated start
    static constexpr const char* kMainScene = "main";

    // ---- state ----
    std::vector<std::string> stack;  // bottom first; never holds a name twice
    std::string currentScene;
    bool currentSceneSave = false;
    // The start-up scene: never a place to come back to.
    std::string loadingScene = "start";
    // Leaving the app ("back" with nothing left); unset: the engine quits.
    std::function<void()> quit;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void NavigateToScene(const std::string& sceneName, bool addToStack, bool animated,
                         std::optional<engine::Color> color = std::nullopt);
    void Back(int num = 1);
    void AddToStack(const std::string& sceneName);
    void Restart();

    // A fade is under way (calls meanwhile are dropped).
    bool fading() const { return phase_ != Phase::IDLE; }
    // Opacity of the fade's veil (0 when idle).
    float veilAlpha() const;

private:
    enum class Phase { IDLE, OUT, IN };

    void ChangeScene(const std::string& sceneName, bool addToStack, bool animated, engine::Color color);
    void SceneLoaded(const std::string& sceneName);
    void BuildVeil();

    Phase phase_ = Phase::IDLE;
    std::string target_;
    // The scene change this controller asked for and has not seen land yet.
    std::optional<std::string> expectedLoad_;
    // (previous, next) of a change without fade, raised as settled once loaded.
    std::optional<std::pair<std::string, std::string>> settlePending_;
    engine::UIImage* veil_ = nullptr;
    float alpha_ = 0.f;
    engine::ListenerId loadListener_{};
    bool listening_ = false;
};

// The map's ways back to the main screen.
class NavigationPanelController : public engine::Component {
public:
    void GoHome() { VisitMainScene(); }
    void VisitMainScene();
    void OpenHabilityPanel();
};

// Runs `onBack` when the device's back key (Esc on the desktop) is pressed;
// for screens whose own controller does not listen to it.
class BackKeyController : public engine::Component {
public:
    std::function<void()> onBack;
    void Update() override;
};

}  // namespace morvessa
