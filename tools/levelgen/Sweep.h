#pragma once

// The difficulty sweep: every level played by the greedy bot over a few
// seeds, each play a `morvessa sim` process of its own, several at a time.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace levelgen {

struct SweepOptions {
    std::string morvessa;  // the game's executable
    std::filesystem::path levelsDir;
    int seeds = 3;
    int jobs = 4;
    int firstLevel = 1;
    int lastLevel = 130;
    bool trials = true;
};

struct LevelFigures {
    int id = 0;
    std::string name, world, levelType, finishType;
    bool hasTime = false;
    int maxHorns = 0;
    int plays = 0, wins = 0;
    int hornsFired = 0;  // summed over the plays
    double gameSeconds = 0.0;
};

std::vector<LevelFigures> Sweep(const SweepOptions& options, std::ostream& progress);

// docs/difficulty.md: how it was measured, a line per world, a line per level.
void WriteReport(const std::vector<LevelFigures>& figures, const SweepOptions& options, std::ostream& out);

}  // namespace levelgen
