/*
 * Loads, shows and replaces the interstitial and the rewarded ad through the SDK. Each constructor
 * starts a load; the base class stores the answer and calls AddListeners, whose handlers turn the
 * SDK's events into status changes. A close raises the class's static OnClosed and loads the next
 * ad, so a container keeps itself supplied until a load fails. The rewarded close also depends on
 * whether the reward callback came first.
 */
#include "services/ads/AdContainers.h"

#include <utility>

namespace morvessa {

namespace {

// The amount is the raw valueMicros, unscaled: 2500 with currency USD reads "Interstitial ad paid
// 2500 USD."
std::string PaidLine(const char* kind, const AdValue& value) {
    return std::string(kind) + " ad paid " + std::to_string(value.valueMicros) + " " + value.currencyCode + ".";
}

}  // namespace

// ---- interstitial -----------------------------------------------------------

InterstitialAdContainer::InterstitialAdContainer(IAdsSdk& sdk, engine::Component& owner, std::string adUnitId)
    : AdContainer(sdk, owner), adUnitId_(std::move(adUnitId)) {
    // Started here and not in the base constructor, where LoadAd and GetId are still pure virtual
    // and the unit id does not exist yet.
    LoadNewAd();
}

// Asks the ad itself, not `status`: a held ad that can no longer be shown counts as not loaded.
bool InterstitialAdContainer::IsLoaded() const { return ad && ad->CanShowAd(); }

void InterstitialAdContainer::LoadAd(const AdRequest& request) {
    sdk_.LoadInterstitial(GetId(), request, Answer<InterstitialAd>());
}

// Show has already checked this; the test covers a direct call, where `ad` may be null.
void InterstitialAdContainer::ShowAd() {
    if (!IsLoaded()) {
        LogUtil::Error("Interstitial ad is not ready yet.");
        return;
    }
    ad->Show();
}

// Needs `ad` set, so Answer stores the new ad before calling this. Listeners belong to one ad and
// must be attached again after each load.
void InterstitialAdContainer::AddListeners() {
    FullScreenAdListeners& on = ad->listeners;
    on.paid = [](const AdValue& value) { LogUtil::Log(PaidLine("Interstitial", value)); };
    on.impressionRecorded = [] { LogUtil::Log("Interstitial ad recorded an impression."); };
    on.clicked = [] { LogUtil::Log("Interstitial ad was clicked."); };
    on.fullScreenOpened = [this] {
        HandleAdOpening();
        LogUtil::Log("Interstitial ad full screen content opened.");
    };
    on.fullScreenClosed = [this] {
        HandleAdClosed();
        LogUtil::Log("Interstitial ad full screen content closed.");
    };
    // An ad that cannot open takes the close path too: OnClosed is still raised and a fresh ad is
    // requested in its place.
    on.fullScreenFailedToOpen = [this](const AdError& error) {
        HandleAdClosed();
        LogUtil::Error("Interstitial ad failed to open full screen content with error : " + error.ToString());
    };
}

void InterstitialAdContainer::Destroy() { DropAd(); }

void InterstitialAdContainer::HandleAdClosed() {
    // Raised before the reload, so handlers run while the closed ad is still held.
    OnClosed.Raise();
    LoadNewAd();
}

// ---- rewarded ---------------------------------------------------------------

RewardedAdContainer::RewardedAdContainer(IAdsSdk& sdk, engine::Component& owner, std::string adUnitId)
    : AdContainer(sdk, owner), adUnitId_(std::move(adUnitId)) {
    LoadNewAd();
}

bool RewardedAdContainer::IsLoaded() const { return ad && ad->CanShowAd(); }

void RewardedAdContainer::LoadAd(const AdRequest& request) {
    sdk_.LoadRewarded(GetId(), request, Answer<RewardedAd>());
}

void RewardedAdContainer::ShowAd() {
    if (!IsLoaded()) {
        LogUtil::Error("Rewarded ad is not ready yet.");
        return;
    }
    // The reward is what decides the close: the ad pays only once the SDK
    // says it was watched to its end.
    std::shared_ptr<RewardedAd> shown = ad;
    // The local copy keeps the ad alive through Show even if a close during the call drops `ad`.
    // The callback holds it weakly, so an ad that stores its callback does not own itself.
    shown->Show([this, weak = std::weak_ptr<RewardedAd>(shown)](const AdReward&) {
        // Counts a reward only for the ad still held; one that arrives after the close has
        // replaced it is ignored. The expired test matters because a gone ad locks to null, which
        // would equal an empty `ad`.
        if (!weak.expired() && weak.lock() == ad) HandleUserEarnedReward();
    });
}

void RewardedAdContainer::AddListeners() {
    FullScreenAdListeners& on = ad->listeners;
    // Revenue of the impression: it says nothing about the player's reward.
    on.paid = [](const AdValue& value) { LogUtil::Log(PaidLine("Rewarded", value)); };
    on.impressionRecorded = [] { LogUtil::Log("Rewarded ad recorded an impression."); };
    on.clicked = [] { LogUtil::Log("Rewarded ad was clicked."); };
    on.fullScreenOpened = [this] {
        HandleAdOpening();
        LogUtil::Log("Rewarded ad full screen content opened.");
    };
    on.fullScreenClosed = [this] {
        HandleAdClosed();
        LogUtil::Log("Rewarded ad full screen content closed.");
    };
    on.fullScreenFailedToOpen = [this](const AdError& error) {
        HandleAdClosed();
        LogUtil::Error("Rewarded ad failed to open full screen content with error : " + error.ToString());
    };
}

void RewardedAdContainer::Destroy() { DropAd(); }

void RewardedAdContainer::HandleAdClosed() {
    // Read before the reload, whose answer overwrites the status. OPENING, then REWARDED, then a
    // close raises true; OPENING followed directly by a close becomes CLOSED_EARLY and raises
    // false.
    const bool rewarded = status == AdStatus::REWARDED;
    if (!rewarded) status = AdStatus::CLOSED_EARLY;
    OnClosed.Raise(rewarded);
    LoadNewAd();
}

void RewardedAdContainer::HandleUserEarnedReward() { status = AdStatus::REWARDED; }

}  // namespace morvessa
