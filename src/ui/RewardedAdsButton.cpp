/*
 * Starts a rewarded ad and turns its closing into either a reward event or a notice to the player.
 * A press reports the view and hands over to AdsController; the outcome comes back later through
 * OnAdClosed, which is heard only while this component is enabled. Listeners of the shared
 * OnAdRewarded event grant the actual reward.
 */
#include "ui/RewardedAdsButton.h"

#include "content/LocalizationManager.h"
#include "core/GlobalState.h"
#include "core/LogUtil.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ui/UIButton.h"
#include "services/ads/AdsController.h"
#include "ui/AdPanels.h"

namespace morvessa {

void RewardedAdsButton::PlayRewardedAd() {
    if (const auto& report = reportAdViewed()) report(kLocation, GlobalState::levelID);
    AdsController::ShowRewardedAd();
}

void RewardedAdsButton::AdClosed(bool rewarded) {
    if (!rewarded) {
        LogUtil::Log("Ad Skipped");
        ShowNotRewardedNotice(engine().scenes().activeScene());
        return;
    }
    LogUtil::Log("REWARD");
    OnAdRewarded.Raise();
}

void RewardedAdsButton::ShowNotRewardedNotice(engine::Scene& scene) {
    AdNotice::Show(scene, LocalizationManager::GetLocalizedValue(kNotRewardedKey), kNoticeSeconds);
}

void RewardedAdsButton::Start() {
    // Without a button the component still relays outcomes, since that link is made in OnEnable.
    if (myButton == nullptr) return;
    // Decided once: an ad that loads later does not wake the button.
    myButton->interactable = AdsController::IsRewardedAdLoaded();
    myButton->onClick.Add([this] { ShowRewardedVideo(); }, this);
}

void RewardedAdsButton::OnEnable() {
    AdsController::OnAdClosed.Add([this](bool rewarded) { AdClosed(rewarded); }, this);
}

// The listener captures `this`, so it must be gone before the component is.
void RewardedAdsButton::OnDisable() { AdsController::OnAdClosed.RemoveAll(this); }

void RewardedAdsButton::OnDestroy() {
    // A button on another object may outlive this one.
    if (myButton != nullptr && myButton->gameObject() != gameObject()) myButton->onClick.RemoveAll(this);
}

}  // namespace morvessa
