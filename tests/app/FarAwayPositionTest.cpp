// A level whose ball sits far outside the board: `check-levels` names the
// file and the field, and playing it refuses the level instead of aborting
// in the physics engine.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/RunMorvessa.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;

TEST(FarAwayPosition, CheckLevelsReportsItAndPlayingItDoesNotCrash) {
    struct Case {
        nlohmann::json position;
        // The same text is expected in the output of check-levels and in the error of sim.
        std::string problem;
    };
    // The first x, 1e39, fits a JSON double but not a float, whose largest value is about 3.4e38.
    // The second position is finite, but its y of -5000 lies beyond the limit of 1000.
    const Case cases[] = {
        {{1e39, 1}, "children[7].position: expected a vector [x, y] of finite numbers in float range, got [1e+39,1]"},
        {{0.5, -5000}, "children[7].position: x and y must be within 1000.0 of the origin, got [0.5,-5000]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        const fs::path dir = fs::temp_directory_path() / ("morvessa-faraway-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The level is broken in a copy of the whole asset folder, so the shipped files stay as
        // they are.
        fs::copy(MORVESSA_ASSET_DIR, dir / "assets", fs::copy_options::recursive);
        const fs::path level = dir / "assets" / "Prefabs" / "Levels" / "Level_002.json";
        nlohmann::json json = nlohmann::json::parse(testing::ReadText(level));
        ASSERT_TRUE(json["children"][7].contains("template")) << "child 7 is no longer a ball";
        json["children"][7]["position"] = c.position;
        std::ofstream(level) << json.dump(2);
        // This variable points both commands at the copy.
        const std::vector<std::string> env = {"MORVESSA_ASSETS=" + (dir / "assets").string()};

        const auto check = testing::RunMorvessa({"check-levels"}, dir / "run", env);
        ASSERT_TRUE(check.exited) << "signal " << check.signal;
        EXPECT_EQ(check.exitCode, 1);
        EXPECT_NE(check.out.find("Prefabs/Levels/Level_002.json: " + c.problem + "\n"), std::string::npos) << check.out;
        // One bad field must count as one problem in one template, without follow-up errors.
        EXPECT_NE(check.out.find("1 invalid (1 problems)"), std::string::npos) << check.out;

        const auto sim = testing::RunMorvessa({"sim", "--level", "2", "--seed", "1"}, dir / "run", env);
        // An abort in the physics engine would end the process by a signal, so a normal exit is
        // checked before the exit code.
        ASSERT_TRUE(sim.exited) << "signal " << sim.signal << "\n" << sim.err;
        EXPECT_NE(sim.exitCode, 0);
        EXPECT_NE(sim.err.find(c.problem), std::string::npos) << sim.err;
        fs::remove_all(dir);
    }
}

}  // namespace
}  // namespace morvessa
