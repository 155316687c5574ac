/*
 * Checks how colors turn into bytes and hex text, and which glow color a ball color gets.
 * HexFormat is tested on palette entries and on out-of-range components, ToByte on the rounding
 * and limits of a single component.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/MyColors.h"

using namespace morvessa;

TEST(MyColorsTest, HexFormatWritesUpperCaseBytesAndDropsAlpha) {
    EXPECT_EQ(MyColors::HexFormat(MyColors::DANGER), "#D05468");
    EXPECT_EQ(MyColors::HexFormat(MyColors::DARK_TITLE), "#254367");
    // Alpha is left out of the text, so a transparent color still prints as its plain white.
    EXPECT_EQ(MyColors::HexFormat(MyColors::TRANSPARENT), "#FFFFFF");
}

TEST(MyColorsTest, HexFormatClampsComponentsOutsideTheUnitRange) {
    EXPECT_EQ(MyColors::HexFormat(engine::Color{1.7f, -0.3f, 1.f, 1.f}), "#FF00FF");
    EXPECT_EQ(MyColors::HexFormat(engine::Color{-5.f, 20.f, 0.f, 3.f}), "#00FF00");
}

TEST(MyColorsTest, ToByteTruncatesAndClamps) {
    EXPECT_EQ(MyColors::ToByte(0.5f), 127);  // 127.5 truncated, not rounded
    EXPECT_EQ(MyColors::ToByte(1.f), 255);
    EXPECT_EQ(MyColors::ToByte(2.f), 255);
    EXPECT_EQ(MyColors::ToByte(-1.f), 0);
    // NaN fails every comparison, so a plain clamp can let it through to the integer conversion,
    // which is undefined for it; zero is the required answer.
    EXPECT_EQ(MyColors::ToByte(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(MyColorsTest, GlowColorOfEachBallColorAndBlueForAnythingElse) {
    EXPECT_EQ(MyColors::GetColor(BallColor::PINK), MyColors::PINK);
    EXPECT_EQ(MyColors::GetColor(BallColor::RED), MyColors::RED);
    EXPECT_EQ(MyColors::GetColor(BallColor::YELLOW), MyColors::YELLOW);
    EXPECT_EQ(MyColors::GetColor(BallColor::GREEN), MyColors::GREEN);
    EXPECT_EQ(MyColors::GetColor(BallColor::BLUE), MyColors::BLUE);
    // 9 stands outside the named colors and must take the blue fallback.
    EXPECT_EQ(MyColors::GetColor(static_cast<BallColor>(9)), MyColors::BLUE);
    EXPECT_FLOAT_EQ(MyColors::PINK.a, 0.5f);
    EXPECT_EQ(MyColors::HexFormat(MyColors::PINK), "#F014C8");
    EXPECT_FLOAT_EQ(MyColors::ALMOST_TRANSPARENT_BLACK.a, 0.01f);
}
