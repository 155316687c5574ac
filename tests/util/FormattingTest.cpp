/*
 * Pins the exact text MyUtils produces for padded numbers, durations and dates, along with its
 * small clamp, alpha and inversion helpers. The tests share no state, and each compares a returned
 * value with a literal.
 */
#include <gtest/gtest.h>

#include <string>

#include "util/DateTime.h"
#include "util/MyUtils.h"

using namespace morvessa;

TEST(MyUtilsFormatTest, NumberAddZerosPadsButNeverCuts) {
    EXPECT_EQ(MyUtils::NumberAddZeros(7, 3), "007");
    EXPECT_EQ(MyUtils::NumberAddZeros(1234, 3), "1234");
    EXPECT_EQ(MyUtils::NumberAddZeros(0, 1), "0");
    // A width of 0 asks for no padding, and the digits still come out whole.
    EXPECT_EQ(MyUtils::NumberAddZeros(12, 0), "12");
}

TEST(MyUtilsFormatTest, NumberFormatGivesTwoDigitsBelowTen) {
    EXPECT_EQ(MyUtils::NumberFormat(0), "00");
    EXPECT_EQ(MyUtils::NumberFormat(9), "09");
    EXPECT_EQ(MyUtils::NumberFormat(10), "10");
    EXPECT_EQ(MyUtils::NumberFormat(125), "125");
}

TEST(MyUtilsFormatTest, FormatTimeFromTotalSeconds) {
    struct Case {
        float total;
        const char* text;
    };
    // Fractions of a second are dropped, not rounded, so 59.9 stays at 00:59. The hours part
    // appears from 3600 on: 3725 is 3600 + 2 * 60 + 5, hence 01:02:05.
    const Case cases[] = {
        {0.f, "00:00"},     {59.f, "00:59"},      {59.9f, "00:59"},   {60.f, "01:00"},
        {307.f, "05:07"},   {3599.f, "59:59"},    {3600.f, "01:00:00"}, {3725.f, "01:02:05"},
        {3725.6f, "01:02:05"}, {36000.f, "10:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(MyUtils::FormatTime(c.total), c.text) << c.total;
}

TEST(MyUtilsFormatTest, FormatTimeFromPartsShowsHoursOnlyWhenPositive) {
    // The arguments run seconds, minutes, hours. Zero or negative hours leave the hours part out.
    EXPECT_EQ(MyUtils::FormatTime(7, 5, 0), "05:07");
    EXPECT_EQ(MyUtils::FormatTime(7, 5, -1), "05:07");
    EXPECT_EQ(MyUtils::FormatTime(0, 0, 2), "02:00:00");
}

TEST(MyUtilsFormatTest, DateToStringUsesTheStoredPattern) {
    EXPECT_EQ(MyUtils::DateToString(DateTime::FromParts(2024, 3, 9, 7, 5, 1)), "2024-03-09T07:05:01");
    EXPECT_EQ(MyUtils::DateToString(DateTime()), "0001-01-01T00:00:00");
}

TEST(MyUtilsMathTest, Clamp2DAndColors) {
    // The bounds come as x minimum, x maximum, y minimum, y maximum: -3 rises to -1 and 9 drops to
    // 5.
    engine::Vec2 p = MyUtils::Clamp2D({-3.f, 9.f}, -1.f, 1.f, 0.f, 5.f);
    EXPECT_EQ(p, (engine::Vec2{-1.f, 5.f}));
    EXPECT_EQ(MyUtils::Clamp2D({0.5f, 2.f}, -1.f, 1.f, 0.f, 5.f), (engine::Vec2{0.5f, 2.f}));
    engine::Color c = MyUtils::ChangeAlpha(engine::Color{0.1f, 0.2f, 0.3f, 1.f}, 0.25f);
    EXPECT_EQ(c, (engine::Color{0.1f, 0.2f, 0.3f, 0.25f}));
    EXPECT_FLOAT_EQ(MyUtils::InvertNormalized(0.25f), 0.75f);
}
