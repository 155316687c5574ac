/*
 * Connects the start-up sequence to the texts, server time, analytics, cloud and navigation
 * services. Start packs each service call into a step and hands the steps to a LoadManager, which
 * Update then drives frame by frame. Results come back through the done callbacks, and progress
 * through a callback that fills the bar.
 */
#include "ui/StartupController.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "core/GlobalState.h"
#include "meta/ServerTimer.h"
#include "content/LocalizationManager.h"
#include "ui/Navigation.h"
#include "services/analytics/AnalyticsService.h"
#include "services/MyGameServices.h"

namespace morvessa {

void StartupController::Start() {
    LoadManager::Steps steps;
    steps.waitForTexts = [](std::function<void()> done) {
        if (LocalizationManager::IsReady()) {
            done();
            return;
        }
        // One-shot: the listener removes itself when the texts arrive.
        auto id = std::make_shared<engine::ListenerId>();
        *id = LocalizationManager::OnLocalizexTextLoaded().Add([done, id] {
            LocalizationManager::OnLocalizexTextLoaded().Remove(*id);
            done();
        });
        // Asked for after the listener is in place, so a load that finishes at once is still
        // noticed.
        LocalizationManager::LoadDeviceTexts();
    };
    steps.queryServerTime = [](std::function<void(std::string)> done) {
        ServerTimer::GetHardTime([done](DateTime time, bool) { done(time.ToString()); });
    };
    steps.reportLoad = [](float timePassed, const std::string& delayCause) {
        AnalyticsService::GameLoaded(timePassed, delayCause);
    };
    // The cloud step ends with the fetched record or with the sign-in's
    // failure (the service switched off among them).
    steps.startCloud = [this](std::function<void()> done) {
        // Registered with this component as owner, which is what lets the unsubscribe step remove
        // it by owner alone.
        MyGameServices::OnDataLoaded().Add(done, this);
        MyGameServices::Init({}, [done](GameServiceErrors) { done(); });
    };
    steps.unsubscribe = [this] { MyGameServices::OnDataLoaded().RemoveAll(this); };
    steps.goTo = [this](const StartupDecision& decision) {
        engine::Log::Info("start-up done: going to \"{}\"", decision.scene);
        NavigationController* nav = NavigationController::Instance(engine());
        if (!nav) return;
        // Leaving the first level then walks back through these.
        for (const std::string& scene : decision.backStack) nav->AddToStack(scene);
        // Comes after the back stack is filled, so the scenes to return to are already there when
        // the move starts.
        nav->NavigateToScene(decision.scene, true, true);
    };
    loadManager_ = std::make_unique<LoadManager>(std::move(steps));
    loadManager_->progressBar = [this](float share) {
        // Each call brings an increment, not a total: shares of 0.25 and 0.5 leave the bar at
        // 0.75.
        progress_ += share;
        if (progressFill) progressFill->fillAmount = progress_;
    };
    loadManager_->Start();
}

void StartupController::Update() {
    // Start creates the manager, so there is nothing to drive before it has run.
    if (!loadManager_) return;
    // Unscaled time keeps the sequence moving even when the game's time scale is zero.
    loadManager_->Update(time().unscaledDeltaTime());
    if (statusText) {
        statusText->text = LocalizationManager::GetLocalizedValue(loadManager_->finished() ? "loading_done" : "loading");
    }
}

void StartupController::OnDisable() {
    if (loadManager_) loadManager_->OnDisable();
}

}  // namespace morvessa
