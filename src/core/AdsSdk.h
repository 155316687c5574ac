#pragma once

// The full-screen ads service as the game sees it: an interface, so that the
// ad policy and its tests do not depend on whichever network the app
// installs (on the desktop, the game's own house ads).
//
// Nothing here blocks the caller. Every answer (initialisation done, a load
// answered, an ad opened, paid, rewarded, closed, failed to open) is queued
// and delivered only by Poll(), which the owner calls on the main thread
// once per frame; so handlers always run on the main thread, between
// frames' work, and never inside the call that caused them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace morvessa {

struct AdError {
    int code = 0;
    std::string message;
    // "AdError(code): message", for the logs.
    std::string ToString() const { return "AdError(" + std::to_string(code) + "): " + message; }
};

// What one impression earned: micro units of `currencyCode`.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

// What a rewarded ad grants once it has been watched to its end.
struct AdReward {
    std::string type;
    double amount = 0.0;
};

struct AdRequest {
    std::vector<std::string> keywords;
};

struct AdRequestConfiguration {
    std::vector<std::string> testDeviceIds;
    bool sameAppKeyEnabled = false;
};

// One mediation adapter as initialisation reports it.
struct AdapterStatus {
    std::string name;
    std::string description;
};

// The events of one loaded ad; each may be left unset. A handler may
// Destroy the ad it is called for (a closed ad is freed and the next one
// loaded from inside its own close handler).
struct FullScreenAdListeners {
    std::function<void(const AdValue&)> paid;
    std::function<void()> impressionRecorded;
    std::function<void()> clicked;
    std::function<void()> fullScreenOpened;
    std::function<void()> fullScreenClosed;
    std::function<void(const AdError&)> fullScreenFailedToOpen;
};

// A loaded ad. Shown at most once; a shown or destroyed ad can no longer be shown.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual bool CanShowAd() const = 0;
    // Frees the ad and drops its listeners and reward callback: nothing is
    // heard from it afterwards.
    virtual void Destroy() = 0;
    virtual std::string ResponseInfo() const = 0;

    FullScreenAdListeners listeners;
};

class InterstitialAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
public:
    // `onUserEarnedReward` runs (from Poll) only when the player has watched
    // the ad to its end; an ad closed before that, or one that fails to
    // open, never calls it.
    virtual void Show(std::function<void(const AdReward&)> onUserEarnedReward) = 0;
};

class IAdsSdk {
public:
    // Exactly one of the two is set.
    template <class Ad>
    using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

    virtual ~IAdsSdk() = default;

    // Whether the app pauses while a full-screen ad covers it (only iOS honours it).
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
    virtual void SetRequestConfiguration(const AdRequestConfiguration& configuration) = 0;
    virtual void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) = 0;
    virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  LoadCallback<InterstitialAd> done) = 0;
    virtual void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                              LoadCallback<RewardedAd> done) = 0;
    // Delivers what is queued, in order.
    virtual void Poll() = 0;
};

}  // namespace morvessa
