// The ads controller over a scripted ads service: which closes pay, the
// retry of a rewarded ad that failed to load, and the interstitial policy
// on the way from a level back to the map.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AdsSdk.h"
#include "core/GlobalState.h"
#include "core/GlobalStateScope.h"
#include "engine/CoreTestSupport.h"
#include "engine/Installed.h"
#include "engine/LogCapture.h"
#include "engine/SceneManager.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/ScratchRecord.h"
#include "services/ads/AdsController.h"
#include "services/ads/SponsoredAdManager.h"

namespace morvessa {
namespace {

// ---- a scripted ads service -------------------------------------------------

template <class Base>
class ScriptedAd : public Base {
public:
    // Destroying wins over `canShow`: a freed ad refuses to show even while the script still says
    // it could.
    bool CanShowAd() const override { return canShow && !destroyed; }
    // Drops the listeners and the reward callback. Steps posted earlier still run at their Poll,
    // but they find an empty function and do nothing. The object itself lives on because the sdk's
    // vectors share it, so a test can still read `destroyed` and `shows` afterwards.
    void Destroy() override {
        destroyed = true;
        // `this->` is required since Base is a template parameter: a bare `listeners` would not be
        // looked up in the base class.
        this->listeners = FullScreenAdListeners{};
        reward = nullptr;
    }
    std::string ResponseInfo() const override { return "scripted ad"; }

    // What the network would report, each from the next Poll.
    void Fire(std::function<void(ScriptedAd&)> step) { post([this, step] { step(*this); }); }
    // The listener is read when the step runs, not when it is posted. It is copied into `f` first
    // because its handler may lead to Destroy, which replaces the listeners; without the copy a
    // function could be destroyed while it is still running. The other reports below follow the
    // same pattern.
    void Opened() {
        Fire([](ScriptedAd& ad) {
            if (auto f = ad.listeners.fullScreenOpened) f();
        });
    }
    void Paid() {
        Fire([](ScriptedAd& ad) {
            if (auto f = ad.listeners.paid) f(AdValue{1500, "EUR"});
        });
    }
    // The reward callback arrives with Show, so a watch fired on an ad that was not shown does
    // nothing.
    void Watched() {
        Fire([](ScriptedAd& ad) {
            if (auto f = ad.reward) f(AdReward{"coins", 1});
        });
    }
    void Closed() {
        Fire([](ScriptedAd& ad) {
            if (auto f = ad.listeners.fullScreenClosed) f();
        });
    }
    // Posts no close of its own, so a close that a test sees after this one was raised by the
    // controller.
    void FailedToOpen() {
        Fire([](ScriptedAd& ad) {
            if (auto f = ad.listeners.fullScreenFailedToOpen) f(AdError{3, "no fill on show"});
        });
    }

    bool canShow = true;
    bool destroyed = false;
    int shows = 0;
    std::function<void(const AdReward&)> reward;
    // Set by Answer to append to the sdk's queue. It has to be set before any report is fired,
    // because calling an empty std::function throws.
    std::function<void(std::function<void()>)> post;
};

class ScriptedInterstitial : public ScriptedAd<InterstitialAd> {
public:
    // Counts the call and stops there: the ad neither opens nor closes until the test fires those
    // reports.
    void Show() override { ++shows; }
};

class ScriptedRewarded : public ScriptedAd<RewardedAd> {
public:
    // Keeps the callback for Watched, so that a test decides whether and when the reward is
    // earned.
    void Show(std::function<void(const AdReward&)> onReward) override {
        ++shows;
        reward = std::move(onReward);
    }
};

// Loads answer from the next Poll: with an ad, or with the error set in
// `failLoads` for the kind.
class ScriptedAdsSdk : public IAdsSdk {
public:
    void SetiOSAppPauseOnBackground(bool) override {}
    void SetRequestConfiguration(const AdRequestConfiguration& c) override { configurations.push_back(c); }
    // Holds the callback instead of answering, which lets a test run any number of frames with a
    // service that is not ready yet.
    void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) override { initDone = std::move(done); }
    // Both kinds append to the one `requests` list in the order they were asked for, so an index
    // there need not match the index in the list of ids for one kind.
    void LoadInterstitial(const std::string& id, const AdRequest& request,
                          LoadCallback<InterstitialAd> done) override {
        interstitialLoads.push_back(id);
        requests.push_back(request);
        Answer<ScriptedInterstitial>(failInterstitial, interstitials, std::move(done));
    }
    void LoadRewarded(const std::string& id, const AdRequest& request, LoadCallback<RewardedAd> done) override {
        rewardedLoads.push_back(id);
        requests.push_back(request);
        Answer<ScriptedRewarded>(failRewarded, rewardeds, std::move(done));
    }
    // The queue is swapped out before it runs, so a step that posts another leaves it for the next
    // Poll. A close that asks for a new load therefore gets its answer one Poll later, and tests
    // can look at the state in between. Running `queue` directly would also break the loop, as
    // push_back may move the elements being walked.
    void Poll() override {
        std::vector<std::function<void()>> steps;
        steps.swap(queue);
        for (auto& step : steps) step();
    }
    // Initialisation ends at the next Poll.
    void FinishInitialization() {
        // `initDone` is checked when the step runs, so it is enough that Initialize was called
        // before that Poll.
        queue.push_back([this] {
            if (initDone) initDone({{"HouseAdapter", "ready"}});
        });
    }

    // Ad is the scripted class that the test keeps in `made`; Base is the interface that the
    // callback expects. The shared_ptr converts from one to the other when `done` is called.
    template <class Ad, class Base>
    void Answer(bool fail, std::vector<std::shared_ptr<Ad>>& made, LoadCallback<Base> done) {
        // The flag was read when the load was asked for. Changing it later affects the next load,
        // not an answer already queued, so a test that wants the very first load to fail sets it
        // before Build. A failed load adds nothing to `made`.
        if (fail) {
            queue.push_back([done] { done(nullptr, AdError{2, "no fill"}); });
            return;
        }
        auto ad = std::make_shared<Ad>();
        ad->post = [this](std::function<void()> step) { queue.push_back(std::move(step)); };
        // The ad is listed as soon as it is asked for, one Poll before the controller receives it.
        made.push_back(ad);
        queue.push_back([ad, done] { done(ad, std::nullopt); });
    }

    bool failInterstitial = false;
    bool failRewarded = false;
    std::vector<std::string> interstitialLoads, rewardedLoads;
    std::vector<AdRequest> requests;
    std::vector<AdRequestConfiguration> configurations;
    std::vector<std::shared_ptr<ScriptedInterstitial>> interstitials;
    std::vector<std::shared_ptr<ScriptedRewarded>> rewardeds;
    // Steps run in the order they were posted, whichever ad or load they came from.
    std::vector<std::function<void()>> queue;
    std::function<void(const std::vector<AdapterStatus>&)> initDone;
};

// ---- fixture ------------------------------------------------------------------

class AdsTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        // Subscribed under `this` as the key, which is what TearDown uses to remove the handlers
        // again.
        AdsController::OnAdClosed.Add([this](bool rewarded) { closes.push_back(rewarded); }, this);
        InterstitialAdContainer::OnClosed.Add([this] { ++interstitialCloses; }, this);
    }
    // The events belong to the classes, not to this fixture. A handler left behind would write
    // into the counters of a fixture that no longer exists, once a later test closes an ad.
    void TearDown() override {
        AdsController::OnAdClosed.RemoveAll(this);
        InterstitialAdContainer::OnClosed.RemoveAll(this);
        coretest::CoreTest::TearDown();
    }

    // The controller and the policy on one object, as the app makes them.
    void Build() {
        // Any failure flag for the first loads has to be set on `sdk` before this call.
        engine::GameObject* obj = Create("Ads");
        ads = obj->AddComponent<AdsController>();
        // The sdk is handed over before any frame runs, so it is in place by the time Start asks
        // for the first ads.
        ads->sdk = sdk;
        manager = obj->AddComponent<SponsoredAdManager>();
        // Both alerts note their name and return a fresh object. The notes give the order of the
        // sequence, and the object is what `alertInstance` later points to.
        manager->alertPreAd = [this](engine::Scene& scene, engine::GameObject*) {
            alerts.push_back("pre");
            return scene.CreateObject("PreAd");
        };
        manager->alertPostAd = [this](engine::Scene& scene, engine::GameObject*) {
            alerts.push_back("post");
            return scene.CreateObject("PostAd");
        };
        RunFrames(2);  // Start, then the first answers
    }
    // Converts to frames at 60 a second. The added 0.5 rounds to the nearest frame instead of
    // cutting down: 29.9 seconds is 1794 frames even if the product comes out a hair below that.
    void Seconds(double s) { RunFrames(static_cast<int>(s * 60.0 + 0.5)); }
    // Two frames are needed: the first delivers the ready callback, which asks for both ads again,
    // and the second delivers the answers to those loads.
    void Initialize() {
        sdk->FinishInitialization();
        RunFrames(2);
    }
    // The newest rewarded ad. At least one load must have been asked for with `failRewarded` off,
    // or the list is empty and back() is undefined.
    std::shared_ptr<ScriptedRewarded> Rewarded() { return sdk->rewardeds.back(); }

    ScratchRecord scratch{"ads"};
    testsupport::GlobalStateScope globals;
    engine::InstalledState<AdsController::State> adsState;
    engine::InstalledState<SponsoredAdManager::State> sponsoredState;
    std::shared_ptr<ScriptedAdsSdk> sdk = std::make_shared<ScriptedAdsSdk>();
    AdsController* ads = nullptr;
    SponsoredAdManager* manager = nullptr;
    // One entry for each close reported, true when it paid.
    std::vector<bool> closes;
    int interstitialCloses = 0;
    std::vector<std::string> alerts;
};

// ---- bringing up ----------------------------------------------------------------

TEST_F(AdsTest, BothKindsLoadAtOnceAndAgainWhenTheServiceIsReady) {
    enginetest::LogCapture log;
    Build();
    // One load of each kind has been asked for, though the service has not reported ready.
    EXPECT_EQ(sdk->rewardedLoads, (std::vector<std::string>{AdsController::kRewardedUnitId}));
    EXPECT_EQ(sdk->interstitialLoads, (std::vector<std::string>{AdsController::kInterstitialUnitId}));
    // Two configurations are sent while bringing up, and the order matters: the same-app key is
    // off in the first and on in the second.
    ASSERT_EQ(sdk->configurations.size(), 2u);
    EXPECT_EQ(sdk->configurations[0].testDeviceIds.size(), 3u);
    EXPECT_FALSE(sdk->configurations[0].sameAppKeyEnabled);
    EXPECT_TRUE(sdk->configurations[1].sameAppKeyEnabled);
    EXPECT_EQ(sdk->requests.at(0).keywords.size(), 1u);
    EXPECT_TRUE(AdsController::IsRewardedAdLoaded());
    EXPECT_TRUE(AdsController::IsInterstitialAdLoaded());
    EXPECT_FALSE(ads->initialized);

    Initialize();
    EXPECT_TRUE(ads->initialized);
    EXPECT_TRUE(log.Has("HouseAdapter-> ready"));
    // The ready callback loads both kinds again although the first ads were usable, hence two
    // loads of each.
    EXPECT_EQ(sdk->rewardedLoads.size(), 2u);
    EXPECT_EQ(sdk->interstitialLoads.size(), 2u);
    // The first ads were freed when their successors were asked for.
    EXPECT_TRUE(sdk->rewardeds.front()->destroyed);
    EXPECT_FALSE(sdk->rewardeds.back()->destroyed);
}

TEST_F(AdsTest, ALaterControllerRemovesItselfAndTheFirstStaysTheOne) {
    Build();
    AdsController* second = Create("MoreAds")->AddComponent<AdsController>();
    RunFrames(1);
    EXPECT_EQ(AdsController::Instance(), ads);
    // `second` is only compared, not followed, since the component has removed itself by now.
    EXPECT_NE(second, ads);
    EXPECT_EQ(sdk->rewardedLoads.size(), 1u);  // the second never loaded anything
}

// ---- the rewarded flow -----------------------------------------------------------

TEST_F(AdsTest, OnlyARewardedAdWatchedToItsEndPays) {
    // `play` posts a whole story at once. Its steps run in order within one Poll, as they are all
    // queued before the next frame.
    struct Case {
        const char* name;
        std::function<void(ScriptedRewarded&)> play;
        bool rewarded;
    };
    const std::vector<Case> cases{
        {"watched", [](ScriptedRewarded& ad) { ad.Opened(), ad.Paid(), ad.Watched(), ad.Closed(); }, true},
        {"closed early", [](ScriptedRewarded& ad) { ad.Opened(), ad.Closed(); }, false},
        // The impression's revenue is not the player's reward.
        {"paid, closed early", [](ScriptedRewarded& ad) { ad.Opened(), ad.Paid(), ad.Closed(); }, false},
        {"failed to open", [](ScriptedRewarded& ad) { ad.FailedToOpen(); }, false},
    };
    Build();
    Initialize();
    for (const Case& c : cases) {
        closes.clear();
        const std::size_t loads = sdk->rewardedLoads.size();
        // Held here because after the close Rewarded() would return the successor, and the checks
        // below are about the ad that was shown.
        std::shared_ptr<ScriptedRewarded> ad = Rewarded();
        AdsController::ShowRewardedAd();
        EXPECT_EQ(ad->shows, 1) << c.name;
        c.play(*ad);
        // One frame plays the story and the next delivers the new ad; the third is slack.
        RunFrames(3);
        // Exactly one close per show is expected, even for the ad that failed to open. A second
        // entry would fail the comparison as surely as a wrong value.
        EXPECT_EQ(closes, std::vector<bool>{c.rewarded}) << c.name;
        EXPECT_EQ(ads->rewardedAd->status, AdStatus::LOADED) << c.name << ": the next ad is loaded";
        // One load more than before the show: any way of ending, including the failure to open,
        // asks for a single successor.
        EXPECT_EQ(sdk->rewardedLoads.size(), loads + 1) << c.name;
        EXPECT_TRUE(ad->destroyed) << c.name;
    }
}

TEST_F(AdsTest, AClosedRewardedAdReportsItsStatusBeforeTheNextLoadAnswers) {
    Build();
    Initialize();
    std::shared_ptr<ScriptedRewarded> ad = Rewarded();
    AdsController::ShowRewardedAd();
    ad->Opened();
    RunFrames(1);
    EXPECT_EQ(ads->rewardedAd->status, AdStatus::OPENING);
    ad->Closed();
    // Just one frame: the close has been handled and the next load asked for, but its answer is
    // still queued. A second frame would replace CLOSED_EARLY with LOADED.
    RunFrames(1);
    EXPECT_EQ(ads->rewardedAd->status, AdStatus::CLOSED_EARLY);
    EXPECT_FALSE(AdsController::IsRewardedAdLoaded());

    // A second show while nothing is loaded shows nothing.
    AdsController::ShowRewardedAd();
    // The refused show overwrites the status of the close. `shows` stays at 1 because the old ad
    // is not touched again.
    EXPECT_EQ(ads->rewardedAd->status, AdStatus::NOT_LOADED);
    EXPECT_EQ(ad->shows, 1);
}

TEST_F(AdsTest, AShowOfAnAdThatCannotBeShownShowsNothing) {
    Build();
    // Changed after the load was answered, so the controller holds a loaded ad that turns out to
    // be unusable at the moment of showing.
    Rewarded()->canShow = false;
    AdsController::ShowRewardedAd();
    EXPECT_EQ(Rewarded()->shows, 0);
    EXPECT_EQ(ads->rewardedAd->status, AdStatus::NOT_LOADED);
    RunFrames(2);
    // A show that did not happen raises no close, so whoever waits for OnAdClosed hears nothing in
    // this case.
    EXPECT_TRUE(closes.empty());
}

// ---- the retry -------------------------------------------------------------------

TEST_F(AdsTest, AFailedRewardedLoadRetriesEvery30SecondsOfRealTimeOnceReady) {
    enginetest::LogCapture log;
    sdk->failRewarded = true;
    sdk->failInterstitial = true;
    Build();
    EXPECT_EQ(ads->rewardedAd->status, AdStatus::NOT_LOADED);
    EXPECT_TRUE(ads->rewardedAd->HasFailed());
    EXPECT_TRUE(log.Has("Ad failed to load: no fill"));
    // Longer than the 30 second wait, so a retry that ignored readiness would show up as a second
    // load.
    Seconds(40);
    EXPECT_EQ(sdk->rewardedLoads.size(), 1u) << "no retry before the service is ready";

    Initialize();  // reloads both, which fail again
    ASSERT_EQ(sdk->rewardedLoads.size(), 2u);
    engine->time().SetTimeScale(0.f);  // real time: a paused game does not hold it up
    // The wait starts when the failure is delivered, in the last frame of Initialize. 29.9 seconds
    // stop just short of it and the 0.2 below carry it to 30.1.
    Seconds(29.9);
    EXPECT_EQ(sdk->rewardedLoads.size(), 2u);
    EXPECT_FALSE(ads->rewardedAd->HasFailed()) << "one retry at a time";
    Seconds(0.2);
    EXPECT_EQ(sdk->rewardedLoads.size(), 3u);
    // A cycle takes 30 seconds plus about a frame for the failed answer. The 0.1 second gained
    // above covers that delay, so both this step and the next one land just after a retry.
    Seconds(30);
    EXPECT_EQ(sdk->rewardedLoads.size(), 4u) << "as often as it fails";

    // Read at the next load, so the retry that falls due within these 30 seconds is the first to
    // succeed.
    sdk->failRewarded = false;
    Seconds(30);
    EXPECT_EQ(sdk->rewardedLoads.size(), 5u);
    EXPECT_TRUE(AdsController::IsRewardedAdLoaded());
    Seconds(60);
    EXPECT_EQ(sdk->rewardedLoads.size(), 5u) << "a loaded ad is not retried";
    // `failInterstitial` is still set, so the count of two is the first load and the one on
    // readiness, with minutes of failure since.
    EXPECT_EQ(sdk->interstitialLoads.size(), 2u) << "the interstitial is never retried";
}

// ---- the interstitial policy -------------------------------------------------------

// A returning player for whom every rule passes: no purchase, level 10
// complete, the rating not due (level 15 closed), an interstitial loaded,
// three levels started, a won level and more than 5 minutes since the last ad.
struct PolicyCase {
    const char* name;
    // Applied on top of the baseline that the loop restores, so a case states just how it differs
    // from the returning player above.
    std::function<void()> arrange;
    double minutesSinceLastAd;
    std::string expected;  // the refusal logged; "" when the ad comes
};

TEST_F(AdsTest, TheInterstitialPolicyDecidesByTheFirstRuleThatApplies) {
    const std::vector<PolicyCase> cases{
        {"every rule passes", [] {}, 5.02, ""},
        {"purchases", [] { InventoryModel::IncreaseNumPurchases(); }, 60, "No ad: you have purchases"},
        {"purchases win over everything",
         [] {
             // Breaks the rules on levels started, last play and time as well, so the message
             // shows that purchases are looked at before them.
             InventoryModel::IncreaseNumPurchases();
             SponsoredAdManager::state().playedTimes = 0;
             GlobalState::lastPlayState = LastPlayState::SKIP;
         },
         0, "No ad: you have purchases"},
        {"level 10 not complete", [] { LevelModel::Reset(); }, 60, "No ad: min level not reached"},
        {"rating due", [] { LevelModel::MakeAvailable(GlobalState::levelToShowRating); }, 60,
         "No ad: will show rating."},
        {"rating asked recently: not due",
         [] {
             // This alone makes the rating due, as in the case before. What follows must cancel
             // it, or the refusal would be the rating's.
             LevelModel::MakeAvailable(GlobalState::levelToShowRating);
             InventoryModel::SkipedRating();
         },
         60, ""},
        {"rated: not due",
         [] {
             LevelModel::MakeAvailable(GlobalState::levelToShowRating);
             InventoryModel::Rated();
         },
         60, ""},
        {"rating after a loss: not due",
         [] {
             // 10.02 minutes rather than 5.02, because a loss needs ten minutes since the last ad;
             // with less, the case would be refused for another reason.
             LevelModel::MakeAvailable(GlobalState::levelToShowRating);
             GlobalState::lastPlayState = LastPlayState::FAIL;
         },
         10.02, ""},
        {"two levels started", [] { SponsoredAdManager::state().playedTimes = 2; }, 60,
         "No ad: didn't play enough times"},
        {"won, 5 minutes not passed", [] {}, 4.98, "No ad: success time not passed"},
        {"lost, 5 minutes passed", [] { GlobalState::lastPlayState = LastPlayState::FAIL; }, 5.02,
         "No ad: failed time not passed"},
        {"lost, 10 minutes passed", [] { GlobalState::lastPlayState = LastPlayState::FAIL; }, 10.02, ""},
        {"left before the first shot", [] { GlobalState::lastPlayState = LastPlayState::SKIP; }, 60,
         "No ad: last play skipped"},
        {"no play at all", [] { GlobalState::lastPlayState = LastPlayState::NONE; }, 60, "No ad: last play skipped"},
    };
    Build();
    Initialize();
    for (const PolicyCase& c : cases) {
        // Cases share one controller and one record, so purchases, ratings, levels and counters
        // are put back before each. An ad that came in the previous case has also changed `lastAd`
        // and `playedTimes`.
        InventoryModel::LoadFrom(SaveData());
        LevelModel::Reset();
        LevelModel::MakeComplete(GlobalState::levelToStartCountingAds);
        GlobalState::lastPlayState = LastPlayState::SUCCESS;
        SponsoredAdManager::state().playedTimes = GlobalState::sponsoredAdMinPlayedTimes;
        c.arrange();
        // Places the last ad in the past instead of running the time. 5.02 minutes is 301.2
        // seconds and 4.98 is 298.8, so the two cases sit 1.2 seconds either side of the limit of
        // 300.
        manager->lastAd = manager->Now().AddSeconds(-c.minutesSinceLastAd * 60.0);
        alerts.clear();

        // Made anew in each round, so a refusal logged by an earlier case cannot satisfy this one.
        enginetest::LogCapture log;
        manager->OnNavigate("player1", "map");
        if (c.expected.empty()) {
            // Only the notice is up at this point; the ad and the panel follow about two seconds
            // later.
            EXPECT_EQ(alerts, std::vector<std::string>{"pre"}) << c.name << "\n" << log.text();
            EXPECT_FALSE(log.Has("No ad:")) << c.name;
            Seconds(2.5);  // let the sequence end before the next case
        } else {
            EXPECT_TRUE(log.Has(c.expected)) << c.name << "\n" << log.text();
            EXPECT_TRUE(alerts.empty()) << c.name;
        }
    }
}

TEST_F(AdsTest, AnInterstitialNotLoadedIsRefusedWithTheConditionThatFailed) {
    sdk->failInterstitial = true;
    Build();
    // The rules on level, last play and levels started are met, which leaves the missing ad as the
    // cause. The run has only just begun, yet the refusal expected is the ad's and not the one
    // about time.
    LevelModel::MakeComplete(GlobalState::levelToStartCountingAds);
    GlobalState::lastPlayState = LastPlayState::SUCCESS;
    SponsoredAdManager::state().playedTimes = 5;
    enginetest::LogCapture log;
    manager->OnNavigate("player1", "map");
    EXPECT_TRUE(log.Has("Condition not acomplished -> Ad loaded"));
    EXPECT_TRUE(log.Has("No ad: ads not ready."));
}

TEST_F(AdsTest, OnlyTheWayFromALevelToTheMapIsConsidered) {
    Build();
    enginetest::LogCapture log;
    // Leaving a level for another scene, reaching the map from elsewhere, and the way back into a
    // level. None may even log a refusal, which shows that the rules were not consulted.
    for (auto [from, to] : {std::pair{"player1", "main"}, std::pair{"main", "map"}, std::pair{"map", "player1"}})
        manager->OnNavigate(from, to);
    EXPECT_FALSE(log.Has("No ad")) << log.text();
    EXPECT_TRUE(alerts.empty());

    // A scene load is the navigation.
    engine->scenes().Register("player1", [](engine::Scene&) {});
    engine->scenes().Register("map", [](engine::Scene&) {});
    // Nothing calls OnNavigate from here on; the manager has to notice the two loads by itself.
    // The refusal at the end is the proof, as no level is complete in this test.
    engine->scenes().LoadScene("player1");
    RunFrames(1);
    engine->scenes().LoadScene("map");
    RunFrames(1);
    EXPECT_TRUE(log.Has("No ad: min level not reached")) << log.text();
}

TEST_F(AdsTest, TheLevelsStartedCountFromTheStartOfTheRunAndTheFirstFiveMinutesHaveNoAd) {
    Build();
    Initialize();
    LevelModel::MakeComplete(GlobalState::levelToStartCountingAds);
    GlobalState::lastPlayState = LastPlayState::SUCCESS;
    EXPECT_EQ(SponsoredAdManager::state().playedTimes, 0);
    // One capture serves the whole test, which works because each check looks for a different
    // message.
    enginetest::LogCapture log;
    SponsoredAdManager::CountPlay();
    SponsoredAdManager::CountPlay();
    manager->OnNavigate("player1", "map");
    EXPECT_TRUE(log.Has("No ad: didn't play enough times"));
    // The third start meets the minimum, so the same navigation now gets as far as the rule on
    // time.
    SponsoredAdManager::CountPlay();
    manager->OnNavigate("player1", "map");
    EXPECT_TRUE(log.Has("No ad: success time not passed")) << "the run started less than 5 minutes ago";
    // 301 seconds, one more than the limit. No ad has been shown, so the time counts from the
    // start of the run.
    Seconds(5 * 60 + 1);
    manager->OnNavigate("player1", "map");
    EXPECT_EQ(alerts, std::vector<std::string>{"pre"});
}

TEST_F(AdsTest, ShowingTheInterstitialNoticeAdPanelAndCountersInRealTime) {
    Build();
    Initialize();
    // Above zero, so that the reset at the moment of showing can be seen.
    SponsoredAdManager::state().playedTimes = 4;
    const DateTime before = manager->lastAd;
    engine->time().SetTimeScale(0.f);
    // Called directly, so the policy has no say here and neither the level nor the time since the
    // last ad needs arranging.
    manager->ShowAd();
    ASSERT_EQ(alerts, std::vector<std::string>{"pre"});
    engine::GameObject* pre = manager->alertInstance;
    ASSERT_NE(pre, nullptr);
    // The notice stands for two seconds. The three waits reach 1.95, 2.05 and 2.30 seconds: before
    // the ad, just after it, and after the panel. With the time scale at zero, a wait in game time
    // would not end at all.
    Seconds(1.95);
    EXPECT_EQ(sdk->interstitials.back()->shows, 0);
    EXPECT_EQ(SponsoredAdManager::state().playedTimes, 4);
    Seconds(0.1);
    EXPECT_EQ(sdk->interstitials.back()->shows, 1);
    EXPECT_EQ(SponsoredAdManager::state().playedTimes, 0);
    EXPECT_GT(manager->lastAd, before);
    EXPECT_EQ(alerts, std::vector<std::string>{"pre"});
    Seconds(0.25);
    EXPECT_EQ(alerts, (std::vector<std::string>{"pre", "post"}));
    EXPECT_NE(manager->alertInstance, pre) << "the notice gave way to the panel";

    // The closed interstitial loads the next one; its status stays.
    std::shared_ptr<ScriptedInterstitial> shown = sdk->interstitials.back();
    shown->Opened();
    shown->Closed();
    RunFrames(3);
    EXPECT_EQ(interstitialCloses, 1);
    EXPECT_TRUE(shown->destroyed);
    EXPECT_TRUE(AdsController::IsInterstitialAdLoaded());
}

TEST_F(AdsTest, WithoutAnAdTheCountersStillStartAgainAndThePanelComes) {
    // No interstitial is ever made in this test, so `sdk->interstitials` stays empty and must not
    // be read with back().
    sdk->failInterstitial = true;
    Build();
    SponsoredAdManager::state().playedTimes = 3;
    manager->ShowAd();
    // Past the 2.3 seconds by which the panel has come when there is an ad.
    Seconds(2.5);
    EXPECT_EQ(SponsoredAdManager::state().playedTimes, 0);
    EXPECT_EQ(alerts, (std::vector<std::string>{"pre", "post"}));
    EXPECT_EQ(ads->interstitialAd->status, AdStatus::NOT_LOADED);
}

}  // namespace
}  // namespace morvessa
