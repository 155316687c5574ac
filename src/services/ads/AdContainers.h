#pragma once

#include <string>

#include "engine/Event.h"
#include "services/ads/AdContainer.h"

namespace morvessa {

// The interstitial: shown by the game between a level and the map.
class InterstitialAdContainer : public AdContainer<InterstitialAd> {
public:
    static inline engine::Event<> OnClosed;

    // Starts loading at once.
    InterstitialAdContainer(IAdsSdk& sdk, engine::Component& owner, std::string adUnitId);

    bool IsLoaded() const override;
    std::string GetId() const override { return adUnitId_; }
    void LoadAd(const AdRequest& request) override;
    void ShowAd() override;
    void AddListeners() override;
    void SendEvent() override {}
    void Destroy() override;
    // Raises OnClosed and loads the next one; the status stays as it was.
    void HandleAdClosed() override;

private:
    std::string adUnitId_;
};

// The rewarded ad: watched by choice for a bonus. It pays only when the SDK
// says the player watched it to its end (HandleUserEarnedReward); an ad
// closed before that, or one that never opened, closes CLOSED_EARLY and
// OnClosed carries false.
class RewardedAdContainer : public AdContainer<RewardedAd> {
public:
    static inline engine::Event<bool> OnClosed;

    // Starts loading at once.
    RewardedAdContainer(IAdsSdk& sdk, engine::Component& owner, std::string adUnitId);

    bool IsLoaded() const override;
    std::string GetId() const override { return adUnitId_; }
    void LoadAd(const AdRequest& request) override;
    void ShowAd() override;
    void AddListeners() override;
    void SendEvent() override {}
    void Destroy() override;
    // REWARDED when the reward came, else CLOSED_EARLY; raises OnClosed with
    // which, then loads the next one.
    void HandleAdClosed() override;
    void HandleUserEarnedReward();

private:
    std::string adUnitId_;
};

}  // namespace morvessa
