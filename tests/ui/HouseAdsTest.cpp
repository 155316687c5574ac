// The desktop's house ads through the ads controller, as the player meets
// them: a full-screen card that counts down on the engine's real time and is
// closed by a tap on its close button; the rewarded relay that pays only a
// card watched to its end and tells the player otherwise.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/LocalizationManager.h"
#include "engine/CoreTestSupport.h"
#include "engine/Installed.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "meta/ScratchRecord.h"
#include "services/ads/AdsController.h"
#include "ui/AdPanels.h"
#include "ui/HouseAdsSdk.h"
#include "ui/RewardedAdsButton.h"

namespace morvessa {
namespace {

// Shared setup for the ad tests. Rewards are counted and rewarded closes are recorded in order, so
// a test can tell a missing close from a close without pay, and one payment from two.
class HouseAdsTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        // The real English texts are needed because the tests compare the card and notice wording
        // with them.
        LocalizationManager::LoadTexts(std::string(MORVESSA_TEST_DIR) + "/../assets/localizedStrings_en.json");
        input = engine->AddSystem(std::make_unique<engine::Input>());
        // Clearing `screen` makes this return null, which leaves the next card without a scene to
        // open in.
        houseAds->sceneForCard = [this]() -> engine::Scene* { return screen ? &scene() : nullptr; };
        RewardedAdsButton::OnAdRewarded.Add([this] { ++rewards; }, this);
        AdsController::OnAdClosed.Add([this](bool rewarded) { closes.push_back(rewarded); }, this);
    }
    // Both events belong to the classes, not to the objects, and their handlers capture this
    // fixture. They are removed by owner so that none is left pointing at a finished test.
    void TearDown() override {
        RewardedAdsButton::OnAdRewarded.RemoveAll(this);
        AdsController::OnAdClosed.RemoveAll(this);
        coretest::CoreTest::TearDown();
    }

    // The controller over the house ads and the relay, as the app has them.
    void Build() {
        engine::GameObject* obj = Create("Ads");
        // The SDK is set before the first frame runs, so the controller finds it when it starts.
        obj->AddComponent<AdsController>()->sdk = houseAds;
        obj->AddComponent<RewardedAdsButton>();
        RunFrames(4);  // started, initialised, loaded
        ASSERT_TRUE(AdsController::IsRewardedAdLoaded());
    }
    // Half a frame is added before the cut to a whole number, so that a product falling just under
    // a whole count is not cut to one frame less.
    void Seconds(double s) { RunFrames(static_cast<int>(s * 60.0 + 0.5)); }

    // Returns null when no card could be opened. The two frames run here count towards the card's
    // time.
    HouseAdCard* ShowRewarded() {
        AdsController::ShowRewardedAd();
        RunFrames(2);
        return houseAds->shownCard();
    }

    // A finger's tap on the middle of `button`, as the screen lays it out.
    void Tap(engine::UIButton& button) {
        // The layout is brought up to date first, since the tap position is taken from the
        // button's screen rectangle and would otherwise be stale.
        for (engine::Canvas* canvas : scene().FindObjectsOfType<engine::Canvas>()) canvas->UpdateLayout();
        const engine::Vec2 at = button.gameObject()->GetComponent<engine::RectTransform>()->screenRect().Center();
        input->InjectPointerDown(at);
        input->InjectPointerUp(at);
        RunFrames(1);
    }

    ScratchRecord scratch{"house-ads"};
    engine::InstalledState<AdsController::State> adsState;
    std::shared_ptr<HouseAdsSdk> houseAds = std::make_shared<HouseAdsSdk>();
    engine::Input* input = nullptr;
    bool screen = true;
    int rewards = 0;
    std::vector<bool> closes;
};

TEST_F(HouseAdsTest, ARewardedCardCountsDownInRealTimeAndPaysOnceWhenWatchedToItsEnd) {
    Build();
    engine->time().SetTimeScale(0.f);  // shown over a paused game (the prize panel)
    HouseAdCard* card = ShowRewarded();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->format, HouseAdCard::Format::REWARDED);
    EXPECT_EQ(card->SecondsLeft(), 10);
    EXPECT_EQ(card->countdownText->text, "Reward in 10 s — closing now gives no reward");
    EXPECT_EQ(AdsController::Instance()->rewardedAd->status, AdStatus::OPENING);

    // With the two frames of ShowRewarded about 4.53 s have passed and 5.47 s are left. The card
    // rounds up, so it shows 6.
    Seconds(4.5);
    EXPECT_EQ(card->SecondsLeft(), 6);
    EXPECT_EQ(card->countdownText->text, "Reward in 6 s — closing now gives no reward");
    // The total is now over 10.1 s, just past the 10 s of the card.
    Seconds(5.6);
    EXPECT_TRUE(card->finished());
    EXPECT_EQ(card->countdownText->text, "Reward earned! Close the ad to collect it.");
    EXPECT_EQ(rewards, 0) << "the reward is paid when the ad closes";

    Tap(*card->closeButton);
    RunFrames(2);
    EXPECT_EQ(houseAds->shownCard(), nullptr);
    // Comparing the whole list also proves that the close was reported exactly once.
    EXPECT_EQ(closes, std::vector<bool>{true});
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(scene().FindObjectOfType<AdNotice>(), nullptr);
    // A few more frames let the next ad load, and the reward count is read again to show that
    // loading does not pay.
    RunFrames(3);
    EXPECT_TRUE(AdsController::IsRewardedAdLoaded()) << "the next one is loaded";
    EXPECT_EQ(rewards, 1);
}

TEST_F(HouseAdsTest, ARewardedCardClosedBeforeItsEndPaysNothingAndThePlayerIsTold) {
    Build();
    HouseAdCard* card = ShowRewarded();
    ASSERT_NE(card, nullptr);
    // About half a second short of the end. The close button of a rewarded card works throughout,
    // so leaving early is possible and has to be told apart by the finished state.
    Seconds(9.5);
    ASSERT_FALSE(card->finished());
    ASSERT_TRUE(card->closeButton->interactable);
    Tap(*card->closeButton);
    RunFrames(2);
    EXPECT_EQ(houseAds->shownCard(), nullptr);
    EXPECT_EQ(closes, std::vector<bool>{false});
    EXPECT_EQ(rewards, 0);
    AdNotice* notice = scene().FindObjectOfType<AdNotice>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text, LocalizationManager::GetLocalizedValue(RewardedAdsButton::kNotRewardedKey));
    // The comparison above would also hold if the text were missing, because a missing text is
    // returned as its key. This line rules that out.
    EXPECT_NE(notice->text, RewardedAdsButton::kNotRewardedKey) << "the text is in the game's texts";
    Seconds(RewardedAdsButton::kNoticeSeconds + 0.1);
    EXPECT_EQ(scene().FindObjectOfType<AdNotice>(), nullptr) << "the notice leaves by itself";
    // Waiting past the card's full length shows that no reward arrives late.
    Seconds(10);
    EXPECT_EQ(rewards, 0);
}

TEST_F(HouseAdsTest, ARewardedAdWithNoScreenToOpenOnPaysNothing) {
    Build();
    // The ad is already loaded at this point, so what fails is opening it. A close without reward
    // is still reported, so that whoever waits for one is not left waiting.
    screen = false;
    EXPECT_EQ(ShowRewarded(), nullptr);
    RunFrames(2);
    EXPECT_EQ(closes, std::vector<bool>{false});
    EXPECT_EQ(rewards, 0);
}

TEST_F(HouseAdsTest, ACardRemovedWithItsSceneClosesWithoutAReward) {
    Build();
    HouseAdCard* card = ShowRewarded();
    ASSERT_NE(card, nullptr);
    Seconds(3);
    // The card is destroyed without a call to Close, so the close has to be reported from its
    // removal.
    card->gameObject()->Destroy();  // as a scene change does
    RunFrames(2);
    EXPECT_EQ(closes, std::vector<bool>{false});
    EXPECT_EQ(rewards, 0);
}

TEST_F(HouseAdsTest, AnInterstitialCardClosesOnlyOnceItsCountDownIsOver) {
    Build();
    EXPECT_TRUE(AdsController::ShouldShowInterstitial());
    int interstitialCloses = 0;
    InterstitialAdContainer::OnClosed.Add([&] { ++interstitialCloses; }, this);
    AdsController::TryToShowInterstitialAd();
    RunFrames(2);
    HouseAdCard* card = houseAds->shownCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->format, HouseAdCard::Format::INTERSTITIAL);
    EXPECT_EQ(card->countdownText->text, "You can close in 5 s");
    EXPECT_FALSE(card->closeButton->interactable);
    // The tap lands on the button while it is not interactable, and the same card must still be up
    // afterwards.
    Tap(*card->closeButton);
    RunFrames(2);
    EXPECT_EQ(houseAds->shownCard(), card) << "not before the count-down ends";

    Seconds(5);
    EXPECT_TRUE(card->closeButton->interactable);
    Tap(*card->closeButton);
    RunFrames(2);
    EXPECT_EQ(houseAds->shownCard(), nullptr);
    EXPECT_EQ(interstitialCloses, 1);
    EXPECT_TRUE(closes.empty()) << "an interstitial is no rewarded close";
    // TearDown clears the two rewarded events but not this one, so it is cleared here, before the
    // local counter goes out of scope.
    InterstitialAdContainer::OnClosed.RemoveAll(this);
}

TEST_F(HouseAdsTest, TheCardsTakeTurnsPromotingTheGamesFeatures) {
    Build();
    // One theme per load, in turn: rewarded and interstitial at start, both
    // again once the service is ready.
    EXPECT_EQ(houseAds->nextTheme(), HouseAdCard::Theme::SHOP);
    HouseAdCard* card = ShowRewarded();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->theme, HouseAdCard::Theme::HABILITIES);
    // Closing the card makes room for the next rewarded ad, which takes the theme that was next in
    // line above, SHOP.
    card->Close();
    RunFrames(3);
    HouseAdCard* next = ShowRewarded();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->theme, HouseAdCard::Theme::SHOP);
}

TEST_F(HouseAdsTest, AButtonMadeWhileNoAdIsLoadedStaysOffAndAPressPlaysTheAd) {
    engine::GameObject* canvasObj = Create("Canvas");
    canvasObj->AddComponent<engine::Canvas>();
    // Both buttons made with this are 300 by 200 and centred on the canvas, so they cover the same
    // spot.
    auto makeButton = [&](const char* name) {
        engine::GameObject* obj = Create(name, canvasObj);
        obj->AddComponent<engine::UIImage>();
        auto* rt = obj->GetComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->sizeDelta = {300.f, 200.f};
        auto* button = obj->AddComponent<engine::UIButton>();
        auto* ad = obj->AddComponent<RewardedAdsButton>();
        ad->myButton = button;
        return button;
    };
    engine::UIButton* early = makeButton("Early");
    RunFrames(1);  // its first frame: nothing loaded yet
    EXPECT_FALSE(early->interactable);
    Build();
    EXPECT_FALSE(early->interactable) << "a later load does not wake it";
    // It lies exactly where the next button will be, so it is switched off to keep it from taking
    // the tap.
    early->gameObject()->SetActive(false);

    engine::UIButton* late = makeButton("Late");
    RunFrames(1);
    ASSERT_TRUE(late->interactable);
    Tap(*late);
    RunFrames(1);
    HouseAdCard* card = houseAds->shownCard();
    ASSERT_NE(card, nullptr);
    // Long enough to finish the 10 s card, so that closing it pays.
    Seconds(10.1);
    card->Close();
    RunFrames(2);
    // The relay and the enabled button each relay the close.
    EXPECT_EQ(rewards, 2);
}

}  // namespace
}  // namespace morvessa
