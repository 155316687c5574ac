/*
 * Covers what a finished level pays and the panels that show it, from the rounding rules through
 * PayCollect and PayWithAd to the balances, the saved record and the file on disk. The panel tests
 * build PrizePanel or RecordPanel on a headless engine, drive it by direct calls, raised events
 * and stepped frames, then read its widgets. The fixture's starting balance of 100 gold and 3
 * diamonds is the base of the payment sums. The plain TEST cases check static rules and text forms
 * and use neither engine nor record.
 */
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/CoreTestSupport.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "core/GiftData.h"
#include "meta/InventoryModel.h"
#include "ui/PrizeLineController.h"
#include "meta/PrizeManager.h"
#include "ui/PrizePanel.h"
#include "ui/RecordPanel.h"
#include "meta/ScoreRecord.h"
#include "meta/TimeRecord.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "content/LocalizationManager.h"
#include "meta/GameServices.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;

// A headless engine with a tagged canvas and a loaded record in a scratch folder.
class PrizeTest : public coretest::CoreTest {
protected:
    // The order matters: the folder and the record must be in place before InventoryModel is first
    // built, because the model takes its balances from that record. The process id in the folder
    // name keeps parallel runs apart, and clearing the folder first drops files an earlier run may
    // have left.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("morvessa-prizes-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        SaveManager::SetDataPath(dir);
        SaveManager::saveData() = std::make_shared<SaveData>();
        SaveManager::saveData()->gold = 100;
        SaveManager::saveData()->diamonds = 3;
        SaveManager::isLoaded() = true;
        InventoryModel::Instance();  // built on this record, its save hooks in place
        canvas = Create("Canvas");
        // Panels find their parent canvas by this tag; without it PrizePanel::SetUp returns null.
        canvas->tag = "Canvas";
        canvas->AddComponent<engine::Canvas>();
    }
    void TearDown() override {
        // The engine goes down first, while the event and the record the panels use still exist.
        // Only then is the last save waited for and the folder removed.
        coretest::CoreTest::TearDown();
        SaveManager::Flush();  // nothing may land in the folder once it is gone
        fs::remove_all(dir);
    }
    GameServices services;  // no texts loaded: the panels show their keys
    engine::InstalledState<PrizePanel::State> prizeHooks;
    fs::path dir;
    engine::GameObject* canvas = nullptr;
    // Outlives the panels: they stop listening when the engine shuts down.
    engine::Event<> adRewarded;
};

// ---- what a level pays ------------------------------------------------------

TEST(PrizeRules, CollectedElementsAreWorthTheBaseTimesExperienceRoundedUp) {
    struct Case {
        CurrencyType currency;
        float experience;
        std::int32_t value;
    };
    // Gold has a base of 5 and diamonds a base of 1: 5 x 1.1 = 5.5 rounds up to 6, and 1 x 1.5
    // rounds up to 2. A life has no collected value, whatever the experience.
    for (const Case& c : {Case{CurrencyType::GOLD, 1.f, 5}, Case{CurrencyType::GOLD, 1.1f, 6},
                          Case{CurrencyType::DIAMOND, 1.f, 1}, Case{CurrencyType::DIAMOND, 1.5f, 2},
                          Case{CurrencyType::LIFE, 2.f, 0}})
        EXPECT_EQ(PrizeManager::CollectedElementValue(c.currency, c.experience), c.value)
            << ToString(c.currency) << " x" << c.experience;

    PrizeManager prizes;
    prizes.CollectElement(CurrencyType::GOLD, 1.2f);
    prizes.CollectElement(CurrencyType::GOLD, 1.2f);
    prizes.CollectElement(CurrencyType::DIAMOND, 1.2f);
    // Rounding happens per element, before the sum: two gold elements give 6 + 6 = 12, and the
    // single diamond's 1.2 becomes 2.
    EXPECT_EQ(prizes.GetPouch(), (CurrencyPouch{12, 2}));
    EXPECT_EQ(prizes.GetAmount(CurrencyType::LIFE), 0);
}

TEST(PrizeRules, RewardIsMultipliedAndNothingForAReplay) {
    // Both currencies are multiplied and rounded up on their own: 5 x 1.5 = 7.5 gives 8, and 1 x
    // 1.5 gives 2. The last argument marks a replay, which empties the pouch however large the
    // reward was.
    EXPECT_EQ(PrizeManager::RewardPouch({5, 1}, 1.5f, false), (CurrencyPouch{8, 2}));
    EXPECT_TRUE(PrizeManager::RewardPouch({50, 4}, 1.5f, true).IsEmpty());
    EXPECT_FALSE(PrizeManager::CanDuplicate(5));
    EXPECT_TRUE(PrizeManager::CanDuplicate(GlobalState::minLevelForDuplicate));
}

TEST_F(PrizeTest, CollectPaysBothPouchesTheAdDoublesThemAndAReplayOnlyTheCollected) {
    PrizeManager::PayCollect({10, 0}, {50, 1});
    // 100 at the start + 10 collected + 50 rewarded = 160 gold, and 3 + 1 = 4 diamonds.
    EXPECT_EQ(InventoryModel::GetGold(), 160);
    EXPECT_EQ(InventoryModel::GetDiamonds(), 4);
    EXPECT_EQ(SaveManager::saveData()->gold, 160) << "written into the record";

    PrizeManager::PayWithAd({10, 0}, {50, 1});
    // The ad doubles both pouches, not just the reward: 2 x (10 + 50) = 120 more gold gives 280,
    // and 2 x 1 more diamonds gives 6.
    EXPECT_EQ(InventoryModel::GetGold(), 280);
    EXPECT_EQ(InventoryModel::GetDiamonds(), 6);

    // The replay pouch is empty, so the next payment adds only the 7 collected gold.
    const CurrencyPouch replay = PrizeManager::RewardPouch({50, 1}, 1.f, true);
    PrizeManager::PayCollect({7, 0}, replay);
    EXPECT_EQ(InventoryModel::GetGold(), 287);
    EXPECT_EQ(InventoryModel::GetDiamonds(), 6);
    // Saves are written in the background, so the file can be trusted to hold the last balance
    // only after the flush.
    SaveManager::Flush();
    auto onDisk = SaveManager::LoadLocalData();
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->gold, 287);
}

// ---- the prize line ---------------------------------------------------------

TEST_F(PrizeTest, PrizeLineCountsUpByAFiftiethPerFrame) {
    auto* line = Create("Line")->AddComponent<PrizeLineController>();
    line->amountText = Create("Amount")->AddComponent<engine::UIText>();
    line->adAmountText = Create("AdAmount")->AddComponent<engine::UIText>();
    line->SetUp(500, 1000, true);
    RunFrames(1);
    // The step is a fiftieth of each target, 500 / 50 = 10 and 1000 / 50 = 20, so both numbers
    // finish together after 50 frames. The 61 frames run in all would pass the targets if the
    // count did not stop there.
    EXPECT_EQ(line->tmpAmount, 10);
    EXPECT_EQ(line->tmpAdAmount, 20);
    RunFrames(60);
    EXPECT_EQ(line->tmpAmount, 500);
    EXPECT_EQ(line->tmpAdAmount, 1000);
    EXPECT_EQ(line->amountText->text, "500");
    EXPECT_EQ(line->adAmountText->text, "1000");
    EXPECT_FALSE(line->IsCounting());

    // The step is a whole-number division by 50: 60 and 99 both give 1, and 100 is the first
    // amount to give 2.
    EXPECT_EQ(PrizeLineController::StepFor(60), 1);
    EXPECT_EQ(PrizeLineController::StepFor(99), 1);
    EXPECT_EQ(PrizeLineController::StepFor(100), 2);
    line->Reset();
    // A zero amount must still write its text, since there is nothing to count up to.
    line->SetUp(0, 0, true);
    RunFrames(3);
    EXPECT_EQ(line->amountText->text, "0");
}

TEST_F(PrizeTest, PrizeLineWithoutDoublingHidesTheAdPartsUntilReset) {
    auto* line = Create("Line")->AddComponent<PrizeLineController>();
    line->adAmountText = Create("AdAmount")->AddComponent<engine::UIText>();
    line->adIcon = Create("AdIcon");
    line->arrow = Create("Arrow");
    line->SetUp(30, 60, false);
    EXPECT_FALSE(line->adIcon->activeSelf());
    EXPECT_FALSE(line->arrow->activeSelf());
    EXPECT_FALSE(line->adAmountText->gameObject()->activeSelf());
    // Reset has to undo the hiding, or a line used once without doubling would keep its ad parts
    // hidden on its next use.
    line->Reset();
    EXPECT_TRUE(line->canDuplicate);
    EXPECT_TRUE(line->adIcon->activeSelf());
}

// ---- the prize panel --------------------------------------------------------

TEST_F(PrizeTest, EmptyRewardOffersNoAdAndReadsOk) {
    // An ad is ready and the level allows doubling, which leaves the empty reward as the only
    // reason to hide the button. The 10 collected gold does not count as a reward here.
    PrizePanel::rewardedAdLoaded() = [] { return true; };
    PrizePanel* panel = PrizePanel::SetUp(*engine, {10, 0}, {0, 0}, nullptr, nullptr, true, -1);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->adBtn->gameObject()->activeSelf());
    EXPECT_EQ(panel->collectBtnText->text, "ok");
}

TEST_F(PrizeTest, AdButtonNeedsALoadedAdAndALevelThatAllowsDoubling) {
    struct Case {
        bool loaded, canDuplicate, shown;
    };
    // Both conditions must hold; the second and third cases each take one of them away.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        PrizePanel::rewardedAdLoaded() = [&] { return c.loaded; };
        PrizePanel* panel = PrizePanel::SetUp(*engine, {0, 0}, {40, 1}, nullptr, nullptr, c.canDuplicate, -1);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->adBtn->gameObject()->activeSelf(), c.shown) << c.loaded << c.canDuplicate;
        // The doubled amount, 2 x 40 = 80, is set on the line even in the cases where the ad
        // button stays hidden.
        EXPECT_EQ(panel->rewardedGoldLine->adAmount, 80);
        EXPECT_EQ(panel->rewardedDiamondLine->amount, 1);
        panel->Close();
    }
}

TEST_F(PrizeTest, CollectRunsOnceAndALateAdRewardPaysNothingMore) {
    PrizePanel::adRewardedEvent() = &adRewarded;
    int collects = 0, ads = 0;
    PrizePanel* panel =
        PrizePanel::SetUp(*engine, {5, 0}, {20, 0}, [&] { ++collects; }, [&] { ++ads; }, true, -1);
    panel->Collect();
    // The second call stands for a double tap, and the event after it for an ad that finishes once
    // the player has already collected. Neither may pay again, so the panel has to remember that
    // it was used.
    panel->Collect();
    adRewarded.Raise();
    EXPECT_EQ(collects, 1);
    EXPECT_EQ(ads, 0);
    EXPECT_FALSE(panel->collectBtn->interactable);
    EXPECT_FALSE(panel->adBtn->interactable);
}

TEST_F(PrizeTest, AdRewardRunsTheAdActionWhileShown) {
    PrizePanel::adRewardedEvent() = &adRewarded;
    int ads = 0;
    PrizePanel* panel = PrizePanel::SetUp(*engine, {5, 0}, {20, 0}, nullptr, [&] { ++ads; }, true, -1);
    adRewarded.Raise();
    EXPECT_EQ(ads, 1);
    panel->Close();
    // Gives the closed panel a frame to go away before the event is raised again.
    RunFrames(1);
    adRewarded.Raise();
    EXPECT_EQ(ads, 1) << "a closed panel no longer listens";
}

TEST_F(PrizeTest, FadesInAndSlidesItsHeaderInRealTimeWhilePaused) {
    // With the time scale at zero, an animation driven by game time would never leave its first
    // frame, so the panel has to use real time.
    time().SetTimeScale(0.f);
    PrizePanel* panel = PrizePanel::SetUp(*engine, {5, 0}, {20, 0}, nullptr, nullptr, true, -1);
    auto* group = panel->gameObject()->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    const float startY = panel->currencyHeader->anchoredPosition.y;
    // The header starts above its resting place and slides down to 0 while the alpha goes from 0
    // to 1.
    EXPECT_GT(startY, 0.f);
    RunFrames(30);  // 0.5 s
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    EXPECT_FLOAT_EQ(panel->currencyHeader->anchoredPosition.y, 0.f);
}

TEST_F(PrizeTest, PanelGoesToTheRequestedSiblingPosition) {
    Create("First", canvas);
    Create("Second", canvas);
    // Position 1 puts the panel between the two existing children and pushes "Second" from index 1
    // to index 2.
    PrizePanel* panel = PrizePanel::SetUp(*engine, {1, 0}, {1, 0}, nullptr, nullptr, true, 1);
    ASSERT_EQ(canvas->transform().childCount(), 3);
    EXPECT_EQ(canvas->transform().GetChild(1), &panel->gameObject()->transform());
    EXPECT_EQ(canvas->transform().GetChild(2)->gameObject().name, "Second");
}

TEST_F(PrizeTest, NoCanvasNoPanel) {
    canvas->tag = "Untagged";
    EXPECT_EQ(PrizePanel::SetUp(*engine, {1, 0}, {1, 0}, nullptr, nullptr, true, -1), nullptr);
}

// ---- gifts ------------------------------------------------------------------

TEST(GiftDataTest, TextFormKeepsUnusedMembersAtZero) {
    EXPECT_EQ(GiftData::Currency(CurrencyType::DIAMOND).ToString(),
              "GiftData( type: CURRENCY, color: PINK, power: MORE_TIME, currency: DIAMOND ) ");
    EXPECT_EQ(GiftData::Score(BallColor::GREEN).color, BallColor::GREEN);
}

// ---- trial records ----------------------------------------------------------

TEST(TrialRecordTest, ScoreTrialTimeTrialOrAnError) {
    // The level number chooses the kind: -2 takes the second argument as a score, -3 takes the
    // third as seconds. Any ordinary level such as 7 is refused with an exception that names it.
    auto score = RecordPanel::TrialRecord(-2, 1200, 75);
    ASSERT_EQ(score->type, RecordType::SCORE);
    EXPECT_EQ(score->GetRecord(), "1200");
    auto time = RecordPanel::TrialRecord(-3, 1200, 75);
    ASSERT_EQ(time->type, RecordType::TIME);
    EXPECT_EQ(dynamic_cast<TimeRecord&>(*time).seconds, 75);
    try {
        RecordPanel::TrialRecord(7, 0, 0);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid level configuration:  level=7");
    }
}

TEST_F(PrizeTest, ABetterTrialResultIsStoredAndSavedAtOnce) {
    SaveManager::saveData()->records.scoreRecord = 500;
    // The model was built in SetUp, before the 500 was written, so it is reset to pick up the
    // changed record.
    InventoryModel::Reset();
    bool accepted = false;
    EXPECT_TRUE(RecordPanel::FinishTrial(*engine, ScoreRecord(800), [&] { accepted = true; }));
    EXPECT_EQ(InventoryModel::GetRecords().scoreRecord.score, 800);
    // Read without a flush: the new score must already be in the record when FinishTrial returns.
    EXPECT_EQ(SaveManager::saveData()->records.scoreRecord, 800);
    auto* panel = scene().FindObjectOfType<RecordPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title->text, "title_is_record");
    // The key stands in for its text and the number follows directly. The old value must be read
    // before the new record replaces it, or both lines would show 800.
    EXPECT_EQ(panel->oldRecordText->text, "prev_score500");
    EXPECT_EQ(panel->recordText->text, "new_score800");
    EXPECT_TRUE(panel->particleFestival->activeSelf());
    panel->Accept();
    EXPECT_TRUE(accepted);
}

TEST_F(PrizeTest, ATieIsNoRecord) {
    SaveManager::saveData()->records.timeRecord = 90;
    InventoryModel::Reset();
    // A result must beat the old one, so 90 against 90 still opens the panel, but with the other
    // title, no particles, and the old time written as 01:30.
    EXPECT_FALSE(RecordPanel::FinishTrial(*engine, TimeRecord(90), nullptr));
    auto* panel = scene().FindObjectOfType<RecordPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title->text, "title_not_record");
    EXPECT_FALSE(panel->particleFestival->activeSelf());
    EXPECT_EQ(panel->oldRecordText->text, "prev_time01:30");
}

}  // namespace
}  // namespace morvessa
