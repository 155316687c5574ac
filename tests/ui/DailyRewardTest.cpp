/*
 * Checks the gifts for coming back on later days, first as a rule on a bare save record and then
 * through the manager and its panel in a scene. A visit on a new day raises the visit count, which
 * decides the gift that is due; the gift is granted and marked as given only when the panel is
 * accepted. The scene tests replace the clock and the infinite-lives grant with hooks, prepare the
 * record before the manager starts, and run over half a second of frames for the panel to appear.
 */
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CoreTestSupport.h"
#include "engine/ScopedOverride.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIText.h"
#include "ui/DailyGiftPanelController.h"
#include "ui/DailyRewardManager.h"
#include "meta/InventoryModel.h"
#include "meta/ScratchRecord.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"

namespace morvessa {
namespace {

// The tests need only the day and sometimes the hour, so the month and year are fixed.
DateTime Day(int day, int hour = 10) { return DateTime::FromParts(2024, 6, day, hour, 0, 0); }

// ---- visit days on the record alone -------------------------------------------

TEST(DailyVisitTest, GiftsFollowDaysWithAStartNotCalendarDays) {
    SaveData record;
    struct Step {
        DateTime today;
        std::int32_t visitDays;
        std::optional<std::int32_t> due;
    };
    const std::vector<Step> steps{
        {Day(1), 1, std::nullopt},       // first start: no gift
        {Day(1, 18), 1, std::nullopt},   // same day again
        {Day(2, 0), 2, 2},               // next calendar day: day-2 gift
        {Day(9), 3, 3},                  // a week away: still the next gift
        {Day(10), 4, 4},
        {Day(11), 5, std::nullopt},      // no gift for day 5
    };
    // The steps share one record and build on each other, so their order matters.
    for (const Step& s : steps) {
        const auto due = DailyRewardManager::RegisterVisit(record, s.today);
        EXPECT_EQ(record.visitDays, s.visitDays) << s.today.ToString();
        EXPECT_EQ(due, s.due) << s.today.ToString();
        EXPECT_EQ(record.GetLastVisit(), s.today.Date());
        // Marks the gift as given, which accepting the panel does in the game. Without the mark, a
        // later start on the same day would offer it again.
        if (due) record.visitGivenGifts.push_back(*due);
    }
}

TEST(DailyVisitTest, AGiftNotYetGivenIsOfferedAgainTheSameDay) {
    SaveData record;
    DailyRewardManager::RegisterVisit(record, Day(1));
    EXPECT_EQ(DailyRewardManager::RegisterVisit(record, Day(2)), 2);
    // The game closed with the panel open: nothing was given.
    EXPECT_EQ(DailyRewardManager::RegisterVisit(record, Day(2, 20)), 2);
    EXPECT_EQ(record.visitDays, 2);
}

TEST(DailyVisitTest, AClockSetBackCountsNoVisit) {
    SaveData record;
    DailyRewardManager::RegisterVisit(record, Day(5));
    // The 3rd lies before the stored last visit on the 5th. Neither the count nor the stored date
    // moves, so setting the clock back and forth earns no extra visits.
    DailyRewardManager::RegisterVisit(record, Day(3));
    EXPECT_EQ(record.visitDays, 1);
    EXPECT_EQ(record.GetLastVisit(), Day(5).Date());
}

TEST(DailyGiftCountTest, MinutesHoursOrCount) {
    EXPECT_EQ(DailyGiftPanelController::CountText({EggContentType::INFINITE_LIVES, 30}), "30m");
    EXPECT_EQ(DailyGiftPanelController::CountText({EggContentType::INFINITE_LIVES, 120}), "2h");
    // Only whole hours are written as hours: 120 minutes become 2h, while 90 stay in minutes.
    EXPECT_EQ(DailyGiftPanelController::CountText({EggContentType::INFINITE_LIVES, 90}), "90m");
    EXPECT_EQ(DailyGiftPanelController::CountText({EggContentType::CONSUMABLE_RAINBOW, 1}), "x1");
}

// ---- the manager in a scene ----------------------------------------------------

class DailyRewardTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        // Reads the fixture's member at each call, so a test may change today before it starts the
        // manager.
        DailyRewardManager::deviceNow() = [this] { return today; };
        // Records the minutes instead of granting them, so a test can check both the amount and
        // the number of grants.
        EggContent::setInfiniteLives() = [this](std::chrono::minutes m) { grantedMinutes.push_back(m.count()); };
        engine::GameObject* canvas = Create("Canvas");
        canvas->tag = "Canvas";
        canvas->AddComponent<engine::Canvas>();
    }
    void TearDown() override {
        coretest::CoreTest::TearDown();
    }
    DailyRewardManager* StartManager() {
        auto* m = Create("DailyReward")->AddComponent<DailyRewardManager>();
        RunFrames(1);  // Start
        return m;
    }
    DailyGiftPanelController* Panel() { return scene().FindObjectOfType<DailyGiftPanelController>(); }

    ScratchRecord scratch{"daily"};
    engine::InstalledState<DailyRewardManager::State> dailyHooks;
    // The flag is static and would carry over from one test to the next, and a leftover true would
    // keep a panel from being shown.
    testsupport::ScopedOverride<bool> giftShowing{DailyGiftPanelController::showing, false};
    DateTime today = Day(2);
    std::vector<long> grantedMinutes;
};

TEST_F(DailyRewardTest, SecondDayShowsThePanelAfterHalfASecondAndClosingGivesTheGift) {
    SaveData& record = *SaveManager::saveData();
    // One earlier visit, on the 1st. With today on the 2nd the manager registers the second visit,
    // for which gift 2 is due.
    record.visitDays = 1;
    record.SetLastVisit(Day(1));
    StartManager();
    EXPECT_EQ(record.visitDays, 2);
    EXPECT_EQ(Panel(), nullptr);
    RunFrames(35);  // > 0.5 s
    DailyGiftPanelController* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(DailyGiftPanelController::showing);
    EXPECT_EQ(panel->countText->text, "30m");
    // Flushed first, so that the load reads what the manager has saved and not an older state on
    // disk.
    SaveManager::Flush();
    auto beforeClose = SaveManager::LoadLocalData();
    ASSERT_TRUE(beforeClose.has_value());
    EXPECT_EQ(beforeClose->visitDays, 2) << "the visit is saved at once";
    // The visit is stored without the gift's mark while the panel is open. If the game closes now,
    // the gift is offered again.
    EXPECT_TRUE(beforeClose->visitGivenGifts.empty());

    panel->Accept();
    EXPECT_FALSE(DailyGiftPanelController::showing);
    EXPECT_EQ(grantedMinutes, (std::vector<long>{30}));
    EXPECT_EQ(record.visitGivenGifts, (std::vector<std::int32_t>{2}));
    DailyRewardManager::GiveGift(2);  // a second close gives nothing more
    EXPECT_EQ(grantedMinutes.size(), 1u);
}

TEST_F(DailyRewardTest, RainbowGiftIsInTheSavedRecordTogetherWithItsMark) {
    SaveData& record = *SaveManager::saveData();
    // Two visits with gift 2 already given: today's start is the third visit and brings gift 3.
    record.visitDays = 2;
    record.SetLastVisit(Day(1));
    record.visitGivenGifts = {2};
    StartManager();
    RunFrames(35);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->countText->text, "x1");
    Panel()->Accept();
    SaveManager::Flush();
    auto onDisk = SaveManager::LoadLocalData();
    ASSERT_TRUE(onDisk.has_value());
    // The mark and the rainbow are read from the same loaded record, so a save holding only one of
    // them would fail here.
    EXPECT_EQ(onDisk->visitGivenGifts, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(onDisk->consumableRainbow, 1);
}

TEST_F(DailyRewardTest, FirstStartGivesNothingAndASecondManagerRemovesItself) {
    auto* first = StartManager();
    EXPECT_EQ(SaveManager::saveData()->visitDays, 1);
    auto* second = Create("Another")->AddComponent<DailyRewardManager>();
    // 40 frames are 0.67 s, past the half second after which a panel would have appeared.
    RunFrames(40);
    EXPECT_EQ(DailyRewardManager::instance, first);
    EXPECT_EQ(scene().FindObjectOfType<DailyRewardManager>(), first);
    (void)second;
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(SaveManager::saveData()->visitDays, 1);
}

TEST_F(DailyRewardTest, OnlyOneGiftPanelAtATime) {
    int closes = 0;
    ASSERT_NE(DailyGiftPanelController::Show(*engine, {EggContentType::GOLD, 5}, [&] { ++closes; }), nullptr);
    // Refused while the first panel is open, and its callback is dropped with it: closes ends at
    // 1.
    EXPECT_EQ(DailyGiftPanelController::Show(*engine, {EggContentType::GOLD, 5}, [&] { ++closes; }), nullptr);
    Panel()->Close();
    // The closed panel can still be found until the frame ends, so a second Close has to be
    // harmless and must not call back again.
    Panel()->Close();
    EXPECT_EQ(closes, 1);
    RunFrames(1);
    EXPECT_NE(DailyGiftPanelController::Show(*engine, {EggContentType::GOLD, 5}, nullptr), nullptr);
}

}  // namespace
}  // namespace morvessa
