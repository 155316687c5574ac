#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/AdsSdk.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "services/ads/AdContainers.h"
#include "services/ads/ConditionChecker.h"

namespace morvessa {

// The game's one door to the ads network: one container per kind of ad,
// loaded at start and again after each close, a retry every 30 s of real
// time for a rewarded ad that failed to load, and the rewarded close relayed
// as OnAdClosed(rewarded). Lives on an object that outlives scene changes;
// the first instance of the run is the one the static calls reach, a later
// one removes its own object.
class AdsController : public engine::Component {
public:
    // What the game's app keeps for one run: the controller the static calls reach.
    struct State {
        AdsController* instance = nullptr;
    };
    static State& state();
    static AdsController* Instance() { return state().instance; }

    // ---- settings (before the first frame) ----
    std::shared_ptr<IAdsSdk> sdk;
    std::string interstitialUnitId = kInterstitialUnitId;
    std::string rewardedUnitId = kRewardedUnitId;
    std::vector<std::string> testDeviceIds{kTestDeviceIds, kTestDeviceIds + 3};

    static constexpr const char* kInterstitialUnitId = "morvessa-house-interstitial";
    static constexpr const char* kRewardedUnitId = "morvessa-house-rewarded";
    static constexpr const char* kTestDeviceIds[3] = {"morvessa-test-device-1", "morvessa-test-device-2",
                                                      "morvessa-test-device-3"};
    static constexpr float kRetrySeconds = 30.f;

    // ---- run-time ----
    bool initialized = false;
    std::unique_ptr<RewardedAdContainer> rewardedAd;
    std::unique_ptr<InterstitialAdContainer> interstitialAd;
    ConditionChecker conditions;

    // A rewarded ad closed: whether it was watched to its end.
    static inline engine::Event<bool> OnAdClosed;

    // ---- static calls (nothing happens without an instance) ----
    // All conditions hold; otherwise logs "Condition not acomplished -> "
    // with the first failing one.
    static bool ShouldShowInterstitial();
    static void TryToShowInterstitialAd();
    static void ShowInterstitialAd();
    static void ShowRewardedAd();
    static bool IsRewardedAdLoaded();
    static bool IsInterstitialAdLoaded();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetAdsConfig();
    bool owner_ = false;
};

}  // namespace morvessa
