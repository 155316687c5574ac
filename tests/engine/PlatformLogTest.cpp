/*
 * Checks that Log::Setup sets the name, level and output file of the logger that plain spdlog
 * calls also use, and that an environment variable can override the level. That logger is shared
 * by the whole process, so each test ends by setting it up as quiet again.
 */
#include <gtest/gtest.h>

#include "PlatformTestUtil.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {
LogOptions Quiet() {
    LogOptions options;
    options.level = "off";
    return options;
}
}  // namespace

TEST(LogTest, SetupWritesToTheFileAtItsLevelAndCanBeSilencedAgain) {
    ScratchDir dir("log");
    auto file = dir / "morvessa.log";
    // A value left in this variable would override the "warn" asked for below.
    unsetenv("SKETCHPAD_LOG");
    Log::Setup({"warn", file.string(), "sketchpad", "SKETCHPAD_LOG"});
    EXPECT_EQ(Log::Logger().name(), "sketchpad");
    Log::Info("not at this level");
    Log::Warn("lives refilled: {}", 5);
    spdlog::error("plain spdlog call");  // same logger
    // Messages may still be buffered, so they are flushed before the file is read.
    Log::Logger().flush();
    auto text = ReadFile(file);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("lives refilled: 5"), std::string::npos) << *text;
    EXPECT_EQ(text->find("not at this level"), std::string::npos);
    EXPECT_NE(text->find("plain spdlog call"), std::string::npos);

    Log::Setup(Quiet());  // quiet again for the rest of the tests
    EXPECT_FALSE(Log::Logger().should_log(spdlog::level::err));
}

TEST(LogTest, TheAppsLevelVariableWinsOverTheLevelItAsksFor) {
    setenv("SKETCHPAD_LOG", "error", 1);
    Log::Setup({"info", "", "sketchpad", "SKETCHPAD_LOG"});
    EXPECT_FALSE(Log::Logger().should_log(spdlog::level::warn));
    EXPECT_TRUE(Log::Logger().should_log(spdlog::level::err));
    // Another program's variable means nothing to this one.
    Log::Setup({"info", "", "sketchpad", "OTHER_APP_LOG_UNSET"});
    // Info passes again although SKETCHPAD_LOG still says error, because this setup names another
    // variable.
    EXPECT_TRUE(Log::Logger().should_log(spdlog::level::info));
    unsetenv("SKETCHPAD_LOG");
    Log::Setup(Quiet());
}
