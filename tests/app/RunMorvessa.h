#pragma once

// Runs the built `morvessa` executable with its captured output kept in a
// folder of the caller's (see RunProgram.h for the spawning itself).

#include <filesystem>
#include <string>
#include <vector>

#include "app/RunProgram.h"

namespace morvessa::testing {

inline ProcessResult RunMorvessa(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                                 const std::vector<std::string>& extraEnv = {}) {
    return RunProgram(MorvessaProgram(), args, scratch, extraEnv);
}

}  // namespace morvessa::testing
