#pragma once

// `morvessa levels-report`: every level of the catalog played by both bots
// over seeds 1..N, each with the habilities a player has on reaching it
// (LevelsReportEconomy.h), on worker processes; a table on standard output,
// levels.csv and difficulty.png in the output folder.

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/Enumerations.h"

namespace morvessa {

struct LevelsReportOptions {
    std::string morvessa;  // the game's executable the plays run in
    std::string assetDir;
    int seeds = 10;
    int jobs = 0;  // 0: one per core
    std::filesystem::path out = "levels-report";
    // The story levels played; the endless trials only in the full report.
    int firstLevel = 1;
    int lastLevel = 130;
    bool trials = true;
    float aimSigmaDeg = 1.5f;
};

// "A-B" or "A" into a range of story levels; false on anything else.
bool ParseLevelRange(const std::string& text, int& first, int& last);

// One level played by one bot.
struct LevelsReportRow {
    std::int32_t level = 0;
    std::string name;
    std::string world;  // W1_HILLS ..., "trial" for the endless trials
    std::string bot;
    int plays = 0;
    int wins = 0;
    int errors = 0;  // plays whose process failed (counted in plays, never won)
    double hornsUsed = 0.0;  // mean over the plays
    std::int32_t maxHorns = 0;
    double gameSeconds = 0.0;  // mean over the plays
    double stars = 0.0;        // mean star score of the won plays (of all plays in a trial)
    std::int32_t gold = 0, diamonds = 0;  // left after the shopping
    std::map<HabilityType, std::int32_t> habilities;
    double WinRate() const { return plays ? static_cast<double>(wins) / plays : 0.0; }
};

// Plays the levels; `progress` gets the running count and time left (one
// line rewritten in place when `progressIsTerminal`).
std::vector<LevelsReportRow> RunLevelsReport(const LevelsReportOptions& options, std::ostream& progress,
                                             bool progressIsTerminal);

// levels.csv: a header, then a row per level and bot in the report's order.
// The columns: level, name, world, bot, plays, wins, win_rate, horns_used,
// max_horns, game_seconds, stars, gold, diamonds, then one per hability in
// the shop's order, each the level the player owns it at.
std::vector<std::string> LevelsCsvColumns();
void WriteLevelsCsv(const std::vector<LevelsReportRow>& rows, std::ostream& out);
// The table: one line per level, both bots side by side.
void PrintLevelsTable(const std::vector<LevelsReportRow>& rows, std::ostream& out);
// Both bots' win rates per level, the worlds' boundaries and the band the
// casual bot's win rate is tuned to.
bool WriteDifficultyPlot(const std::vector<LevelsReportRow>& rows, const std::filesystem::path& png);

// The difficulty the levels are tuned to, checked on the story levels of a
// report: the casual bot wins at least 8 in 10 of levels 1-10 and 3 to 6 in
// 10 of levels 100-130; no level is won fewer than 2 in 10 times by the
// casual bot or 7 in 10 by the greedy one; none is harder for the casual bot
// than both its neighbours by more than 3 in 10. One line per miss, naming
// the level; empty when every target is met.
std::vector<std::string> CheckDifficultyTargets(const std::vector<LevelsReportRow>& rows);
// The table as Markdown (both bots per level), then the target check.
void WriteLevelsMarkdown(const std::vector<LevelsReportRow>& rows, std::ostream& out);

// The command: runs the report, prints the table and the total time, writes
// the files (levels.csv, levels.md, difficulty.png) and the target check.
// Returns the exit code: a missed target is reported, not a failure.
int RunLevelsReportCommand(const LevelsReportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace morvessa
