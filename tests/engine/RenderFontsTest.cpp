// The font cache is shared by the whole process and lives as long as the
// engines do: the last engine to shut down closes every font and SDL_ttf.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <memory>

#include "CoreTestSupport.h"
#include "engine/render/Fonts.h"

using namespace engine;

namespace {

TEST(FontsLifetime, TheLastEngineToShutDownClosesEveryFontAndSdlTtf) {
    Fonts::CloseAll();  // whatever an earlier test of this program left open
    auto first = std::make_unique<coretest::CoreHarness>();
    auto second = std::make_unique<coretest::CoreHarness>();
    ASSERT_GT(Fonts::LineHeight(24, false), 0.f) << "needs " << Fonts::kRegularPath;
    ASSERT_GT(Fonts::LineHeight(24, true), 0.f) << "needs " << Fonts::kBoldPath;
    EXPECT_EQ(Fonts::openCount(), 2u);

    first.reset();
    EXPECT_EQ(Fonts::openCount(), 2u) << "another engine may still draw text";
    EXPECT_NE(TTF_WasInit(), 0);

    second.reset();
    EXPECT_EQ(Fonts::openCount(), 0u);
    EXPECT_EQ(TTF_WasInit(), 0);
}

TEST(FontsLifetime, AnEngineStartedAfterAShutDownGetsItsFontsBack) {
    {
        coretest::CoreHarness before;
        ASSERT_GT(Fonts::LineHeight(18, false), 0.f);
    }
    coretest::CoreHarness after;
    const float height = Fonts::LineHeight(18, false);
    EXPECT_GT(height, 0.f);
    EXPECT_EQ(Fonts::Measure("Morvessa", 18, false).y, height);
    EXPECT_EQ(Fonts::openCount(), 1u);
}

}  // namespace
