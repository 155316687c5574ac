// Every shipped early level must be beatable by the built-in bot with a new
// player's habilities, in at least two of the seeds 1, 2 and 3: a level that
// fails here is too hard (or broken) for someone who has just started.

#include <gtest/gtest.h>

#include "app/SimRunner.h"

using namespace morvessa;

namespace {

// Wins of the seeds 1, 2 and 3; `lines` gets each run's result.
int WinsOfThreeSeeds(int level, std::string& lines) {
    int wins = 0;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SimOptions options;
        options.level = level;
        options.seed = seed;
        SimResult result = RunSimulation(options);
        if (result.result == "won") ++wins;
        lines += result.ToJson() + "\n";
    }
    return wins;
}

}  // namespace

// Each simulation runs in an app of its own, on a new player's record.
class LevelsWinnableTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelsWinnableTest, TheGreedyBotWinsWithANewPlayersHabilities) {
    std::string lines;
    EXPECT_GE(WinsOfThreeSeeds(GetParam(), lines), 2) << lines;
}

INSTANTIATE_TEST_SUITE_P(EarlyLevels, LevelsWinnableTest, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

// Past the first world the levels get harder, but none may be out of reach
// of a new player's habilities: every tenth is won in one of the three
// seeds at least (the whole sweep is `morvessa-levels sweep`, see
// docs/difficulty.md).
class LaterLevelsWinnableTest : public ::testing::TestWithParam<int> {};

TEST_P(LaterLevelsWinnableTest, TheGreedyBotWinsInOneOfThreeSeeds) {
    std::string lines;
    EXPECT_GE(WinsOfThreeSeeds(GetParam(), lines), 1) << lines;
}

INSTANTIATE_TEST_SUITE_P(EveryTenthLevel, LaterLevelsWinnableTest, ::testing::Range(20, 131, 10),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });
