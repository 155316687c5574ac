#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Installed.h"

namespace engine {
class Scene;
class UIButton;
}  // namespace engine

namespace morvessa {

// Plays a rewarded ad and relays its outcome: OnAdRewarded when the ad was
// watched to its end; nothing but a notice to the player when it was closed
// early or could not be shown. Put on a button, it plays the ad on a press
// and is pressable only when an ad was loaded at its first frame; without a
// button it only relays (the app keeps one such relay for the panels whose
// own buttons start the ad). Every enabled instance relays each close.
class RewardedAdsButton : public engine::Component {
public:
    engine::UIButton* myButton = nullptr;

    static inline engine::Event<> OnAdRewarded;
    // Kept by the app's hook states (a test's own in tests).
    struct State {
        std::function<void(const std::string& location, std::int32_t levelID)> reportAdViewed;
    };
    static State& state() { return engine::Installed<State>::Get(); }
    // Analytics of a started ad: where it was offered and the current level.
    static std::function<void(const std::string& location, std::int32_t levelID)>& reportAdViewed() {
        return state().reportAdViewed;
    }

    static constexpr const char* kLocation = "duplicate_reward";
    static constexpr const char* kNotRewardedKey = "ad_not_rewarded";
    static constexpr float kNoticeSeconds = 3.f;

    // Reports the ad viewed and plays the rewarded ad.
    static void PlayRewardedAd();
    // The button's press.
    void ShowRewardedVideo() { PlayRewardedAd(); }
    void AdClosed(bool rewarded);

    // Tells the player that the ad closed without a reward (one notice at a time).
    static void ShowNotRewardedNotice(engine::Scene& scene);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace morvessa
