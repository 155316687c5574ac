// The bot uses what a player would: a lit turbo button, and the consumables
// the run is given; the sim reads the counts of consumables from its flag.

#include <gtest/gtest.h>

#include "app/SimRunner.h"

using namespace morvessa;

TEST(SimConsumablesTest, ParsesNamesAndCounts) {
    struct Case {
        const char* text;
        bool ok;
        std::size_t entries;
    };
    // Empty text is valid and gives no entries, while a count of zero is valid and still gives
    // one. A missing count, an unknown name, a negative count or characters after the number
    // refuse the text.
    const Case cases[] = {
        {"", true, 0},           {"BOMB=2,AIM=1", true, 2}, {"STOP_TIME=0", true, 1}, {"BOMB", false, 0},
        {"LASER=1", false, 0},   {"BOMB=-1", false, 0},     {"BOMB=2x", false, 0},    {"RAINBOW=", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto parsed = ParseConsumableCounts(c.text, error);
        EXPECT_EQ(parsed.has_value(), c.ok);
        if (parsed) EXPECT_EQ(parsed->size(), c.entries);
        else EXPECT_FALSE(error.empty());
    }
    std::string error;
    auto parsed = ParseConsumableCounts("BOMB=2,RAINBOW=3", error);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->at(ConsumableType::BOMB), 2);
    EXPECT_EQ(parsed->at(ConsumableType::RAINBOW), 3);
}

TEST(SimPowersTest, TheBotPlacesTheBombsItIsGivenAndNoMore) {
    SimOptions options;
    options.level = 2;
    options.seed = 1;
    // The run without bombs is the baseline. The second run reuses the same options with only the
    // bombs added, so level and seed cannot explain a difference in horns.
    SimResult without = RunSimulation(options);
    EXPECT_EQ(without.consumablesUsed, 0);
    options.consumables[ConsumableType::BOMB] = 2;
    SimResult with = RunSimulation(options);
    EXPECT_EQ(with.result, "won");
    // At least one bomb shows that the bot uses them at all; at most two shows that it stops at
    // the count it was given.
    EXPECT_GE(with.consumablesUsed, 1);
    EXPECT_LE(with.consumablesUsed, 2);
    // A bomb does the work of horns.
    EXPECT_LT(with.hornsFired, without.hornsFired);
}

TEST(SimPowersTest, TheBotPressesTheTurboOfTheTurboLevelWhenItLights) {
    // Presses are summed over three seeds and a single one is enough, so a seed whose run never
    // presses the turbo does not fail the test.
    int used = 0;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SimOptions options;
        options.level = 5;
        options.seed = seed;
        SimResult result = RunSimulation(options);
        used += result.turbosUsed;
        EXPECT_EQ(result.consumablesUsed, 0);
    }
    EXPECT_GE(used, 1);
}
