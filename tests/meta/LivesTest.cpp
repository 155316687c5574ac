/*
 * Checks how lives return over time, how they are lost and how infinite periods run, on the device
 * clock and on server time. A test usually fills a SaveData, passes it to Begin, sets the device
 * clock, spawns the LifeManager and calls Initiate, which stands for the end of loading. A server
 * reply given between Spawn and Initiate is known when the load is handled; one given later, or a
 * failure, settles a query still waiting. Results are read from the inventory, from the saved
 * record, from disk and from the manager's timers, so both the live state and what the next run
 * would load are covered.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/CoreTestSupport.h"
#include "core/GlobalState.h"
#include "meta/InventoryModel.h"
#include "meta/LifeManager.h"
#include "meta/LifeRepository.h"
#include "meta/LivesTestSupport.h"
#include "meta/ServerTimer.h"
#include "meta/LoadManager.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"

namespace morvessa {
namespace {

using livestest::At;
using livestest::Text;
using Inv = InventoryModel;
using std::chrono::minutes;
using std::chrono::seconds;

// ClosedGameCase is a fixture member so that one scenario can run on both clocks; the two tests
// that call it differ only in whether the server answers.
class LivesTest : public livestest::LivesFixture {
protected:
    void ClosedGameCase(bool serverAnswers);
};

TEST_F(LivesTest, GetLivesWonCountsWholeIntervals) {
    struct Case {
        float seconds;
        int lives;
    };
    // One life takes 900 seconds and fractions are dropped: 1799 gives 1 and 2400 gives 2.
    // Negative time gives 0. The last case would be about 11 billion lives, so the result has to
    // be limited to the int range before it is converted.
    for (Case c : {Case{1799.f, 1}, Case{899.f, 0}, Case{900.f, 1}, Case{0.f, 0}, Case{-5.f, 0},
                   Case{2400.f, 2}, Case{1e13f, 2147483647}}) {
        EXPECT_EQ(LifeRepository::GetLivesWon(c.seconds), c.lives) << c.seconds;
    }
}

// 3 of 5 lives, countdown from 10:00, closed at 10:05, opened at 10:40:
// 2400 s passed, two lives come back and the lives are full.
void LivesTest::ClosedGameCase(bool serverAnswers) {
    SaveData record;
    record.lives = 3;
    // With the server answering, the device clock is off by days and must not matter.
    const int skew = serverAnswers ? -3 : 0;
    record.lifeCountdownStart = serverAnswers ? Text(At(10, 0)) : Text(DateTime());
    // The stored device start is moved by the same days as the device clock, so the time between
    // them is still 40 minutes. Subtracting a date of one clock from a date of the other would be
    // wrong by three days.
    record.lifeCountdownStartLocal = Text(At(10, 0).AddDays(skew));
    Begin(record);
    SetDevice(At(10, 40).AddDays(skew));
    auto* lives = Spawn();
    if (serverAnswers) AnswerServer(At(10, 40));
    Initiate();

    EXPECT_EQ(Inv::GetLives(), 5);
    // Two lives came back but the count is 1: they are given in one go, not one by one.
    EXPECT_EQ(livesGiven, 1);
    EXPECT_EQ(LifeRepository::usingServerTime(), serverAnswers);
    // Full: the stored start is the moment they became full.
    EXPECT_EQ(Saved().lifeCountdownStart, serverAnswers ? Text(At(10, 40)) : Text(DateTime()));
    EXPECT_EQ(Saved().lifeCountdownStartLocal, Text(At(10, 40).AddDays(skew)));
    EXPECT_EQ(OnDisk().lives, 5);
    // The timer still holds the rest, 2400 - 2 × 900 = 600 seconds, although the stored start has
    // moved to 10:40.
    EXPECT_NEAR(lives->timeSinceCountdownStart, 600.f, 0.1f);
}

TEST_F(LivesTest, CountdownRunsWhileClosedOnDeviceTime) { ClosedGameCase(false); }
TEST_F(LivesTest, CountdownRunsWhileClosedOnServerTime) { ClosedGameCase(true); }

TEST_F(LivesTest, PartialIntervalIsKeptAsTheStoredStart) {
    SaveData record;
    record.lives = 2;
    record.lifeCountdownStartLocal = Text(At(10, 0));
    Begin(record);
    SetDevice(At(10, 20));  // one life and 5 minutes into the next
    auto* lives = Spawn();
    Initiate();
    EXPECT_EQ(Inv::GetLives(), 3);
    // 1200 seconds have passed; one life uses 900 and 300 are left over. The stored start becomes
    // 10:20 minus those 5 minutes, so closing the game again doesn't lose them, and 900 - 300 =
    // 600 seconds remain to wait.
    EXPECT_EQ(Saved().lifeCountdownStartLocal, Text(At(10, 15)));
    EXPECT_NEAR(lives->timeLeft, 600.f, 0.1f);
}

// 4 of 5 lives and a countdown 600 s old.
TEST_F(LivesTest, LosingBelowFullLeavesTheCountdownRunning) {
    SaveData record;
    record.lives = 4;
    record.lifeCountdownStartLocal = Text(At(11, 50));
    Begin(record);
    SetDevice(At(12, 0));
    auto* lives = Spawn();
    Initiate();
    ASSERT_NEAR(lives->timeSinceCountdownStart, 600.f, 0.1f);

    // One life was missing already, so a countdown is running. Restarting it here would take away
    // the 10 minutes the player has waited.
    LifeManager::LoseLife();
    EXPECT_EQ(Inv::GetLives(), 3);
    EXPECT_EQ(OnDisk().lives, 3);
    EXPECT_NEAR(lives->timeSinceCountdownStart, 600.f, 0.1f);
    EXPECT_EQ(Saved().lifeCountdownStartLocal, Text(At(11, 50))) << "the running countdown is not restarted";
    ASSERT_EQ(lossReports.size(), 1u);
    EXPECT_EQ(lossReports[0], std::make_pair(true, false));
    ASSERT_EQ(notifications.size(), 1u);
    // Refilled in 2 × lifeInterval from now (a frame after 12:00).
    EXPECT_NEAR(notifications[0].SecondsSince(At(12, 0)), 2 * GlobalState::lifeInterval, 0.1);

    // 600 + 299 seconds is just short of the 900 needed; the next wait passes it.
    Wait(299);
    EXPECT_EQ(Inv::GetLives(), 3);
    Wait(1.5);
    EXPECT_EQ(Inv::GetLives(), 4);
    EXPECT_EQ(livesGiven, 1);
    EXPECT_LT(lives->timeSinceCountdownStart, 2.f) << "the countdown for the last life starts over";
    // The new start is the old one plus a full interval, 11:50 + 15 minutes, and not the time of
    // the frame that noticed it.
    EXPECT_EQ(Saved().lifeCountdownStartLocal, Text(At(12, 5)));
    EXPECT_EQ(OnDisk().lives, 4);
}

TEST_F(LivesTest, LosingAtFullStartsANewCountdownInServerTime) {
    SaveData record;
    record.lives = 5;
    Begin(record);
    SetDevice(At(9, 0));
    auto* lives = Spawn();
    AnswerServer(At(15, 0));
    Initiate();
    // The 30 seconds show that server time runs on from the reply: the loss is stored as 15:00:30
    // and 9:00:30 without asking the server again.
    Wait(30);

    LifeManager::LoseLife();
    EXPECT_EQ(Inv::GetLives(), 4);
    EXPECT_FLOAT_EQ(lives->timeSinceCountdownStart, 0.f);
    EXPECT_TRUE(requests->sent.size() == 1u) << "the soft query reuses the start-up's reply";
    const SaveData disk = OnDisk();
    EXPECT_EQ(disk.lives, 4);
    EXPECT_EQ(disk.lifeCountdownStart, Text(At(15, 0, 30)));
    EXPECT_EQ(disk.lifeCountdownStartLocal, Text(At(9, 0, 30)));
}

TEST_F(LivesTest, LosingAtFullWithoutTheServerStoresDeviceTimeOnly) {
    SaveData record;
    record.lives = 5;
    Begin(record);
    SetDevice(At(9, 0));
    Spawn();
    Initiate();  // the start-up query never answered
    LifeManager::LoseLife();
    // The loss waits for the start-up's open request instead of sending a second one. When that
    // request fails, the server start stays unset and the countdown is stored on the device clock
    // alone.
    ASSERT_EQ(requests->sent.size(), 1u);
    requests->Fail("Couldn't resolve host name");
    Wait(1);
    EXPECT_FALSE(LifeRepository::usingServerTime());
    EXPECT_EQ(Saved().lifeCountdownStart, Text(DateTime()));
    EXPECT_EQ(Saved().lifeCountdownStartLocal, Text(At(9, 0, 1)));
}

TEST_F(LivesTest, UnsetCountdownFillsTheLives) {
    SaveData record;
    record.lives = 0;
    record.lifeCountdownStart = "";
    record.lifeCountdownStartLocal = "";
    Begin(record);
    Spawn();
    Initiate();
    EXPECT_EQ(Inv::GetLives(), 5);
}

TEST_F(LivesTest, AGameKilledInALevelCostsOneLifeOnce) {
    SaveData record;
    record.lives = 5;
    // A mark still set at load means the last run ended inside a level. Loading charges one life,
    // clears the mark and saves both; if the mark stayed on disk, each start would charge again.
    record.currentlyPlaying = true;
    Begin(record);
    Spawn();
    Initiate();
    EXPECT_EQ(Inv::GetLives(), 4);
    LoadManager::OnGameInitiated().Raise();  // a second load does nothing
    RunFrames(1);
    EXPECT_EQ(Inv::GetLives(), 4);

    // The next run starts from what was saved: no second charge.
    const SaveData disk = OnDisk();
    EXPECT_FALSE(disk.currentlyPlaying);
    EXPECT_EQ(disk.lives, 4);
    Begin(disk);
    EXPECT_FALSE(Inv::IsCurrentlyPlaying());
}

TEST_F(LivesTest, ADeviceClockSetBeforeTheStoredStartCountsFromTheStart) {
    SaveData record;
    record.lives = 3;
    record.lifeCountdownStartLocal = Text(At(12, 0));
    Begin(record);
    SetDevice(At(11, 0));  // an hour before the countdown began
    auto* lives = Spawn();
    Initiate();
    EXPECT_EQ(Inv::GetLives(), 3);
    // The device time since the start is -3600 seconds. Used as it is, it would make the player
    // wait 900 + 3600 = 4500 seconds for one life, so the time passed counts as at least 0.
    EXPECT_GE(lives->timeSinceCountdownStart, 0.f);
    EXPECT_LE(lives->timeLeft, GlobalState::lifeInterval) << "never more than one interval to wait";
    Wait(GlobalState::lifeInterval);
    EXPECT_EQ(Inv::GetLives(), 4);
}

TEST_F(LivesTest, AGameKilledInALevelDuringInfiniteLivesCostsNothingAndIsNotChargedLater) {
    SaveData record;
    record.lives = 5;
    record.currentlyPlaying = true;
    // The period runs from 11:50 to 12:20, so it covers the load at 12:00. The mark must still be
    // cleared and saved, or a start after the period would charge for this old level.
    record.infiniteLivesCountdownStartLocal = Text(At(11, 50));
    record.infiniteLivesInterval = 30 * 60;
    Begin(record);
    SetDevice(At(12, 0));
    Spawn();
    Initiate();
    EXPECT_EQ(Inv::GetLives(), 5);
    EXPECT_FALSE(Inv::IsCurrentlyPlaying());
    const SaveData disk = OnDisk();
    EXPECT_FALSE(disk.currentlyPlaying) << "the cleared mark is saved though no life was lost";
    EXPECT_EQ(disk.lives, 5);
}

TEST_F(LivesTest, InfiniteLivesIgnoreLossesButReportThem) {
    SaveData record;
    record.lives = 5;
    record.infiniteLivesCountdownStartLocal = Text(At(11, 50));
    record.infiniteLivesInterval = 30 * 60;
    Begin(record);
    SetDevice(At(12, 0));
    auto* lives = Spawn();
    Initiate();
    ASSERT_FALSE(infiniteReports.empty());
    EXPECT_TRUE(infiniteReports.back());
    // During an infinite period timeLeft shows what remains of it, 30 - 10 = 20 minutes, and not
    // the wait for the next life.
    EXPECT_NEAR(lives->timeLeft, 20 * 60.f, 0.1f);

    LifeManager::LoseLife();
    EXPECT_EQ(Inv::GetLives(), 5);
    ASSERT_EQ(lossReports.size(), 1u);
    // The second value tells listeners that the loss fell in an infinite period; for an ordinary
    // loss it is false. With no life missing there is no refill to notify about.
    EXPECT_EQ(lossReports[0], std::make_pair(true, true));
    EXPECT_TRUE(notifications.empty());
    EXPECT_TRUE(LifeManager::HasLives());
}

TEST_F(LivesTest, InfiniteLivesGrantExtendsTheRunningPeriod) {
    SaveData record;
    record.lives = 5;
    record.infiniteLivesCountdownStartLocal = Text(At(11, 50));
    record.infiniteLivesInterval = 30 * 60;  // 20 minutes left at 12:00
    Begin(record);
    SetDevice(At(12, 0));
    auto* lives = Spawn();
    Initiate();

    // The grant isn't applied until the open request is settled. Then the period starts anew at
    // the current time on both clocks, and what was left is added to the new length.
    LifeManager::SetInfiniteLives(minutes(30));
    ASSERT_EQ(requests->sent.size(), 1u);  // waits for the start-up's request
    requests->AnswerDate(Text(At(18, 0)));
    RunFrames(1);
    // 20 minutes left (less the two frames since 12:00) plus 30.
    EXPECT_NEAR(std::chrono::duration<double>(Inv::GetInfiniteLivesInterval()).count(), 50 * 60.0, 0.1);
    EXPECT_EQ(Inv::GetInfiniteLivesCountdownStart(), At(18, 0));
    // Only the text up to the minute is compared, since a few frames have passed since 12:00.
    EXPECT_EQ(Text(Inv::GetInfiniteLivesCountdownStartLocal()).substr(0, 16), "2024-01-01T12:00");
    EXPECT_NEAR(OnDisk().infiniteLivesInterval, 50 * 60, 1);
    EXPECT_NEAR(lives->timeLeft, 50 * 60.f, 1.f);
    EXPECT_TRUE(infiniteReports.back());
}

TEST_F(LivesTest, InfinitePeriodEndsAndTheIconSwitchesBack) {
    SaveData record;
    record.lives = 5;
    Begin(record);
    SetDevice(At(12, 0));
    auto* lives = Spawn();
    Initiate();
    LifeManager::SetInfiniteLives(minutes(10));
    // Without a reply the period still starts, with a device start only.
    requests->Fail("offline");
    RunFrames(1);
    ASSERT_TRUE(LifeManager::HasLives());
    EXPECT_EQ(Saved().infiniteLivesCountdownStart, Text(DateTime()));

    // Earlier reports are dropped, so the ones checked below come from the time the period runs
    // out.
    infiniteReports.clear();
    Wait(10 * 60 + 1);
    EXPECT_FALSE(infiniteReports.empty());
    EXPECT_FALSE(infiniteReports.back());
    EXPECT_TRUE(Inv::GetInfiniteLivesCountdownStartLocal().IsUnset());
    EXPECT_EQ(Inv::GetInfiniteLivesInterval(), seconds(0));
    EXPECT_FLOAT_EQ(lives->timeLeft, 0.f);
    // A loss counts again once the period is over.
    LifeManager::LoseLife();
    EXPECT_EQ(Inv::GetLives(), 4);
}

TEST_F(LivesTest, AnExpiredPeriodIsClearedAndSavedAtLoad) {
    SaveData record;
    record.lives = 5;
    record.infiniteLivesCountdownStartLocal = Text(At(8, 0));
    // The hour that began at 8:00 ended at 9:00, well before the load at 12:00.
    record.infiniteLivesInterval = 60 * 60;
    Begin(record);
    SetDevice(At(12, 0));
    Spawn();
    Initiate();
    // Having no report at all is as good as a last report of false; what must not happen is an
    // announced period.
    EXPECT_TRUE(infiniteReports.empty() || !infiniteReports.back());
    EXPECT_EQ(OnDisk().infiniteLivesCountdownStartLocal, Text(DateTime()));
}

// A period bought while the endpoint was down has only a device start. It
// must survive a later run in which the endpoint answers and the life
// countdown has a server start.
TEST_F(LivesTest, PeriodBoughtOfflineSurvivesWhenTheServerIsBack) {
    SaveData record;
    record.lives = 5;
    // This start makes the inventory ask for the period's server start, which is unset here. The
    // period must be recognised by its device start all the same, with 20 of its 30 minutes left
    // at 12:00.
    record.lifeCountdownStart = Text(At(6, 0));
    record.lifeCountdownStartLocal = Text(At(6, 0));
    record.infiniteLivesCountdownStart = Text(DateTime());
    record.infiniteLivesCountdownStartLocal = Text(At(11, 50));
    record.infiniteLivesInterval = 30 * 60;
    Begin(record);
    SetDevice(At(12, 0));
    auto* lives = Spawn();
    AnswerServer(At(12, 0));
    Initiate();
    EXPECT_TRUE(LifeRepository::usingServerTime());
    EXPECT_TRUE(infiniteReports.back());
    EXPECT_NEAR(lives->timeLeft, 20 * 60.f, 0.1f);
    LifeManager::LoseLife();
    EXPECT_EQ(Inv::GetLives(), 5);
}

TEST_F(LivesTest, ALaterLivesManagerRemovesItself) {
    SaveData record;
    Begin(record);
    auto* first = Spawn();
    RunFrames(1);
    auto* second = Create("Lives again")->AddComponent<LifeManager>();
    // The second manager's object is already marked destroyed when AddComponent returns, and
    // instance still points to the first, so two managers never count the same lives.
    EXPECT_TRUE(second->gameObject()->IsDestroyed());
    EXPECT_FALSE(first->gameObject()->IsDestroyed());
    RunFrames(1);
    EXPECT_EQ(LifeManager::instance, first);
}

}  // namespace
}  // namespace morvessa
