#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AdsSdk.h"
#include "ui/HouseAdCard.h"

namespace engine {
class Scene;
}

namespace morvessa {

// The desktop's ads service: house ads of the game's own, drawn by the game.
// Each ad is a full-screen card (HouseAdCard) that promotes the trials, the
// shop or the habilities, in turn; it plays the SDK's part faithfully:
// answers come through Poll, an ad is shown once, a shown ad reports
// opened, impression and paid (a house ad earns nothing: 0 micro units),
// a rewarded one its reward only when its count-down has run out, and the
// close when the card goes. An ad that cannot be shown (no screen, another
// card up) fails to open.
class HouseAdsSdk : public IAdsSdk {
public:
    HouseAdsSdk();
    ~HouseAdsSdk() override;
    HouseAdsSdk(const HouseAdsSdk&) = delete;
    HouseAdsSdk& operator=(const HouseAdsSdk&) = delete;

    // Where the cards go (the app points it at its engine's active scene).
    // Unset or null: nowhere, so every ad fails to open.
    std::function<engine::Scene*()> sceneForCard;
    float interstitialSeconds = kInterstitialSeconds;
    float rewardedSeconds = kRewardedSeconds;
    static constexpr float kInterstitialSeconds = 5.f;
    static constexpr float kRewardedSeconds = 10.f;
    static constexpr const char* kCurrencyCode = "USD";

    void SetiOSAppPauseOnBackground(bool pause) override { pauseOnBackground_ = pause; }
    void SetRequestConfiguration(const AdRequestConfiguration& configuration) override {
        configuration_ = configuration;
    }
    void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) override;
    void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                          LoadCallback<InterstitialAd> done) override;
    void LoadRewarded(const std::string& adUnitId, const AdRequest& request, LoadCallback<RewardedAd> done) override;
    void Poll() override;

    const AdRequestConfiguration& requestConfiguration() const { return configuration_; }
    // The card on screen, if any.
    HouseAdCard* shownCard() const;
    // The theme the next loaded ad promotes.
    HouseAdCard::Theme nextTheme() const { return nextTheme_; }

    // Shared with the ads this service hands out, which may outlive it.
    struct Shared;

private:
    HouseAdCard::Theme TakeTheme();
    std::shared_ptr<Shared> shared_;
    AdRequestConfiguration configuration_;
    bool pauseOnBackground_ = false;
    HouseAdCard::Theme nextTheme_ = HouseAdCard::Theme::TRIALS;
};

}  // namespace morvessa
