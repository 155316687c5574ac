// Every shipped early level must be beatable by the built-in bot with a new
// player's habilities, in at least two of the seeds 1, 2 and 3: a level that
// fails here is too hard (or broken) for someone who has just started.

#include <gtest/gtest.h>

#include "app/SimRunner.h"

using namespace morvessa;

// Each simulation runs in an app of its own, on a new player's record.
class LevelsWinnableTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelsWinnableTest, TheGreedyBotWinsWithANewPlayersHabilities) {
    int wins = 0;
    std::string lines;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SimOptions options;
        options.level = GetParam();
        options.seed = seed;
        SimResult result = RunSimulation(options);
        if (result.result == "won") ++wins;
        lines += result.ToJson() + "\n";
    }
    EXPECT_GE(wins, 2) << lines;
}

INSTANTIATE_TEST_SUITE_P(EarlyLevels, LevelsWinnableTest, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });
