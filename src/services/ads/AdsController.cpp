/*
 * Owns the two ad containers and drives them from the component's life cycle. Awake settles which
 * controller the static calls reach, Start builds the containers and initializes the SDK, and
 * Update polls the SDK, which delivers its answers, and starts retries. Static calls go through
 * the registered instance to a container, and rewarded closes travel back out through OnAdClosed.
 */
#include "services/ads/AdsController.h"

#include "core/LogUtil.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Installed.h"
#include "engine/SceneManager.h"

namespace morvessa {

AdsController::State& AdsController::state() { return engine::Installed<State>::Get(); }

bool AdsController::ShouldShowInterstitial() {
    AdsController* ads = Instance();
    if (ads == nullptr) return false;
    // An empty name means that no condition failed.
    const std::string failing = ads->conditions.FirstFailing();
    if (failing.empty()) return true;
    LogUtil::Log("Condition not acomplished -> " + failing);
    return false;
}

void AdsController::TryToShowInterstitialAd() {
    if (ShouldShowInterstitial()) ShowInterstitialAd();
}

// Skips the conditions that TryToShowInterstitialAd checks; the container still refuses when no ad
// is ready.
void AdsController::ShowInterstitialAd() {
    if (AdsController* ads = Instance(); ads && ads->interstitialAd) ads->interstitialAd->Show();
}

void AdsController::ShowRewardedAd() {
    if (AdsController* ads = Instance(); ads && ads->rewardedAd) ads->rewardedAd->Show();
}

bool AdsController::IsRewardedAdLoaded() {
    AdsController* ads = Instance();
    return ads && ads->rewardedAd && ads->rewardedAd->IsLoaded();
}

bool AdsController::IsInterstitialAdLoaded() {
    AdsController* ads = Instance();
    return ads && ads->interstitialAd && ads->interstitialAd->IsLoaded();
}

void AdsController::Awake() {
    // A later controller leaves with owner_ still false, so its Start and Update do nothing should
    // they still run.
    if (state().instance != nullptr && state().instance != this) {
        gameObject()->Destroy();
        return;
    }
    state().instance = this;
    owner_ = true;
    engine().scenes().DontDestroyOnLoad(gameObject());
}

void AdsController::Start() {
    if (!owner_) return;
    if (!sdk) {
        LogUtil::Error("AdsController: no ads service installed; no ad will play");
        return;
    }
    rewardedAd = std::make_unique<RewardedAdContainer>(*sdk, *this, rewardedUnitId);
    interstitialAd = std::make_unique<InterstitialAdContainer>(*sdk, *this, interstitialUnitId);
    // Cleared first so that Start leaves exactly its own condition in the list.
    conditions.conditions.clear();
    conditions.Add([this] { return interstitialAd && interstitialAd->IsLoaded(); }, "Ad loaded");
    SetAdsConfig();
    AdRequestConfiguration sameAppKey;
    sameAppKey.testDeviceIds = testDeviceIds;
    sameAppKey.sameAppKeyEnabled = true;
    sdk->SetRequestConfiguration(sameAppKey);
    // The answer comes through Poll, on the main thread, so both reloads can
    // start right from it.
    sdk->Initialize([this](const std::vector<AdapterStatus>& adapters) {
        initialized = true;
        for (const AdapterStatus& adapter : adapters) LogUtil::Log(adapter.name + "-> " + adapter.description);
        // This supersedes the load begun by the constructor. That was request 1 and this is
        // request 2: if the first ad has already arrived it is dropped here, and if it comes later
        // Answer destroys it.
        if (rewardedAd) rewardedAd->LoadNewAd();
        if (interstitialAd) interstitialAd->LoadNewAd();
    });
}

// Uses sdk unchecked; Start calls it only after its null test.
void AdsController::SetAdsConfig() {
    sdk->SetiOSAppPauseOnBackground(true);
    AdRequestConfiguration configuration;
    configuration.testDeviceIds = testDeviceIds;
    sdk->SetRequestConfiguration(configuration);
}

void AdsController::Update() {
    if (!owner_ || !sdk) return;
    sdk->Poll();
    // Runs after Poll, so a failure delivered this frame starts its wait at once. A failure at 100
    // s loads again at about 130 s; Retry clears the flag, so the frames between start no second
    // wait. Before initialization there is no retry, as its answer reloads both kinds anyway.
    if (initialized && rewardedAd && rewardedAd->HasFailed()) rewardedAd->Retry(kRetrySeconds);
}

void AdsController::OnEnable() {
    // OnClosed is static and outlives this controller, so the handler is registered under `this`
    // for OnDisable to remove.
    RewardedAdContainer::OnClosed.Add([](bool rewarded) { OnAdClosed.Raise(rewarded); }, this);
}

void AdsController::OnDisable() { RewardedAdContainer::OnClosed.RemoveAll(this); }

void AdsController::OnDestroy() {
    // The containers' ads go first: nothing of theirs may call back into a gone controller.
    rewardedAd.reset();
    interstitialAd.reset();
    // Only the registered controller clears the entry; a duplicate being destroyed must leave the
    // first one reachable.
    if (state().instance == this) state().instance = nullptr;
}

}  // namespace morvessa
