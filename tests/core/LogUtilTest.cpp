/*
 * Checks when LogUtil writes and how its lines look. Each test sets the build switches itself,
 * calls the log functions and compares what the capture collected, where a line reads as level,
 * bar, message. The fixture's scope restores the switches afterwards, so no test depends on the
 * one before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Enumerations.h"
#include "core/GlobalState.h"
#include "core/GlobalStateScope.h"
#include "core/LogUtil.h"
#include "engine/LogCapture.h"

using namespace morvessa;

class LogUtilTest : public ::testing::Test {
protected:
    // getline yields nothing for an empty capture and no extra entry after a final newline, so the
    // size is the number of lines written.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        std::istringstream in(log.text());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    enginetest::LogCapture log;
    testsupport::GlobalStateScope globals;
};

TEST_F(LogUtilTest, SilentInAStoreBuild) {
    GlobalState::debugging = false;
    GlobalState::isTesterVersion = false;
    LogUtil::Log("hello");
    LogUtil::Error("bad");
    LogUtil::LongString("long");
    LogUtil::LogList(std::vector<int>{1}, "x");
    EXPECT_TRUE(Lines().empty());
}

TEST_F(LogUtilTest, EitherSwitchTurnsLoggingOn) {
    GlobalState::debugging = true;
    GlobalState::isTesterVersion = false;
    LogUtil::Log("one");
    GlobalState::debugging = false;
    GlobalState::isTesterVersion = true;
    LogUtil::Error("two");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"info|one", "error|two"}));
}

TEST_F(LogUtilTest, LongStringSplitsIntoPiecesOfAtMostAThousand) {
    GlobalState::isTesterVersion = true;
    std::string text(2500, 'a');
    // The marks sit on both sides of the first cut: index 999 must end piece one and index 1000
    // must open piece two.
    text[999] = 'X';
    text[1000] = 'Y';
    LogUtil::LongString(text);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    // The 5 is the length of the "info|" prefix; 2500 characters split into 1000, 1000 and 500.
    EXPECT_EQ(lines[0].size(), 5u + 1000u);
    EXPECT_EQ(lines[0].back(), 'X');
    EXPECT_EQ(lines[1].substr(5, 1), "Y");
    EXPECT_EQ(lines[2].size(), 5u + 500u);
}

TEST_F(LogUtilTest, LogListFormat) {
    GlobalState::isTesterVersion = true;
    LogUtil::LogList(std::vector<BallColor>{BallColor::RED, BallColor::BLUE}, "colors");
    LogUtil::LogList(std::vector<int>{}, "empty");
    LogUtil::LogList(std::vector<std::string>{"a", "b"}, "");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"info|colorsList[RED, BLUE]", "info|emptyList[]", "info|List[a, b]"}));
}
