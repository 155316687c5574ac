// The levels report: its CSV as a tuner reads it, plays that repeat with
// their seeds, and the economy that decides what the player brings to a level.

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "app/LevelsReport.h"
#include "app/LevelsReportEconomy.h"
#include "app/RunProgram.h"
#include "meta/HabilityProvider.h"
#include "util/EnumNames.h"

using namespace morvessa;
using namespace morvessa::testing;

namespace {

// Splits at every comma and gives quotes no special meaning. An empty cell between commas is kept
// but one at the very end is not: "1,,3" has three cells, "1,2," has two.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream stream(line);
    for (std::string cell; std::getline(stream, cell, ',');) cells.push_back(cell);
    return cells;
}

// A file that cannot be opened gives no rows, which the row count check in the test then reports.
std::vector<std::vector<std::string>> ReadCsv(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(Cells(line));
    return rows;
}

int HabilityLevels(const EconomyStep& step) {
    return std::accumulate(step.habilities.begin(), step.habilities.end(), 0,
                           [](int sum, const auto& entry) { return sum + entry.second; });
}

// Returns a reference into the given vector, so the vector must outlive its use. An unknown level
// throws, which fails the test instead of comparing with an empty step.
const EconomyStep& StepOf(const std::vector<EconomyStep>& steps, std::int32_t id) {
    for (const EconomyStep& step : steps)
        if (step.id == id) return step;
    throw std::out_of_range("no step for level " + std::to_string(id));
}

// Two levels, two seeds and two bots make the 8 plays the test looks for in the output. With three
// jobs, the repeat also shows that sharing out the work does not change the rows.
ProgramRun Report(const std::filesystem::path& out) {
    return RunMorvessa({"levels-report", "--levels", "1-2", "--seeds", "2", "--jobs", "3", "--out", out.string()});
}

}  // namespace

TEST(LevelsReportTest, TheCsvHasItsColumnsARowPerLevelAndBotAndTheSameSeedsGiveTheSameRows) {
    ScratchFolder first("levels-report-a"), second("levels-report-b");
    const ProgramRun a = Report(first.path);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    const ProgramRun b = Report(second.path);
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_TRUE(std::filesystem::file_size(first.path / "difficulty.png") > 0);
    EXPECT_NE(a.out.find("levels-report: 2 levels, 8 plays in "), std::string::npos) << a.out;

    const auto rows = ReadCsv(first.path / "levels.csv");
    ASSERT_EQ(rows.size(), 5u);  // the header, two levels by two bots
    std::vector<std::string> header = {"level", "name",  "world", "bot",  "plays",    "wins",    "win_rate",
                                       "horns_used", "max_horns", "game_seconds", "stars", "gold", "diamonds"};
    // The habilities follow the 13 fixed columns in the shop's order, so the one at index h is
    // read from cell 13 + h below.
    for (HabilityType type : HabilityProvider::shopOrdering) header.push_back(ToString(type));
    EXPECT_EQ(rows[0], header);
    EXPECT_EQ(rows[0], LevelsCsvColumns());

    // Level by level, the greedy bot first; every row holds both seeds and
    // the habilities the economy gives on reaching the level.
    const std::vector<EconomyStep> steps = SimulateEconomy(GameEconomyInputs(""));
    const std::pair<const char*, const char*> order[] = {{"1", "greedy"}, {"1", "casual"}, {"2", "greedy"}, {"2", "casual"}};
    for (std::size_t r = 0; r < std::size(order); ++r) {
        const auto& row = rows[r + 1];
        ASSERT_EQ(row.size(), header.size());
        EXPECT_EQ(row[0], order[r].first);
        EXPECT_EQ(row[2], "W1_HILLS");
        EXPECT_EQ(row[3], order[r].second);
        EXPECT_EQ(row[4], "2");
        // Wins are a count out of the two plays, not a rate, so they can be at most 2.
        EXPECT_LE(std::stoi(row[5]), 2);
        EXPECT_GT(std::stod(row[7]), 0.0) << "no horn fired in " << row[0] << " by " << row[3];
        // Both numbers are read back from text, so the comparison allows a tiny rounding
        // difference when every horn was used.
        EXPECT_LE(std::stod(row[7]), std::stod(row[8]) + 1e-9);
        const EconomyStep& step = StepOf(steps, std::stoi(row[0]));
        for (std::size_t h = 0; h < HabilityProvider::shopOrdering.size(); ++h) {
            // A hability the player does not own has no entry in the step, but its column must
            // still be there and hold 0.
            auto it = step.habilities.find(HabilityProvider::shopOrdering[h]);
            EXPECT_EQ(std::stoi(row[13 + h]), it == step.habilities.end() ? 0 : it->second) << header[13 + h];
        }
    }
    EXPECT_EQ(rows, ReadCsv(second.path / "levels.csv"));
}

// A player reaching a later level has earned and spent more than one at the
// first; more income never leaves them with less, and the habilities owned
// never shrink along the way.
TEST(LevelsReportTest, TheEconomyGrowsTheHabilitiesFromTheGamesOwnRewards) {
    const EconomyInputs inputs = GameEconomyInputs("");
    // Level 130 is looked up further down, so the game must have at least that many levels.
    ASSERT_GE(inputs.levels.size(), 130u);
    ASSERT_FALSE(inputs.exchanges.empty());
    ASSERT_EQ(inputs.levels.front().id, 1);
    const std::vector<EconomyStep> steps = SimulateEconomy(inputs);
    ASSERT_EQ(steps.size(), inputs.levels.size() + 1);
    EXPECT_EQ(steps, SimulateEconomy(inputs)) << "the economy must not depend on anything but its inputs";

    const int atFirst = HabilityLevels(steps.front());
    EXPECT_GT(HabilityLevels(StepOf(steps, 130)), atFirst);
    for (std::size_t i = 1; i < steps.size(); ++i) {
        for (const auto& [type, level] : steps[i - 1].habilities) {
            auto it = steps[i].habilities.find(type);
            ASSERT_NE(it, steps[i].habilities.end()) << ToString(type) << " lost before level " << steps[i].id;
            EXPECT_GE(it->second, level);
        }
        // Nothing may be bought on credit: whatever was spent on the way, neither currency may
        // fall below zero.
        EXPECT_GE(steps[i].balance.gold, 0);
        EXPECT_GE(steps[i].balance.diamonds, 0);
    }

    EconomyInputs richer = inputs;
    // Adding a reward to itself doubles it, so 50 gold becomes 100. Only the copy is changed; the
    // original inputs are still needed for the comparison.
    for (EconomyLevel& level : richer.levels) level.reward.Add(level.reward);
    const std::vector<EconomyStep> richerSteps = SimulateEconomy(richer);
    bool more = false;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Being equal is allowed at any single level, since extra income may not yet be enough for
        // the next purchase. `more` then asks for a real gain at least once.
        EXPECT_GE(HabilityLevels(richerSteps[i]), HabilityLevels(steps[i])) << "level " << steps[i].id;
        more = more || HabilityLevels(richerSteps[i]) > HabilityLevels(steps[i]);
    }
    EXPECT_TRUE(more) << "doubled rewards bought nothing more";

    // The day's missions pay too: without them nothing comes sooner.
    EconomyInputs noMissions = inputs;
    // One level more per day than the game has, so that no day of play is ever filled: 130 levels
    // would give 131.
    noMissions.levelsPerDay = static_cast<int>(inputs.levels.size()) + 1;
    const std::vector<EconomyStep> poorerSteps = SimulateEconomy(noMissions);
    int sooner = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_LE(HabilityLevels(poorerSteps[i]), HabilityLevels(steps[i])) << "level " << steps[i].id;
        // Adds up how far the player without missions lags behind at each level. One level of lag
        // anywhere is enough for the final check.
        sooner += HabilityLevels(steps[i]) - HabilityLevels(poorerSteps[i]);
    }
    EXPECT_GT(sooner, 0) << "the day's missions pay nothing";
}

// Diamonds for gold at the least gold: bigger offers when they are cheaper
// per diamond, and more diamonds for the same gold.
TEST(LevelsReportTest, GoldIsChangedIntoDiamondsAtTheLeastCost) {
    const std::vector<GoldExchange> offers = {{100, 1}, {450, 5}, {850, 10}};
    struct Case {
        std::int32_t wanted;
        std::int64_t gold, diamonds;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 100, 1}, Case{4, 400, 4}, Case{5, 450, 5}, Case{6, 550, 6},
                          Case{9, 850, 10}, Case{10, 850, 10}, Case{16, 1400, 16}}) {
        // For 6 diamonds the best is 450 + 100 = 550 gold. For 9, the five-pack and four singles
        // cost 850, the same as the ten-pack, so the tie goes to the 10 diamonds. For 16 it is 850
        // + 450 + 100 = 1400.
        const ExchangePlan plan = PlanExchanges(offers, c.wanted);
        EXPECT_EQ(plan.gold, c.gold) << c.wanted << " diamonds";
        EXPECT_EQ(plan.diamonds, c.diamonds) << c.wanted << " diamonds";
    }
    // Without offers no diamonds can be had, and a gold cost of -1 says so; 0 would mean that
    // nothing needs to be paid.
    EXPECT_EQ(PlanExchanges({}, 3).gold, -1);
}

namespace {

// A report of story levels 1..n, each won `greedy` and `casual` times of 10.
std::vector<LevelsReportRow> WinsReport(const std::vector<std::pair<int, int>>& wins, int firstLevel = 1) {
    std::vector<LevelsReportRow> rows;
    int level = firstLevel;
    for (auto [greedy, casual] : wins) {
        // Two rows per level, greedy before casual. Only the level, bot, plays and wins are set;
        // the other fields keep their defaults.
        for (auto [bot, won] : {std::pair{"greedy", greedy}, std::pair{"casual", casual}}) {
            LevelsReportRow row;
            row.level = level;
            row.bot = bot;
            row.plays = 10;
            row.wins = won;
            rows.push_back(row);
        }
        ++level;
    }
    return rows;
}

}  // namespace

TEST(LevelsReportTest, TheDifficultyCheckNamesEachMissedTargetAndItsLevel) {
    struct Case {
        const char* what;
        std::vector<LevelsReportRow> rows;
        std::vector<std::string> misses;  // the start of each line, in order
    };
    // The first level number decides which targets apply. Casual winning 6 of 10 is a miss among
    // the early levels but not from level 50, where only greedy's 6 is named. From 60 the casual
    // wins are 3, 1, 3: level 61 is too hard but only 2 below its neighbours, so it is not also
    // called a spike. From 30, level 31 is 4 below both and is named, while level 33 is 3 below
    // and passes.
    const Case cases[] = {
        {"early levels at 8 of 10 pass", WinsReport({{10, 8}, {9, 9}, {10, 8}}), {}},
        {"an early level at 7", WinsReport({{10, 9}, {10, 7}, {10, 9}}), {"level 2: casual wins 7/10, fewer than 8"}},
        {"greedy below 7 anywhere", WinsReport({{6, 6}, {7, 6}, {9, 6}}, 50), {"level 50: greedy wins 6/10"}},
        {"casual below 2", WinsReport({{9, 3}, {9, 1}, {9, 3}}, 60), {"level 61: casual wins 1/10, fewer than 2"}},
        {"late levels inside 3-6 pass", WinsReport({{9, 3}, {9, 6}, {9, 4}}, 100), {}},
        {"a late level too easy and one too hard", WinsReport({{9, 7}, {9, 5}, {9, 2}}, 110),
         {"level 110: casual wins 7/10, outside", "level 112: casual wins 2/10, outside"}},
        // Harder than both neighbours by 4 in 10 is a spike; by 3 it is not.
        {"a spike", WinsReport({{9, 9}, {9, 5}, {9, 9}, {9, 6}, {9, 9}}, 30),
         {"level 31: casual wins 5/10, harder than both neighbours"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> misses = CheckDifficultyTargets(c.rows);
        // The counts must match before the lines are compared by index. This also catches a level
        // that is reported twice or for a second reason.
        ASSERT_EQ(misses.size(), c.misses.size()) << (misses.empty() ? "" : misses.front());
        for (std::size_t i = 0; i < misses.size(); ++i)
            EXPECT_EQ(misses[i].rfind(c.misses[i], 0), 0u) << misses[i];
    }
}

TEST(LevelsReportTest, TheMarkdownTableHasALinePerLevelAndEndsWithTheCheck) {
    std::ostringstream md;
    // Level 2 has casual at 7 of 10, one short of the early target, so the same report yields both
    // a table row and a complaint to look for.
    WriteLevelsMarkdown(WinsReport({{10, 9}, {10, 7}}), md);
    const std::string text = md.str();
    EXPECT_NE(text.find("| 1 |"), std::string::npos);
    EXPECT_NE(text.find("| 10/10 | 7/10 |"), std::string::npos) << text;
    EXPECT_NE(text.find("- level 2: casual wins 7/10"), std::string::npos) << text;
    // A second stream, so that the closing line for a report without misses is not searched for in
    // the first report's text.
    std::ostringstream good;
    WriteLevelsMarkdown(WinsReport({{10, 9}}), good);
    EXPECT_NE(good.str().find("Every difficulty target is met."), std::string::npos);
}
