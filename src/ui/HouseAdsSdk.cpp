/*
 * Serves ads drawn as in-game cards behind an asynchronous interface: answers go into a queue and
 * run in a later Poll, not inside the call that caused them. Loading makes an ad object with a
 * weak link to the service's Shared state; showing it opens a card on the current scene, and the
 * card's callbacks post the reward and the close to the same queue. Shared also records the one
 * card on screen, which keeps a second ad from opening. Without regular calls to Poll no load
 * callback or listener runs.
 */
#include "ui/HouseAdsSdk.h"

#include <utility>

#include "engine/GameObject.h"

namespace morvessa {

// Owned by the service and watched weakly by its ads, which can thus tell when the service is
// gone. The pointers lead to the service's own members, so a changed duration or scene function
// applies to the next ad shown.
struct HouseAdsSdk::Shared {
    std::vector<std::function<void()>> queue;
    std::function<engine::Scene*()>* sceneForCard = nullptr;  // the service's, while it lives
    HouseAdCard* shown = nullptr;
    float* seconds[2] = {nullptr, nullptr};  // interstitial, rewarded

    void Post(std::function<void()> step) { queue.push_back(std::move(step)); }
};

namespace {

// What both kinds of house ad share: one card, shown once.
template <class Base>
class HouseAd : public Base, public std::enable_shared_from_this<HouseAd<Base>> {
public:
    HouseAd(std::weak_ptr<HouseAdsSdk::Shared> shared, HouseAdCard::Format format, HouseAdCard::Theme theme)
        : shared_(std::move(shared)), format_(format), theme_(theme) {}
    // The card and the queued events hold the ad weakly, so whoever shows an ad must keep it until
    // it closes; dropping the last reference takes the card away without a closed event.
    ~HouseAd() override { RemoveCard(); }

    // True is no promise that the ad will open: a missing scene or another card on screen is found
    // out only in Open.
    bool CanShowAd() const override { return !shown_ && !destroyed_ && !shared_.expired(); }
    void Destroy() override {
        // Events already in the queue fall silent too, since Fire checks this flag and the reward
        // step checks onReward_.
        destroyed_ = true;
        this->listeners = FullScreenAdListeners{};
        onReward_ = nullptr;
        RemoveCard();
    }
    std::string ResponseInfo() const override {
        return std::string("House ad: ") + (format_ == HouseAdCard::Format::REWARDED ? "rewarded" : "interstitial") +
               " card \"" + HouseAdCard::ThemeName(theme_) + "\"";
    }

protected:
    // With the service gone or the ad destroyed, nothing is reported at all; the other failures
    // are posted as fullScreenFailedToOpen.
    void Open(std::function<void(const AdReward&)> onReward) {
        auto shared = shared_.lock();
        if (!shared || destroyed_) return;
        std::weak_ptr<HouseAd> self = this->weak_from_this();
        // Captures by reference because it is called only while Open runs; the step it posts takes
        // its own copies of self and why.
        auto fail = [&](const std::string& why) {
            shared->Post([self, why] {
                if (auto ad = self.lock()) ad->Fire(&FullScreenAdListeners::fullScreenFailedToOpen, AdError{1, why});
            });
        };
        if (shown_) return fail("this ad was shown already");
        // Set before the scene and card checks, so an ad that fails on either is used up as well,
        // and a new one has to be loaded.
        shown_ = true;
        engine::Scene* scene = shared->sceneForCard && *shared->sceneForCard ? (*shared->sceneForCard)() : nullptr;
        if (scene == nullptr) return fail("no screen to show the ad on");
        if (shared->shown != nullptr) return fail("another ad is on screen");

        onReward_ = std::move(onReward);
        const bool rewarded = format_ == HouseAdCard::Format::REWARDED;
        float* seconds = shared->seconds[rewarded ? 1 : 0];
        card_ = HouseAdCard::Open(*scene, format_, theme_, seconds ? *seconds : 5.f);
        shared->shown = card_;
        card_->onFinished = [self] {
            auto ad = self.lock();
            if (!ad || !ad->onReward_) return;
            if (auto shared = ad->shared_.lock()) {
                // Posted when the count-down ends, so it stands in the queue ahead of the close.
                // The reward handler is checked again when the step runs, because Destroy may have
                // cleared it meanwhile.
                shared->Post([self] {
                    if (auto ad = self.lock(); ad && ad->onReward_) {
                        // Copied because the handler may destroy this ad, which clears onReward_
                        // during the call.
                        auto reward = ad->onReward_;
                        reward(AdReward{"coins", 1.0});
                    }
                });
            }
        };
        card_->onClosed = [self] {
            auto ad = self.lock();
            if (!ad) return;
            // Frees the shared slot before the closed event is posted, so a listener can show the
            // next ad straight away.
            ad->ForgetCard();
            if (auto shared = ad->shared_.lock()) {
                shared->Post([self] {
                    if (auto ad = self.lock()) ad->Fire(&FullScreenAdListeners::fullScreenClosed);
                });
            }
        };
        // Posted while the card has only just been built, so opened, impression and paid come
        // before any reward or close.
        shared->Post([self] {
            auto ad = self.lock();
            if (!ad) return;
            ad->Fire(&FullScreenAdListeners::fullScreenOpened);
            ad->Fire(&FullScreenAdListeners::impressionRecorded);
            ad->Fire(&FullScreenAdListeners::paid, AdValue{0, HouseAdsSdk::kCurrencyCode});
        });
    }

private:
    // The handler is copied first: it may destroy this ad, and with it the handler.
    template <class Handler, class... Args>
    void Fire(Handler FullScreenAdListeners::*event, Args&&... args) {
        // Checked for each event: if the opened listener destroys the ad, the impression and paid
        // calls after it end here.
        if (destroyed_) return;
        Handler handler = this->listeners.*event;
        auto keep = this->shared_from_this();
        if (handler) handler(std::forward<Args>(args)...);
    }
    void ForgetCard() {
        // The slot is cleared only if it holds this ad's card, so another ad's card stays
        // recorded.
        if (auto shared = shared_.lock(); shared && shared->shown == card_) shared->shown = nullptr;
        card_ = nullptr;
    }
    void RemoveCard() {
        if (card_ == nullptr) return;
        // ForgetCard sets card_ to null, so the pointer is kept here for Dismiss.
        HouseAdCard* card = card_;
        ForgetCard();
        card->Dismiss();
    }

    // Weak because a queued load step owns its ad: an owning link back would tie the queue and the
    // ad into a cycle.
    std::weak_ptr<HouseAdsSdk::Shared> shared_;
    HouseAdCard::Format format_;
    HouseAdCard::Theme theme_;
    HouseAdCard* card_ = nullptr;
    std::function<void(const AdReward&)> onReward_;
    bool shown_ = false;
    bool destroyed_ = false;
};

class HouseInterstitialAd : public HouseAd<InterstitialAd> {
public:
    using HouseAd::HouseAd;
    void Show() override { Open(nullptr); }
};

class HouseRewardedAd : public HouseAd<RewardedAd> {
public:
    using HouseAd::HouseAd;
    void Show(std::function<void(const AdReward&)> onUserEarnedReward) override {
        Open(std::move(onUserEarnedReward));
    }
};

}  // namespace

HouseAdsSdk::HouseAdsSdk() : shared_(std::make_shared<Shared>()) {
    shared_->sceneForCard = &sceneForCard;
    shared_->seconds[0] = &interstitialSeconds;
    shared_->seconds[1] = &rewardedSeconds;
}

HouseAdsSdk::~HouseAdsSdk() {
    if (shared_->shown != nullptr) shared_->shown->Dismiss();
    shared_->sceneForCard = nullptr;
    shared_->seconds[0] = shared_->seconds[1] = nullptr;
}

HouseAdCard* HouseAdsSdk::shownCard() const { return shared_->shown; }

// The turn moves on at loading, not at showing, and both kinds of ad share it. From the last theme
// it wraps round: (2 + 1) % 3 = 0, the trials.
HouseAdCard::Theme HouseAdsSdk::TakeTheme() {
    const HouseAdCard::Theme theme = nextTheme_;
    nextTheme_ = static_cast<HouseAdCard::Theme>((static_cast<int>(theme) + 1) % HouseAdCard::kThemeCount);
    return theme;
}

void HouseAdsSdk::Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) {
    shared_->Post([done = std::move(done)] {
        if (done) done({{"HouseAds", "Ready: the game's own cards, drawn on screen"}});
    });
}

void HouseAdsSdk::LoadInterstitial(const std::string&, const AdRequest&, LoadCallback<InterstitialAd> done) {
    auto ad = std::make_shared<HouseInterstitialAd>(shared_, HouseAdCard::Format::INTERSTITIAL, TakeTheme());
    // The step owns the ad until the callback receives it; with no callback the ad is freed along
    // with the step.
    shared_->Post([ad, done = std::move(done)] {
        if (done) done(ad, std::nullopt);
    });
}

void HouseAdsSdk::LoadRewarded(const std::string&, const AdRequest&, LoadCallback<RewardedAd> done) {
    auto ad = std::make_shared<HouseRewardedAd>(shared_, HouseAdCard::Format::REWARDED, TakeTheme());
    shared_->Post([ad, done = std::move(done)] {
        if (done) done(ad, std::nullopt);
    });
}

void HouseAdsSdk::Poll() {
    // Steps posted while these run wait for the next Poll.
    std::vector<std::function<void()>> steps;
    // The queue is emptied before any step runs: a step that posts would otherwise grow the vector
    // while the loop walks over it.
    steps.swap(shared_->queue);
    for (auto& step : steps) step();
}

}  // namespace morvessa
