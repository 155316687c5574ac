// The life countdown on the main screen must not be fooled by a device clock
// set back: neither the refill nor an infinite-lives period may stretch.

#include <gtest/gtest.h>

#include "core/GlobalState.h"
#include "meta/InventoryModel.h"
#include "meta/LifeManager.h"
#include "meta/LifeRepository.h"
#include "meta/LivesTestSupport.h"
#include "persistence/SaveData.h"

namespace morvessa {
namespace {

using livestest::At;
using livestest::Text;

class InfiniteLivesClockTest : public livestest::LivesFixture {};

struct ClockCase {
    const char* name;
    int startHour, startMinute;  // when the 30-minute period began
    int nowHour, nowMinute;      // the device clock at start-up
    float expectedLeft;          // seconds
};

class InfiniteLivesClockCases : public livestest::LivesFixture,
                                public ::testing::WithParamInterface<ClockCase> {};

TEST_P(InfiniteLivesClockCases, ThePeriodNeverLastsLongerThanItWasBought) {
    const ClockCase& c = GetParam();
    {
        SaveData record;
        record.lives = 5;
        record.infiniteLivesCountdownStartLocal = Text(At(c.startHour, c.startMinute));
        record.infiniteLivesInterval = 30 * 60;
        Begin(record);
        SetDevice(At(c.nowHour, c.nowMinute));
        LifeManager* lives = Spawn();
        Initiate();
        ASSERT_TRUE(LifeManager::HasLives());
        EXPECT_NEAR(lives->timeLeft, c.expectedLeft, 1.f);
        EXPECT_LE(lives->timeLeft, 30 * 60.f);
        // And it ends on time, measured by the real clock from here.
        Wait(c.expectedLeft + 1.f);
        EXPECT_TRUE(InventoryModel::GetInfiniteLivesCountdownStartLocal().IsUnset());
        EXPECT_FLOAT_EQ(lives->timeLeft, 0.f);
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, InfiniteLivesClockCases,
                         ::testing::Values(ClockCase{"set_back_ten_hours", 12, 0, 2, 0, 30 * 60.f},
                                           ClockCase{"set_back_one_minute", 12, 0, 11, 59, 30 * 60.f},
                                           ClockCase{"honest_ten_minutes_in", 12, 0, 12, 10, 20 * 60.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A grant on top of a period whose start lies in the device's future adds
// to the whole period, not to a stretched one.
TEST_F(InfiniteLivesClockTest, AGrantAfterTheClockWentBackAddsToThePeriodAsBought) {
    SaveData record;
    record.lives = 5;
    record.infiniteLivesCountdownStartLocal = Text(At(12, 0));
    record.infiniteLivesInterval = 30 * 60;
    Begin(record);
    SetDevice(At(2, 0));
    LifeManager* lives = Spawn();
    Initiate();
    LifeManager::SetInfiniteLives(std::chrono::minutes(30));
    requests->Fail("offline");
    RunFrames(1);
    EXPECT_NEAR(std::chrono::duration<double>(InventoryModel::GetInfiniteLivesInterval()).count(), 60 * 60.0, 1.0);
    EXPECT_NEAR(lives->timeLeft, 60 * 60.f, 1.f);
}

}  // namespace
}  // namespace morvessa
