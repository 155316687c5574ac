#pragma once

// Many headless plays, each a `morvessa sim` process of its own (a run cannot
// disturb the next: the game keeps process-wide state), several at a time.
// The levels report and the level tool's sweep both play through it.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/SimRunner.h"

namespace morvessa {

// The `sim` command line of one play (after the executable), from the
// options a play can differ in: level, seed, bot, hand and habilities.
std::vector<std::string> SimArguments(const SimOptions& play);

// A `sim` JSON line back into its result; nullopt when it is not one.
std::optional<SimResult> ParseSimLine(const std::string& line);

// Runs every play with the game's executable `morvessa`, `jobs` processes at
// a time, and returns the results in the order of `plays`. A play whose
// process fails comes back with result "error". `onDone` is called (one call
// at a time) after each play with its index.
std::vector<SimResult> RunPlays(const std::string& morvessa, const std::vector<SimOptions>& plays, int jobs,
                                const std::function<void(std::size_t index)>& onDone = {});

}  // namespace morvessa
