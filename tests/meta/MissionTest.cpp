/*
 * Checks the daily missions from the pick of the day to the paid claim. MissionProvider builds the
 * three missions of a day, MissionDataDeposit counts how a level's horns fared, and MissionManager
 * holds those counters and the badge scores against the day's list, pays claims and writes the
 * result into the saved record. The manager tests set the date by hand and use a scratch record,
 * so a day change or a restart fits into one test. The manager keeps its list between calls, so a
 * restart has to reload the record and reset the models.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "meta/Mission.h"
#include "meta/MissionDataDeposit.h"
#include "meta/MissionManager.h"
#include "meta/MissionProvider.h"
#include "meta/ScratchRecord.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "content/LocalizationManager.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;
using MT = MissionType;

// Keeps the list's order, so comparing the result with an expected vector checks the sequence as
// well as the members.
std::vector<MT> Types(const std::vector<Mission>& missions) {
    std::vector<MT> out;
    for (const Mission& m : missions) out.push_back(m.type);
    return out;
}

// ---- the day's three missions ---------------------------------------------

struct DayCase {
    int day;
    std::vector<MT> expected;
};

class MissionsByDay : public ::testing::TestWithParam<DayCase> {};

TEST_P(MissionsByDay, PicksThreeConsecutiveEntriesOfTheOrdering) {
    EXPECT_EQ(Types(MissionProvider::GetTodaysMissions(GetParam().day)), GetParam().expected);
}

// The rows follow a cycle of eight types in which day d starts at entry 3 * (d - 1) mod 8. Day 3
// takes entries 6, 7 and, wrapped round, 0, which is BLUE_X again; day 31 starts at 90 mod 8 = 2,
// which is RED_X.
INSTANTIATE_TEST_SUITE_P(Days, MissionsByDay,
                         ::testing::Values(DayCase{1, {MT::BLUE_X, MT::MISS_0, MT::RED_X}},
                                           DayCase{2, {MT::BREAK_0, MT::PINK_X, MT::YELLOW_X}},
                                           DayCase{3, {MT::EXTRA_X_PRICES, MT::GREEN_X, MT::BLUE_X}},
                                           DayCase{8, {MT::YELLOW_X, MT::EXTRA_X_PRICES, MT::GREEN_X}},  // 21..23 mod 8
                                           DayCase{31, {MT::RED_X, MT::BREAK_0, MT::PINK_X}}));

TEST(MissionProviderTest, EveryDayOfTheMonthGivesThreeDifferentNewMissions) {
    for (int day = 1; day <= 31; ++day) {
        const std::vector<Mission> today = MissionProvider::GetTodaysMissions(day);
        ASSERT_EQ(today.size(), 3u) << day;
        // All three pairs are compared, since a repeat could also sit at the two ends.
        EXPECT_NE(today[0].type, today[1].type) << day;
        EXPECT_NE(today[1].type, today[2].type) << day;
        EXPECT_NE(today[0].type, today[2].type) << day;
        for (const Mission& m : today) {
            EXPECT_EQ(m.accomplishedTimes, 0);
            EXPECT_FALSE(m.hasBeenRewarded);
        }
    }
}

TEST(MissionProviderTest, TableRowsAndUnknownType) {
    const Mission breakNone = MissionProvider::CreateMission(MT::BREAK_0);
    EXPECT_EQ(breakNone.reward, (CurrencyAmount{2, CurrencyType::DIAMOND}));
    const Mission blue = MissionProvider::CreateMission(MT::BLUE_X);
    EXPECT_EQ(blue.amount, 30);
    EXPECT_EQ(blue.descriptionKey, "misison_blue");
    EXPECT_EQ(MissionProvider::CreateMission(MT::EXTRA_X_PRICES).amount, 20);
    // The last part reads as times done over times needed.
    EXPECT_EQ(blue.ToString(), "Mission[type: BLUE_X, amount: 30, times: 0/1]");
    try {
        MissionProvider::CreateMission(static_cast<MT>(42));
        // Reached only when nothing was thrown; the handler below accepts std::invalid_argument
        // alone, so another exception type fails the test too.
        FAIL() << "no error for a type outside the table";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unknown mission type");
    }
}

TEST(MissionTest, CompletesAtMostItsTimes) {
    Mission m = MissionProvider::CreateMission(MT::MISS_0);
    m.TryToComplete();
    m.TryToComplete();
    // The second call changes nothing: the count stops at the one time this mission needs.
    EXPECT_EQ(m.accomplishedTimes, 1);
    EXPECT_TRUE(m.IsAccomplished());

    Mission yellow = MissionProvider::CreateMission(MT::YELLOW_X);
    // The amount needed is 30 and the limit is inclusive: 29 leaves the mission open, 30 completes
    // it.
    yellow.TryToComplete(29);
    EXPECT_FALSE(yellow.IsAccomplished());
    yellow.TryToComplete(30);
    EXPECT_TRUE(yellow.IsAccomplished());
}

TEST(MissionTest, DescriptionIsTheLocalizedTextWithTheAmount) {
    GameServices services;
    // The process id keeps test processes running side by side from writing to the same file.
    const fs::path file = fs::temp_directory_path() / ("morvessa-mission-texts-" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before LoadTexts reads it.
    std::ofstream(file) << R"({"items": [{"key": "mission_yellow", "value": "Break {0} yellow balls"},
                                         {"key": "mission_red", "value": "Broken {text"}]})";
    LocalizationManager::LoadTexts(file);
    EXPECT_EQ(MissionProvider::CreateMission(MT::YELLOW_X).GetDescription(), "Break 30 yellow balls");
    // A translation with a stray brace shows as written instead of failing.
    EXPECT_EQ(MissionProvider::CreateMission(MT::RED_X).GetDescription(), "Broken {text");
    {
        // These nested services have no texts loaded, so the description falls back to the key
        // itself.
        GameServices withoutTexts;
        EXPECT_EQ(MissionProvider::CreateMission(MT::PINK_X).GetDescription(), "mission_pink");
    }
    fs::remove(file);
}

// ---- one level's counters -------------------------------------------------

TEST(MissionDataDepositTest, SortsFinishedHornsByBallsBroken) {
    struct Case {
        int balls;
        int missed, ok, good, excellent;
    };
    // The cases sit on the borders of the ranges: 0 or less is a miss, 1 is OK, 2 and 3 are good,
    // 4 and more are excellent.
    for (const Case& c : {Case{0, 1, 0, 0, 0}, Case{-1, 1, 0, 0, 0}, Case{1, 0, 1, 0, 0}, Case{2, 0, 0, 1, 0},
                          Case{3, 0, 0, 1, 0}, Case{4, 0, 0, 0, 1}, Case{9, 0, 0, 0, 1}}) {
        // A new deposit for each case, so each counter can only be 0 or 1 and succeeded is simply
        // the opposite of missed.
        MissionDataDeposit d;
        d.OnHornDestroyed(c.balls);
        EXPECT_EQ(d.shotsMissed, c.missed) << c.balls;
        EXPECT_EQ(d.shotsSucceeded, 1 - c.missed) << c.balls;
        EXPECT_EQ(d.shotsOK, c.ok) << c.balls;
        EXPECT_EQ(d.shotsGood, c.good) << c.balls;
        EXPECT_EQ(d.shotsExcellent, c.excellent) << c.balls;
    }
}

TEST(MissionDataDepositTest, OnlyTheFirstHornDecidesFirstMissed) {
    MissionDataDeposit missedFirst;
    missedFirst.OnHornDestroyed(0);
    missedFirst.OnHornDestroyed(3);
    missedFirst.SetFirstMiss(false);  // too late: a horn was counted
    EXPECT_TRUE(missedFirst.firstMissed);

    MissionDataDeposit hitFirst;
    // A value set beforehand gives way to the first finished horn: one ball broken turns it to
    // false, and the miss after it no longer matters.
    hitFirst.SetFirstMiss(true);
    hitFirst.OnHornDestroyed(1);
    hitFirst.OnHornDestroyed(0);
    EXPECT_FALSE(hitFirst.firstMissed);
    // ballsBroken reads 0 although a horn broke one ball, because OnHornDestroyed does not feed
    // that counter.
    EXPECT_EQ(hitFirst.ToString(),
              "MissionDataDeposit[shotsMissed: 1, shotsSucceeded: 1, ballsBroken: 0, shotsOK: 1, shotsGood: 0, "
              "shotsExcelent: 0, firstMissed: False]");
}

TEST(MissionDataDepositTest, TurboShotsAreCountedApart) {
    MissionDataDeposit d;
    for (HornType t : {HornType::NORMAL, HornType::LIGHTNING, HornType::LASER, HornType::DEBACLE, HornType::RAINBOW,
                       HornType::BOMB})
        d.OnHornSpawned(t);
    // One horn of each listed type was spawned, and the two counters together add up to those six.
    EXPECT_EQ(d.usedTurbos, 3);
    EXPECT_EQ(d.usedHorns, 3);
}

// ---- the day's list, its record and its claims -----------------------------

class MissionManagerTest : public ::testing::Test {
protected:
    // The hook reads `now` at each call, so a test moves the date simply by assigning to it.
    void SetUp() override { MissionManager::deviceNow() = [this] { return now; }; }
    // A restart: the models forget, the record on disk is read back.
    void Restart() {
        // The flush has to come first, or the load could miss a save still waiting to be written.
        // The new record must be in place before the models are used again, since they refill from
        // it.
        SaveManager::Flush();
        auto record = SaveManager::LoadLocalData();
        // A failed ASSERT leaves only this helper; the calling test would carry on.
        ASSERT_TRUE(record.has_value());
        SaveManager::saveData() = std::make_shared<SaveData>(*record);
        InventoryModel::Reset();
        MissionManager::Reset();
    }
    static MissionManager::LevelScores Badges(std::int32_t blue, std::int32_t red) {
        MissionManager::LevelScores s;
        s.scores[GoalType::BLUE_BADGE] = blue;
        s.scores[GoalType::RED_BADGE] = red;
        return s;
    }

    ScratchRecord scratch{"missions"};
    DateTime now = DateTime::FromParts(2024, 3, 1, 10, 30, 0);  // day 1: BLUE_X, MISS_0, RED_X
};

TEST_F(MissionManagerTest, LevelResultAccomplishesTheMissionsWhoseConditionHolds) {
    MissionDataDeposit noMiss;
    noMiss.OnHornDestroyed(2);
    MissionManager::CheckResult(noMiss, Badges(31, 29));
    // Held by reference across the second CheckResult: within the same day the list is updated in
    // place.
    auto& missions = MissionManager::GetTodaysMissions();
    EXPECT_TRUE(missions[0].IsAccomplished());   // blue 31 >= 30
    EXPECT_TRUE(missions[1].IsAccomplished());   // no shot missed
    EXPECT_FALSE(missions[2].IsAccomplished());  // red 29 < 30
    EXPECT_EQ(MissionManager::ClaimableCount(), 2);

    MissionDataDeposit missed;
    missed.OnHornDestroyed(0);
    // Blue drops to 0 and a shot is missed, yet neither earlier success is undone; red now meets
    // its limit of 30 exactly.
    MissionManager::CheckResult(missed, Badges(0, 30));
    EXPECT_TRUE(missions[1].IsAccomplished()) << "an accomplished mission stays so";
    EXPECT_TRUE(missions[2].IsAccomplished());
    EXPECT_EQ(missions[1].accomplishedTimes, 1);
}

TEST_F(MissionManagerTest, ExtraAndBreakConditions) {
    Mission extra = MissionProvider::CreateMission(MT::EXTRA_X_PRICES);
    Mission breakNone = MissionProvider::CreateMission(MT::BREAK_0);
    MissionManager::LevelScores scores;
    scores.extra = 20;
    MissionDataDeposit deposit;
    // ConditionHolds only judges the mission it is given, so these two need not belong to the
    // day's list.
    EXPECT_TRUE(MissionManager::ConditionHolds(extra, deposit, scores));
    EXPECT_TRUE(MissionManager::ConditionHolds(breakNone, deposit, scores));
    scores.extra = 19;
    deposit.ballsBroken = 1;
    EXPECT_FALSE(MissionManager::ConditionHolds(extra, deposit, scores));
    EXPECT_FALSE(MissionManager::ConditionHolds(breakNone, deposit, scores));
}

TEST_F(MissionManagerTest, ClaimPaysOnceAndSaves) {
    const std::int32_t gold = InventoryModel::GetGold();
    EXPECT_FALSE(MissionManager::Claim(std::size_t{1})) << "not accomplished yet";
    EXPECT_EQ(InventoryModel::GetGold(), gold);

    // Entry 1 on this day is MISS_0, whose claim pays 10 gold.
    MissionManager::GetTodaysMissions()[1].TryToComplete();
    EXPECT_TRUE(MissionManager::Claim(std::size_t{1}));
    EXPECT_FALSE(MissionManager::Claim(std::size_t{1})) << "already rewarded";
    EXPECT_EQ(InventoryModel::GetGold(), gold + 10);
    // Claimable means accomplished and not yet rewarded, so the paid mission no longer counts.
    EXPECT_EQ(MissionManager::ClaimableCount(), 0);

    // Written into the record, and saved with it.
    EXPECT_EQ(SaveManager::saveData()->gold, gold + 10);
    ASSERT_EQ(SaveManager::saveData()->missions.size(), 3u);
    EXPECT_TRUE(SaveManager::saveData()->missions[1].rewarded);
    EXPECT_EQ(SaveManager::saveData()->GetMissionDate(), now.Date());
    // Forces the pending save out, so the file can be looked for right away.
    SaveManager::Flush();
    EXPECT_TRUE(fs::exists(SaveManager::LocalFilePath()));
}

TEST_F(MissionManagerTest, RestartOnTheSameDayKeepsProgressAndTheNextDayStartsAfresh) {
    MissionManager::GetTodaysMissions()[0].TryToComplete();
    MissionManager::GetTodaysMissions()[1].TryToComplete();
    // The claim writes the whole list, so the unclaimed progress of entry 0 reaches the record
    // along with it.
    MissionManager::Claim(std::size_t{1});  // writes and saves

    // 10:30 plus six hours is 16:30, still 1 March.
    now = now.AddSeconds(6 * 3600);  // same day, evening
    Restart();
    const auto& same = MissionManager::GetTodaysMissions();
    EXPECT_EQ(Types(same), (std::vector<MT>{MT::BLUE_X, MT::MISS_0, MT::RED_X}));
    EXPECT_TRUE(same[0].IsAccomplished());
    EXPECT_FALSE(same[0].hasBeenRewarded);
    EXPECT_TRUE(same[1].hasBeenRewarded);

    // The record on disk carries the date of 1 March, so its missions no longer apply and the list
    // for day 2 is built with no progress.
    now = DateTime::FromParts(2024, 3, 2, 0, 5, 0);
    Restart();
    const auto& next = MissionManager::GetTodaysMissions();
    EXPECT_EQ(Types(next), (std::vector<MT>{MT::BREAK_0, MT::PINK_X, MT::YELLOW_X}));
    for (const Mission& m : next) EXPECT_EQ(m.accomplishedTimes, 0);
}

TEST_F(MissionManagerTest, TheHeldListIsReplacedWhenTheDayChangesWhilePlaying) {
    MissionManager::GetTodaysMissions()[0].TryToComplete();
    int changes = 0;
    // The listener captures a local by reference, so it has to be removed before the test returns;
    // `this` is the key for that.
    MissionManager::OnMissionsChanged().Add([&] { ++changes; }, this);
    now = DateTime::FromParts(2024, 3, 2, 0, 0, 1);
    // The first call after midnight swaps the list and raises the event; the second finds the list
    // current, so the count stays at 1.
    EXPECT_EQ(MissionManager::GetTodaysMissions()[0].type, MT::BREAK_0);
    EXPECT_EQ(MissionManager::GetTodaysMissions()[0].accomplishedTimes, 0);
    EXPECT_EQ(changes, 1);
    MissionManager::OnMissionsChanged().RemoveAll(this);
}

TEST_F(MissionManagerTest, DamagedRecordEntriesAreSkippedOrClamped) {
    SaveData& record = *SaveManager::saveData();
    // The date must be today's, or the entries would be dropped as another day's before their
    // contents mattered.
    record.missionDate = now.Date().ToString();
    // 7 is cut to the one time the mission needs, the unknown name is left out, and -3 is raised
    // to 0 while its rewarded flag survives. Two entries remain, in their saved order.
    record.missions = {{"RED_X", 7, false}, {"NOT_A_MISSION", 1, false}, {"MISS_0", -3, true}};
    const auto& missions = MissionManager::GetTodaysMissions();
    ASSERT_EQ(missions.size(), 2u);
    EXPECT_EQ(missions[0].accomplishedTimes, 1);
    EXPECT_EQ(missions[1].accomplishedTimes, 0);
    EXPECT_TRUE(missions[1].hasBeenRewarded);
}

TEST_F(MissionManagerTest, ResetGameForgetsTheHeldList) {
    MissionManager::GetTodaysMissions()[0].TryToComplete();
    SaveManager::saveData() = std::make_shared<SaveData>();
    SaveManager::ResetGame();
    // The date has not moved, so a list still held would show 1 here.
    EXPECT_EQ(MissionManager::GetTodaysMissions()[0].accomplishedTimes, 0);
}

}  // namespace
}  // namespace morvessa
