// A font cache owns what it opens: closing it (or the cache going) frees
// every font, and SDL_ttf stops once its last user has gone.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <memory>

#include "engine/render/Fonts.h"

using namespace engine;

namespace {

TEST(FontsLifetime, ACacheGoingClosesItsFontsAndSdlTtf) {
    const int before = TTF_WasInit();
    auto fonts = std::make_unique<Fonts>();
    ASSERT_GT(fonts->LineHeight(24, false), 0.f) << "needs " << Fonts::kRegularPath;
    ASSERT_GT(fonts->LineHeight(24, true), 0.f) << "needs " << Fonts::kBoldPath;
    EXPECT_EQ(fonts->openCount(), 2u);
    EXPECT_EQ(TTF_WasInit(), before + 1);
    fonts.reset();
    EXPECT_EQ(TTF_WasInit(), before);
}

TEST(FontsLifetime, ACacheClosedOnceOpensItsFontsAgainOnDemand) {
    Fonts fonts;
    ASSERT_GT(fonts.LineHeight(18, false), 0.f) << "needs " << Fonts::kRegularPath;
    fonts.CloseAll();
    EXPECT_EQ(fonts.openCount(), 0u);
    const float height = fonts.LineHeight(18, false);
    EXPECT_GT(height, 0.f);
    EXPECT_EQ(fonts.Measure("Abc", 18, false).y, height);
    EXPECT_EQ(fonts.openCount(), 1u);
}

}  // namespace
