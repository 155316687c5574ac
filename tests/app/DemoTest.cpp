// The no-display demo: the start-up leads a new player into level 1, the bot
// plays it to its verdict, and the screenshot lands in the data folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "app/Commands.h"

namespace fs = std::filesystem;
using namespace morvessa;

TEST(DemoTest, BotPlaysTheFirstLevelToItsVerdict) {
    const fs::path dir = fs::temp_directory_path() / ("morvessa-demo-" + std::to_string(::getpid()));
    fs::remove_all(dir);

    AppOptions options;
    options.dataDir = dir.string();
    options.seed = 1;
    std::ostringstream captured;
    std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
    const int rc = RunDemo(options, 10.0);
    std::cout.rdbuf(old);
    const std::string out = captured.str();

    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("scene \"start\""), std::string::npos) << out;
    EXPECT_NE(out.find("scene \"player1\""), std::string::npos) << out;
    // The level ends with a verdict, not in the middle of play.
    EXPECT_NE(out.find("level 1 won after "), std::string::npos) << out;
    EXPECT_EQ(out.find("undecided"), std::string::npos) << out;
    const fs::path shot = dir / "demo-screenshot.png";
    EXPECT_NE(out.find("screenshot at " + shot.string()), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(shot));

    std::error_code ec;
    fs::remove_all(dir, ec);
}
