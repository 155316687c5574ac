#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/AdsSdk.h"
#include "core/LogUtil.h"
#include "engine/Component.h"
#include "services/ads/AdStatus.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

// One kind of ad: the ad loaded for it (at most one), its status, and how it
// loads, shows and reloads. `AdObject` is the SDK's ad type of the kind.
//
// The owner is the component whose real-time routines run the retry's wait;
// the SDK and the owner must outlive the container.
template <class AdObject>
class AdContainer {
public:
    AdStatus status = AdStatus::OPENING;
    std::shared_ptr<AdObject> ad;
    // Set when a load failed, until a retry starts.
    bool failed = false;

    AdContainer(IAdsSdk& sdk, engine::Component& owner) : sdk_(sdk), owner_(owner) {}
    virtual ~AdContainer() { DropAd(); }
    AdContainer(const AdContainer&) = delete;
    AdContainer& operator=(const AdContainer&) = delete;

    virtual void SendEvent() {}
    virtual void Destroy() {}
    virtual bool IsLoaded() const = 0;
    virtual std::string GetId() const = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void ShowAd() = 0;
    virtual void AddListeners() = 0;
    virtual void HandleAdClosed() {
        status = AdStatus::CLOSED_EARLY;
        LoadNewAd();
    }
    virtual void HandleAdOpening() { status = AdStatus::OPENING; }
    virtual void HandleAdFailedToLoad(const AdError& error) { FailedToLoad(error.message); }
    virtual void FailedToLoad(const std::string& message) {
        LogUtil::Log("Ad failed to load: " + message);
        status = AdStatus::NOT_LOADED;
        failed = true;
    }

    bool HasFailed() const { return failed; }

    // A load in flight stands for any retry still owed, so it clears `failed`:
    // one failure never leads to two loads.
    void LoadNewAd() {
        failed = false;
        if (ad) Destroy();
        LoadAd(GetAdRequest());
    }

    // Clears `failed` at once, so one retry runs per failure, and loads again
    // after `seconds` of real time (unless an ad came in meanwhile).
    void Retry(float seconds) {
        failed = false;
        std::weak_ptr<int> alive = alive_;
        BehaviourExtensions::DelayRealtime(owner_, seconds, [this, alive] {
            if (!alive.expired() && !IsLoaded()) LoadNewAd();
        });
    }

    void Show() {
        if (IsLoaded()) {
            SendEvent();
            ShowAd();
        } else {
            status = AdStatus::NOT_LOADED;
        }
    }

    AdRequest GetAdRequest() const { return AdRequest{{kKeyword}}; }

    // The one targeting keyword every request carries.
    static constexpr const char* kKeyword = "casual-game";

protected:
    // The SDK's answer to one LoadAd, for the container that asked. A later
    // load supersedes an earlier one still in flight: the older answer's ad
    // is freed unseen, so the container never holds a stale one.
    template <class Ad>
    typename IAdsSdk::LoadCallback<Ad> Answer() {
        const int request = ++requests_;
        std::weak_ptr<int> alive = alive_;
        return [this, alive, request](std::shared_ptr<Ad> loaded, std::optional<AdError> error) {
            if (alive.expired() || request != requests_) {
                if (loaded) loaded->Destroy();
                return;
            }
            if (error || !loaded) {
                const AdError failure = error ? *error : AdError{0, "no ad in the answer"};
                LogUtil::Log(failure.ToString());
                FailedToLoad(failure.message);
                return;
            }
            LogUtil::Log(loaded->ResponseInfo());
            ad = std::move(loaded);
            status = AdStatus::LOADED;
            AddListeners();
        };
    }

    // Frees the held ad (its listeners go with it).
    void DropAd() {
        if (!ad) return;
        ad->Destroy();
        ad.reset();
    }

    IAdsSdk& sdk_;
    engine::Component& owner_;

private:
    int requests_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace morvessa
