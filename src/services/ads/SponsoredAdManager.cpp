/*
 * Decides on the return from the level scene to the map whether an interstitial runs, and plays
 * the notice, ad and panel in turn. A scene change reaches OnNavigate from the scene-load handler
 * or from outside; Refusal tests the conditions, and an empty answer leads to ShowAd. The play
 * count lives in the shared State, the time of the last ad in the owning instance. Awake has to
 * claim ownership before OnEnable, which subscribes only for the owner.
 */
#include "services/ads/SponsoredAdManager.h"

#include "core/GlobalState.h"
#include "core/LogUtil.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Installed.h"
#include "engine/SceneManager.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "services/ads/AdsController.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

namespace {

constexpr const char* kLevelScene = "player1";
constexpr const char* kMapScene = "map";

}  // namespace

SponsoredAdManager::State& SponsoredAdManager::state() { return engine::Installed<State>::Get(); }

bool SponsoredAdManager::ShouldShowRating(DateTime now) {
    const double offset = static_cast<double>(GlobalState::ratingOffset.count());
    // The time test is strict, so an ask exactly offset seconds old is not yet due; a count of two
    // still passes, three does not.
    return GlobalState::lastPlayState == LastPlayState::SUCCESS &&
           LevelModel::IsAvailable(GlobalState::levelToShowRating) && !InventoryModel::HasRated() &&
           InventoryModel::GetNumOfRatings() <= 2 && InventoryModel::GetLastRating().AddSeconds(offset) < now;
}

DateTime SponsoredAdManager::Now() const {
    const engine::Clock& clock = engine().time().clock();
    // An offset of 3600 seconds adds 3,600,000,000 microseconds, more than a signed 32-bit value
    // can hold, so the product is 64-bit.
    return DateTime::FromUnixMicros(clock.WallUtcMicros() +
                                    static_cast<std::int64_t>(clock.UtcOffsetSeconds()) * 1000000LL);
}

std::string SponsoredAdManager::Refusal() const {
    // The first failing test names the reason, so this order decides which one is logged when
    // several apply.
    if (InventoryModel::GetNumPurchases() >= 1) return "No ad: you have purchases";
    if (!LevelModel::IsComplete(GlobalState::levelToStartCountingAds)) return "No ad: min level not reached";
    if (ShouldShowRating(InventoryModel::DeviceNow())) return "No ad: will show rating.";
    if (!AdsController::ShouldShowInterstitial()) return "No ad: ads not ready.";
    if (state().playedTimes < GlobalState::sponsoredAdMinPlayedTimes) return "No ad: didn't play enough times";
    // Now() also stamps lastAd, so both ends of the difference come from the same clock.
    const double sinceLastAd = Now().SecondsSince(lastAd);
    switch (GlobalState::lastPlayState) {
        case LastPlayState::SUCCESS:
            // Strictly longer: with a delay of 300 seconds, exactly 300 still refuses.
            if (sinceLastAd > static_cast<double>(GlobalState::sponsoredAdSuccessDelay.count())) return {};
            return "No ad: success time not passed";
        case LastPlayState::FAIL:
            if (sinceLastAd > static_cast<double>(GlobalState::sponsoredAdFailDelay.count())) return {};
            return "No ad: failed time not passed";
        default:
            return "No ad: last play skipped";
    }
}

void SponsoredAdManager::OnNavigate(const std::string& prevScene, const std::string& currentScene) {
    // A duplicate never gets owner_, so it stays silent even if navigation is forwarded to it.
    if (!owner_ || prevScene != kLevelScene || currentScene != kMapScene) return;
    const std::string refusal = Refusal();
    if (!refusal.empty()) {
        LogUtil::Log(refusal);
        return;
    }
    ShowAd();
}

engine::GameObject* SponsoredAdManager::CreateAlert(const AlertFactory& factory) {
    if (!factory) return nullptr;
    engine::Scene& scene = engine().scenes().activeScene();
    engine::GameObject* canvas = scene.FindWithTag("Canvas2");
    // Canvas2 wins when both tags exist; with neither, the factory gets null.
    if (canvas == nullptr) canvas = scene.FindWithTag("Canvas");
    return factory(scene, canvas);
}

void SponsoredAdManager::ShowAd() {
    alertInstance = CreateAlert(alertPreAd);
    BehaviourExtensions::DelayRealtime(*this, kPreAdSeconds, [this] {
        // Even with no ad to show, the counters start again and the post-ad
        // panel comes: the player sees the same sequence either way.
        AdsController::ShowInterstitialAd();
        // Stamped after the ad call, so the wait for the next ad does not include the pre-ad
        // notice.
        lastAd = Now();
        state().playedTimes = 0;
        BehaviourExtensions::DelayRealtime(*this, kPostAdSeconds, [this] {
            engine::Destroy(alertInstance);
            alertInstance = CreateAlert(alertPostAd);
        });
    });
}

void SponsoredAdManager::Awake() {
    if (state().instance != nullptr && state().instance != this) {
        // The duplicate leaves with owner_ still false, so its OnEnable will not subscribe.
        gameObject()->Destroy();
        return;
    }
    state().instance = this;
    owner_ = true;
    // Starting from now makes the first ad of a run wait out a full delay too.
    lastAd = Now();
    engine().scenes().DontDestroyOnLoad(gameObject());
}

void SponsoredAdManager::OnEnable() {
    if (!owner_) return;
    previousScene_ = engine().scenes().activeScene().name();
    engine().scenes().onSceneLoaded.Add(
        [this](const std::string& scene) {
            // The old scene's objects are gone with it.
            alertInstance = nullptr;
            // Forwarded navigation calls OnNavigate itself; acting on the load as well could start
            // the sequence twice.
            if (navigationForwarded) return;
            const std::string previous = previousScene_;
            previousScene_ = scene;
            OnNavigate(previous, scene);
        },
        this);
}

void SponsoredAdManager::OnDisable() { engine().scenes().onSceneLoaded.RemoveAll(this); }

void SponsoredAdManager::OnDestroy() {
    // The check keeps a destroyed duplicate from clearing the real owner's registration.
    if (state().instance == this) state().instance = nullptr;
}

}  // namespace morvessa
