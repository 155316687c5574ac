/*
 * Pins down the numbers that turn a power's level into its effect in play. Most getters take a
 * level and a battle mode, and the first tests pass both so that they need no player data. The
 * fixture tests leave them out, so the level comes from InventoryModel and the mode from
 * GlobalState::levelID. The last tests cover the same values as text for the info panel, where the
 * decimal separator depends on the device.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GlobalState.h"
#include "core/GlobalStateScope.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "persistence/SaveData.h"
#include "meta/HabilityProvider.h"
#include "play/powers/HabilityStatsProvider.h"

namespace morvessa {
namespace {

using S = HabilityStatsProvider;
constexpr BattleMode STORY = BattleMode::STORY;
constexpr BattleMode INF = BattleMode::INFINITE;

// The step is the whole range divided by the power's highest level: 1.0 over 10 levels is 0.1, 20
// over 10 is 2, and 8 over 5 is 1.6.
TEST(HabilityStats, StepDividesByTheCatalogueMaximum) {
    EXPECT_FLOAT_EQ(S::GetStep(1.0f, HabilityType::VELOCITY), 0.1f);
    EXPECT_FLOAT_EQ(S::GetStep(20.0f, HabilityType::GHOST_HORN), 2.0f);
    EXPECT_FLOAT_EQ(S::GetStep(8.0f, HabilityType::BLACK_HORN), 1.6f);
}

// Each value is a base plus a fixed step per level, equal in both modes: bounces are the level
// itself, lines are level + 1, and length is 5 + 2 x level, so level 3 gives 11.
TEST(HabilityStats, ShotImprovementsByLevel) {
    const int bounces[] = {0, 1, 2, 3};
    const int lines[] = {1, 2, 3, 4};
    const float lengths[] = {5, 7, 9, 11};
    for (int lv = 0; lv <= 3; ++lv) {
        for (BattleMode mode : {STORY, INF}) {
            EXPECT_EQ(S::GetBounceTimes(HornType::NORMAL, lv, mode), bounces[lv]);
            // A black horn bounces once whatever the level, even at level 0, where a normal horn
            // does not bounce.
            EXPECT_EQ(S::GetBounceTimes(HornType::BLACK, lv, mode), 1);
            EXPECT_EQ(S::GetAimLines(lv, mode), lines[lv]);
            EXPECT_FLOAT_EQ(S::GetAimLength(lv, mode), lengths[lv]);
        }
    }
}

TEST(HabilityStats, ReloadSpeedFromPointTwoToOnePointTwo) {
    for (int lv = 0; lv <= 10; ++lv) {
        // The expected value is computed in double and the result is a float, hence a tolerance
        // instead of an exact comparison.
        EXPECT_NEAR(S::GetVelocity(lv, STORY), 0.2 + 0.1 * lv, 1e-6) << lv;
        EXPECT_FLOAT_EQ(S::GetVelocity(lv, STORY), S::GetVelocity(lv, INF));
    }
}

TEST(HabilityStats, HornPercentsFollowLevelsOnlyInTrials) {
    // Level 0 gives nothing; from level 1 the percent is 5 + 2 x level, so level 1 gives 7 and
    // level 10 gives 25.
    const int ghost[] = {0, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25};
    for (int lv = 0; lv <= 10; ++lv) {
        EXPECT_EQ(S::GetGhostHornPercent(lv, INF), ghost[lv]) << lv;
        EXPECT_EQ(S::GetGhostHornPercent(lv, STORY), 7);
    }
    // Level 0 is a case of its own and gives 0, without the + 2. Level 3, for example, is 4.8,
    // rounded to 5, plus 2, which makes 7.
    const int special[] = {0, 4, 5, 7, 8, 10};  // round-half-even of 1.6 x level, + 2
    for (int lv = 0; lv <= 5; ++lv) {
        EXPECT_EQ(S::GetRainbowHornPercent(lv, INF), special[lv]) << lv;
        EXPECT_EQ(S::GetBlackHornPercent(lv, INF), special[lv]) << lv;
        EXPECT_EQ(S::GetMultipleHornPercent(lv, INF), special[lv]) << lv;
        EXPECT_EQ(S::GetBombHornPercent(lv, INF), special[lv]) << lv;
        // Story ignores the level altogether, so even a power at level 0 has its fixed percent.
        EXPECT_EQ(S::GetRainbowHornPercent(lv, STORY), 3);
        EXPECT_EQ(S::GetBombHornPercent(lv, STORY), 3);
    }
}

// In trials each turbo grows in a straight line: width 0.25 + 0.5 x level, strikes 5 + 5 x level,
// wave 4 + 2 x level. The fixed story values equal trial level 2 for the laser and level 1 for the
// other two.
TEST(HabilityStats, TurbosAreFixedInStoryAndScaleInTrials) {
    const float width[] = {0.25f, 0.75f, 1.25f, 1.75f};
    const int strikes[] = {5, 10, 15, 20};
    const float wave[] = {4, 6, 8, 10};
    for (int lv = 0; lv <= 3; ++lv) {
        EXPECT_FLOAT_EQ(S::GetLaserWidth(lv, INF), width[lv]);
        EXPECT_EQ(S::GetLightningEmissions(lv, INF), strikes[lv]);
        EXPECT_FLOAT_EQ(S::GetDebacleSize(lv, INF), wave[lv]);
        EXPECT_FLOAT_EQ(S::GetLaserWidth(lv, STORY), 1.25f);
        EXPECT_EQ(S::GetLightningEmissions(lv, STORY), 10);
        EXPECT_FLOAT_EQ(S::GetDebacleSize(lv, STORY), 6.0f);
    }
}

TEST(HabilityStats, ConsumableValuesAreConstant) {
    for (BattleMode mode : {STORY, INF}) {
        EXPECT_FLOAT_EQ(S::GetBombRadius(3, mode), 1.0f);
        EXPECT_FLOAT_EQ(S::GetClockTime(3, mode), 15.0f);
        EXPECT_EQ(S::GetExtraAim(3, mode), 2);
        EXPECT_FLOAT_EQ(S::GetExtraLength(3, mode), 10.0f);
        EXPECT_EQ(S::GetExtraRainbowValue(3, mode), 1);
    }
    EXPECT_FLOAT_EQ(S::GetExperienceMultiplier(), 1.0f);
}

// Absent level and mode: the player's own hability and the level being played.
class HabilityStatsFromInventory : public ::testing::Test {
protected:
    // The record names powers by their id, and a power it leaves out counts as level 0, as the
    // VELOCITY check below relies on.
    void SetUp() override {
        SaveData record;
        record.habilities = {{"AIM", 2}, {"BOUNCE", 3}, {"LASER", 3}, {"BLACK_HORN", 5}};
        InventoryModel::LoadFrom(record);
    }
    GameServices services;
    // The level ID is static, so a value set by one test could outlive it; each test therefore has
    // its own scope.
    testsupport::GlobalStateScope globals;
};

TEST_F(HabilityStatsFromInventory, ReadsThePlayersLevels) {
    EXPECT_FLOAT_EQ(S::GetAimLength(), 9.0f);
    EXPECT_EQ(S::GetAimLines(), 4);
    EXPECT_EQ(S::GetBounceTimes(HornType::NORMAL), 3);
    EXPECT_FLOAT_EQ(S::GetVelocity(), 0.2f);  // VELOCITY missing from the record: level 0
}

TEST_F(HabilityStatsFromInventory, ModeComesFromTheLevelBeingPlayed) {
    // A positive ID means story and a negative one a trial. With LASER at 3 and BLACK_HORN at 5,
    // the same getters move from the fixed 1.25 and 3 to the scaled 1.75 and 10.
    GlobalState::levelID = 12;
    EXPECT_EQ(S::CurrentMode(), STORY);
    EXPECT_FLOAT_EQ(S::GetLaserWidth(), 1.25f);
    EXPECT_EQ(S::GetBlackHornPercent(), 3);
    GlobalState::levelID = -2;
    EXPECT_EQ(S::CurrentMode(), INF);
    EXPECT_FLOAT_EQ(S::GetLaserWidth(), 1.75f);
    EXPECT_EQ(S::GetBlackHornPercent(), 10);
}

TEST_F(HabilityStatsFromInventory, NewPlayerValues) {
    // Loading an empty record replaces the levels from SetUp; if they were merged, AIM would still
    // be 2 and the length 9.
    InventoryModel::LoadFrom(SaveData());
    EXPECT_FLOAT_EQ(S::GetAimLength(), 5.0f);
    EXPECT_EQ(S::GetAimLines(), 1);
    EXPECT_EQ(S::GetBounceTimes(HornType::NORMAL), 0);
    EXPECT_EQ(S::GetBounceTimes(HornType::BLACK), 1);
    EXPECT_FLOAT_EQ(S::GetVelocity(), 0.2f);
}

// Reload speed is shown as a percentage, so 0.2 a second reads "20" and 1.2 reads "120"; the other
// powers show their value as it is.
TEST(HabilityStatsValue, InfoPanelTexts) {
    struct Row {
        HabilityType type;
        int level;
        const char* text;
    };
    const Row rows[] = {
        {HabilityType::AIM, 0, "5"},           {HabilityType::AIM, 3, "11"},
        {HabilityType::BOUNCE, 2, "2"},        {HabilityType::VELOCITY, 0, "20"},
        {HabilityType::VELOCITY, 1, "30"},     {HabilityType::VELOCITY, 10, "120"},
        {HabilityType::GHOST_HORN, 10, "25"},  {HabilityType::RAINBOW_HORN, 3, "7"},
        {HabilityType::BOMB_HORN, 0, "0"},     {HabilityType::LASER, 1, "0.75"},
        {HabilityType::LASER, 2, "1.25"},      {HabilityType::LIGHTNING, 3, "20"},
        {HabilityType::DEBACLE, 2, "8"},       {HabilityType::BOMB, 4, "1"},
        {HabilityType::STOP_TIME, 1, "15"},    {HabilityType::AIM_EXTRA, 1, "2"},
        {HabilityType::RAINBOW_EXTRA, 1, "1"},
    };
    testsupport::GlobalStateScope globals;
    GlobalState::levelID = 5;  // a story level: the panel still shows trial values
    for (const auto& row : rows) {
        const TalvenHability h = HabilityProvider::CreateHability(row.type);
        std::string expected = row.text;  // decimals in the device's format
        // The rows are written with a point, which is swapped for the device's own separator so
        // that the test holds on any device.
        for (char& c : expected)
            if (c == '.') c = S::DeviceDecimalPoint();
        EXPECT_EQ(S::GetValue(h, row.level), expected) << h.id << " level " << row.level;
    }
}

// A whole number loses its separator as well as its zeros, so 7.0 reads "7".
TEST(HabilityStatsValue, DecimalsDropTrailingZeros) {
    EXPECT_EQ(S::FormatDecimal(7.0f, '.'), "7");
    EXPECT_EQ(S::FormatDecimal(1.25f, '.'), "1.25");
    EXPECT_EQ(S::FormatDecimal(0.25f, '.'), "0.25");
}

// Devices that write decimal commas read the laser width as "1,25".
TEST(HabilityStatsValue, DecimalsUseTheDeviceSeparator) {
    const struct {
        float value;
        char point;
        const char* text;
    } rows[] = {{1.25f, ',', "1,25"}, {0.75f, ',', "0,75"}, {8.0f, ',', "8"}, {1.75f, '.', "1.75"}};
    for (const auto& row : rows) EXPECT_EQ(S::FormatDecimal(row.value, row.point), row.text);
    // Leaving out the separator must give the same text as passing the device's own.
    EXPECT_EQ(S::FormatDecimal(1.25f), S::FormatDecimal(1.25f, S::DeviceDecimalPoint()));
}

}  // namespace
}  // namespace morvessa
