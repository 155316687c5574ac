/*
 * Measures level difficulty by playing levels in bulk and writes the figures as Markdown. Sweep
 * chooses the level ids, queues one play per level and seed, hands them all to RunPlays, then
 * folds the results into one LevelFigures per level. WriteReport turns those figures into a table
 * by world and a table by level. The figures hold sums over the plays, and the division into means
 * happens only in WriteReport.
 */
#include "Sweep.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/LevelsReportRunner.h"
#include "play/level/Levels.h"

namespace levelgen {

namespace {

// Reads the horn allowance from the level's template. A Level component without the field counts
// as 3. A file that is missing, unparsable or has no Level component gives 0, which WriteReport
// takes as "no maximum known" and uses to avoid dividing by zero.
int MaxHorns(const std::filesystem::path& levelsDir, const std::string& name) {
    std::ifstream in(levelsDir / (name + ".json"));
    try {
        auto j = nlohmann::json::parse(in);
        for (const auto& c : j.at("components"))
            if (c.value("type", "") == "Level") return c.value("maxHorns", 3);
    } catch (const std::exception&) {
    }
    return 0;
}

std::string Fixed(double v, int digits) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(digits) << v;
    return s.str();
}

// The table holds the last level id of each world in ascending order, and the first entry that
// reaches the id wins, so new rows must keep that order. Level 10 is W1_HILLS, 11 is W2_SUNSHINE,
// and anything above 130 is W9_SKY.
std::string WorldName(int id) {
    static const std::pair<int, const char*> kWorlds[] = {{10, "W1_HILLS"},    {25, "W2_SUNSHINE"}, {45, "W3_CANION"},
                                                          {60, "W4_HIGHLANDS"}, {75, "W5_MIST"},     {90, "W6_ROCKS"},
                                                          {110, "W7_PATH"},    {130, "W8_TOWER"}};
    if (id < 1) return "trial";
    for (const auto& [last, name] : kWorlds)
        if (id <= last) return name;
    return "W9_SKY";
}

}  // namespace

std::vector<LevelFigures> Sweep(const SweepOptions& options, std::ostream& progress) {
    std::vector<int> ids;
    // Trials have negative ids and are chosen by their own switch, so the first and last level
    // options needn't reach below zero to include them.
    for (const morvessa::LevelConfig& config : morvessa::Levels::levelA())
        if ((config.id() >= options.firstLevel && config.id() <= options.lastLevel) ||
            (options.trials && config.id() < 0))
            ids.push_back(config.id());
    std::vector<morvessa::SimOptions> plays;
    for (int id : ids) {
        // Seeds run from 1 to the option's value, the same for every level, so repeated sweeps ask
        // for the same plays.
        for (int seed = 1; seed <= options.seeds; ++seed) {
            morvessa::SimOptions play;
            play.level = id;
            play.seed = static_cast<std::uint32_t>(seed);
            plays.push_back(play);
        }
    }
    std::size_t done = 0;
    const std::vector<morvessa::SimResult> results =
        morvessa::RunPlays(options.morvessa, plays, options.jobs, [&](std::size_t) {
            if (++done % 50 == 0) progress << done << " of " << plays.size() << " plays\n" << std::flush;
        });

    std::vector<LevelFigures> figures;
    for (int id : ids) {
        const morvessa::LevelConfig& config = morvessa::Levels::levelA().at(id);
        LevelFigures f;
        f.id = id;
        f.name = config.GetName();
        f.world = WorldName(id);
        f.levelType = std::string(morvessa::ToString(config.levelType()));
        f.finishType = std::string(morvessa::ToString(config.finishType()));
        f.hasTime = config.hasTime();
        f.maxHorns = MaxHorns(options.levelsDir, f.name);
        for (const morvessa::SimResult& p : results) {
            // Results are matched by level id and not by position, so the totals don't depend on
            // the order in which they come back.
            if (p.level != id) continue;
            ++f.plays;
            if (p.result == "won") ++f.wins;
            f.hornsFired += p.hornsFired;
            f.gameSeconds += p.gameSeconds;
        }
        figures.push_back(f);
    }
    return figures;
}

void WriteReport(const std::vector<LevelFigures>& figures, const SweepOptions& options, std::ostream& out) {
    out << "# Difficulty curve\n\n"
           "Measured with the greedy bot (`morvessa sim`) on a new player's record, "
        << options.seeds
        << " seeds per level, by `morvessa-levels sweep`. *Win rate* is the share of\n"
           "seeds won; *horns* is the mean number of horns fired against the level's maximum\n"
           "(their ratio, *load*, is how much of the allowance the bot needed: the\n"
           "difficulty a player feels, since a bot that wins with horns to spare finds the\n"
           "level easy); *seconds* is the mean game time of a play. The endless trials are\n"
           "never won: their row shows how long the bot lasts.\n\n"
           "A new player's record owns no habilities, so these levels play harder here than\n"
           "for a player who reaches them. The levels are tuned by `morvessa levels-report`\n"
           "(both bots, the habilities of the player's economy); its table is in\n"
           "docs/levels.md.\n\n";

    out << "## By world\n\n| World | Levels | Win rate | Load |\n|---|---|---|---|\n";
    std::map<std::string, std::pair<int, std::pair<double, double>>> worlds;  // count, (win, load)
    std::vector<std::string> order;
    for (const LevelFigures& f : figures) {
        // Trials are never won and would drag a world's win rate down. Levels without plays would
        // divide by zero.
        if (f.id < 1 || f.plays == 0) continue;
        // This test must come before the lookup below, which inserts the world. The separate list
        // keeps worlds in order of first appearance, where the map would sort them by name.
        if (!worlds.count(f.world)) order.push_back(f.world);
        auto& w = worlds[f.world];
        ++w.first;
        // Each level adds its own rate, so levels weigh the same: 3 of 3 and 1 of 3 average to
        // 67%.
        w.second.first += static_cast<double>(f.wins) / f.plays;
        w.second.second += f.maxHorns ? static_cast<double>(f.hornsFired) / f.plays / f.maxHorns : 0.0;
    }
    for (const std::string& name : order) {
        const auto& w = worlds[name];
        out << "| " << name << " | " << w.first << " | " << Fixed(100.0 * w.second.first / w.first, 0) << "% | "
            << Fixed(w.second.second / w.first, 2) << " |\n";
    }

    out << "\n## By level\n\n| Level | World | Type | Finish | Timed | Win rate | Horns | Load | Seconds |\n"
           "|---|---|---|---|---|---|---|---|---|\n";
    for (const LevelFigures& f : figures) {
        // The floor of 1 lets a level without plays print zeros. Being a double, it also keeps
        // fractions: 7 horns over 3 plays show as 2.3.
        const double n = std::max(1, f.plays);
        const double horns = f.hornsFired / n;
        out << "| " << f.name << " | " << f.world << " | " << f.levelType << " | " << f.finishType << " | "
            << (f.hasTime ? "yes" : "") << " | " << f.wins << "/" << f.plays << " | " << Fixed(horns, 1) << " / "
            << f.maxHorns << " | " << (f.maxHorns ? Fixed(horns / f.maxHorns, 2) : "") << " | "
            << Fixed(f.gameSeconds / n, 1) << " |\n";
    }
}

}  // namespace levelgen
