/*
 * Moves the game between scenes, keeping a back stack of scene names and drawing a fading veil
 * over the change. NavigateToScene, Back and Restart drop calls during a fade and end in
 * ChangeScene, which either loads at once or starts a fade that Update carries through the load.
 * SceneLoaded uses expectedLoad_ to tell the controller's own loads from those started elsewhere,
 * which it books as steps forward. Two small components at the end serve screens: one records the
 * first walkaround and goes back, the other runs a callback on the back key.
 */
#include "ui/Navigation.h"

#include <algorithm>

#include "core/GlobalState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "meta/InventoryModel.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "ui/DialogKeys.h"

namespace morvessa {

namespace {

// Over every screen and dialog.
constexpr int kVeilSortingOrder = 1000;
const engine::Color kOpaqueBlack{0.f, 0.f, 0.f, 1.f};

}  // namespace

// ---- NavigationController ---------------------------------------------------------------

NavigationController* NavigationController::Instance(engine::Engine& engine) {
    if (instance) return instance;
    engine::Engine* eng = &engine;
    engine::GameObject* obj = eng->scenes().activeScene().CreateObject("NavigationController");
    auto* nav = obj->AddComponent<NavigationController>();
    // Made on demand inside a screen that was opened directly: that screen
    // is where the player stands, and a place to come back to.
    const std::string& here = eng->scenes().activeScene().name();
    // The start-up scene is left out, so currentScene stays empty and AddToStack later ignores it.
    if (nav->currentScene.empty() && here != nav->loadingScene) {
        nav->currentScene = here;
        nav->currentSceneSave = true;
    }
    return nav;
}

void NavigationController::Awake() {
    // A duplicate leaves before building a veil or subscribing, so only the first instance reacts
    // to scene loads.
    if (instance && instance != this) {
        gameObject()->Destroy();
        return;
    }
    instance = this;
    engine().scenes().DontDestroyOnLoad(gameObject());
    BuildVeil();
    loadListener_ = engine().scenes().onSceneLoaded.Add([this](const std::string& name) { SceneLoaded(name); }, this);
    listening_ = true;
}

// A duplicate that left Awake early has listening_ false and is not `instance`, so its removal
// touches neither the subscription nor the pointer of the running controller.
void NavigationController::OnDestroy() {
    if (listening_) engine().scenes().onSceneLoaded.Remove(loadListener_);
    listening_ = false;
    if (instance == this) instance = nullptr;
}

// The veil hangs under the controller's own object and so outlives scene changes with it. The
// canvas, not the image, is switched on and off, which is why the fade code reaches for the
// image's parent.
void NavigationController::BuildVeil() {
    engine::GameObject* canvasObject = gameObject()->scene().CreateObject("NavigationVeil", gameObject());
    canvasObject->AddComponent<engine::RectTransform>()->Stretch();
    canvasObject->AddComponent<engine::Canvas>()->sortingOrder = kVeilSortingOrder;
    engine::GameObject* image = gameObject()->scene().CreateObject("Veil", canvasObject);
    image->AddComponent<engine::RectTransform>()->Stretch();
    veil_ = image->AddComponent<engine::UIImage>();
    veil_->color = kOpaqueBlack;
    canvasObject->SetActive(false);
}

float NavigationController::veilAlpha() const { return fading() ? alpha_ : 0.f; }

void NavigationController::NavigateToScene(const std::string& sceneName, bool addToStack, bool animated,
                                           std::optional<engine::Color> color) {
    if (fading()) return;
    // The scene being left is stacked if it was entered with addToStack true; the argument of this
    // call takes effect when the new scene is left in turn. Going from "main" to "shop" with
    // addToStack false still stacks "main", but leaving "shop" later stacks nothing.
    if (currentSceneSave) AddToStack(currentScene);
    ChangeScene(sceneName, addToStack, animated, color.value_or(kOpaqueBlack));
}

// The scene being left is not stacked. With the stack main, map, shop, Back(2) pops shop and map,
// loads map and leaves main; a larger number stops at main.
void NavigationController::Back(int num) {
    if (num <= 0 || fading()) return;
    if (stack.empty()) {
        if (quit) {
            quit();
        } else {
            engine().Quit();
        }
        return;
    }
    // Never past the bottom: the last name left is where "back" lands.
    std::string destination;
    for (int i = 0; i < num && !stack.empty(); ++i) {
        destination = stack.back();
        stack.pop_back();
    }
    ChangeScene(destination, true, true, kOpaqueBlack);
}

void NavigationController::AddToStack(const std::string& sceneName) {
    if (sceneName.empty() || sceneName == loadingScene) return;
    // A name already present keeps its old position rather than moving to the top.
    if (std::find(stack.begin(), stack.end(), sceneName) != stack.end()) return;
    stack.push_back(sceneName);
}

void NavigationController::Restart() {
    if (fading()) return;
    stack.clear();
    ChangeScene(kMainScene, true, true, kOpaqueBlack);
}

void NavigationController::ChangeScene(const std::string& sceneName, bool addToStack, bool animated,
                                       engine::Color color) {
    // Copied before currentScene is overwritten, because both events report the old name.
    const std::string prevScene = currentScene;
    if (animated) {
        target_ = sceneName;
        phase_ = Phase::OUT;
        alpha_ = 0.f;
        if (veil_) {
            veil_->color = {color.r, color.g, color.b, 0.f};
            veil_->gameObject()->transform().parent()->gameObject().SetActive(true);
        }
    } else {
        // Set before the load is requested, so SceneLoaded recognises it whenever it lands.
        expectedLoad_ = sceneName;
        engine().scenes().LoadScene(sceneName);
    }
    currentSceneSave = addToStack;
    currentScene = sceneName;
    OnStartedNavigation.Raise(prevScene, sceneName);
    if (animated) {
        // Timed from the start of the change, not from the load. A fade out takes about 1 / 1.6 =
        // 0.625 s, so at normal time scale the event usually comes while the veil is lifting.
        Delay(kNavigatedDelay, [prevScene, sceneName] { OnNavigated.Raise(prevScene, sceneName); });
    } else {
        // Heard by the new scene's objects: raised once its load has landed.
        settlePending_ = std::make_pair(prevScene, sceneName);
    }
}

void NavigationController::Update() {
    if (phase_ == Phase::IDLE) return;
    // Unscaled time keeps the fade moving while the game is paused.
    const float step = kFadeSpeed * time().unscaledDeltaTime();
    if (phase_ == Phase::OUT) {
        alpha_ = std::min(1.f, alpha_ + step);
        if (alpha_ >= 1.f) {
            // The load waits for full opacity, so the old scene is not seen being replaced.
            expectedLoad_ = target_;
            engine().scenes().LoadScene(target_);
            phase_ = Phase::IN;
        }
    } else {
        // The new scene is up from the frame after the load; the veil lifts
        // from there.
        if (!engine().scenes().loadPending()) alpha_ = std::max(0.f, alpha_ - step);
        if (alpha_ <= 0.f) {
            phase_ = Phase::IDLE;
            if (veil_) veil_->gameObject()->transform().parent()->gameObject().SetActive(false);
        }
    }
    if (veil_) veil_->color.a = alpha_;
}

void NavigationController::SceneLoaded(const std::string& name) {
    if (expectedLoad_ && *expectedLoad_ == name) {
        expectedLoad_.reset();
        if (settlePending_) {
            // Taken out and cleared first, leaving the member free for a change that a listener
            // starts.
            auto settled = std::move(*settlePending_);
            settlePending_.reset();
            Delay(0.f, [settled = std::move(settled)] { OnNavigated.Raise(settled.first, settled.second); });
        }
        return;
    }
    // Loaded by someone else. The same scene again (a retry) changes nothing.
    if (name == currentScene) return;
    const std::string prevScene = currentScene;
    if (currentSceneSave) AddToStack(currentScene);
    currentScene = name;
    // A scene loaded from elsewhere becomes a place to come back to, unless it is the start-up
    // scene.
    currentSceneSave = name != loadingScene;
    OnStartedNavigation.Raise(prevScene, name);
    Delay(0.f, [prevScene, name] { OnNavigated.Raise(prevScene, name); });
}

// ---- NavigationPanelController -------------------------------------------------------------

void NavigationPanelController::VisitMainScene() {
    // The flag is set and saved on the first visit only, before leaving. The move itself is one
    // step back, so it lands on the top of the stack, and an empty stack leaves the app.
    AnalyticsData& analytics = InventoryModel::GetAnalyticsData();
    if (!analytics.firstWalkaroundDone) {
        analytics.firstWalkaroundDone = true;
        SaveManager::WriteInventory();
        SaveManager::Save();
    }
    if (NavigationController* nav = NavigationController::Instance(engine())) nav->Back(1);
}

void NavigationPanelController::OpenHabilityPanel() {
    // Set before the change starts, so the context is in place when the next screen comes up.
    GlobalState::mainScreenContext = ScreenContext::IMPROVEMENTS;
    VisitMainScene();
}

// ---- BackKeyController ---------------------------------------------------------------------

void BackKeyController::Update() {
    auto* input = engine().GetSystem<engine::Input>();
    // A dialog over the screen takes the key.
    if (input && input->backPressed() && onBack && !DialogKeys::Busy(engine())) onBack();
}

}  // namespace morvessa
