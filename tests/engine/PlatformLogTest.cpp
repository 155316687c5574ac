#include <gtest/gtest.h>

#include "PlatformTestUtil.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"

using namespace engine;

TEST(LogTest, SetupWritesToTheFileAtItsLevelAndCanBeSilencedAgain) {
    if (std::getenv("MORVESSA_LOG")) GTEST_SKIP() << "level forced by the environment";
    ScratchDir dir("log");
    auto file = dir / "morvessa.log";
    Log::Setup({"warn", file.string()});
    Log::Info("not at this level");
    Log::Warn("lives refilled: {}", 5);
    spdlog::error("plain spdlog call");  // same logger
    Log::Logger().flush();
    auto text = ReadFile(file);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("lives refilled: 5"), std::string::npos) << *text;
    EXPECT_EQ(text->find("not at this level"), std::string::npos);
    EXPECT_NE(text->find("plain spdlog call"), std::string::npos);

    Log::Setup({"off", ""});  // quiet again for the rest of the tests
    EXPECT_FALSE(Log::Logger().should_log(spdlog::level::err));
    EXPECT_EQ(Log::Logger().name(), "morvessa");
}
