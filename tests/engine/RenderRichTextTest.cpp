/*
 * Feeds marked-up strings to ParseRichText and compares the returned runs of text and color. The
 * color passed as second argument is the base that text outside a tag carries. StripRichText goes
 * through the same kind of input for the visible text alone, which is how the malformed cases are
 * checked.
 */
#include <gtest/gtest.h>

#include "engine/render/RichText.h"

using namespace engine;

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kRed = Color::FromBytes(255, 0, 0);
const Color kGreen = Color::FromBytes(0, 255, 0);

TEST(RichText, SplitsColoredRuns) {
    auto runs = ParseRichText("You need <color=#FF0000>3</color> balls", kWhite);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (TextRun{"You need ", kWhite}));
    EXPECT_EQ(runs[1], (TextRun{"3", kRed}));
    EXPECT_EQ(runs[2], (TextRun{" balls", kWhite}));
}

TEST(RichText, NestedTagsReturnToTheEnclosingColor) {
    // Colors behave as a stack: green covers red for "b", the first close uncovers red for "c",
    // the second uncovers the base white for "d". Lower-case hex digits must give the same red.
    auto runs = ParseRichText("<color=#ff0000>a<color=#00FF00>b</color>c</color>d", kWhite);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0], (TextRun{"a", kRed}));
    EXPECT_EQ(runs[1], (TextRun{"b", kGreen}));
    EXPECT_EQ(runs[2], (TextRun{"c", kRed}));
    EXPECT_EQ(runs[3], (TextRun{"d", kWhite}));
}

TEST(RichText, AlphaAndQuotedValues) {
    auto runs = ParseRichText("<color=\"#00FF0080\">x</color>", kWhite);
    ASSERT_EQ(runs.size(), 1u);
    // The fourth hex pair is alpha: 80 is 128, so about 0.502.
    EXPECT_NEAR(runs[0].color.a, 128.f / 255.f, 1e-6f);
    EXPECT_EQ(runs[0].color.g, 1.f);
}

TEST(RichText, MalformedTagsStayVisibleAsText) {
    struct Case {
        const char* input;
        const char* shown;
    } cases[] = {
        {"a < b", "a < b"},
        {"<color=#GG0000>x</color>", "<color=#GG0000>x</color>"},  // bad hex: nothing opened, so nothing closes
        {"x</color>", "x</color>"},                                // unmatched close
        {"<b>bold</b>", "<b>bold</b>"},                            // unknown tag
        {"<color=#FF0000>open", "open"},                           // unclosed: colors to the end
        {"2 <3 <color=#FF0000>4</color>", "2 <3 4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StripRichText(c.input), c.shown) << c.input;
    }
    auto unclosed = ParseRichText("<color=#FF0000>open", kWhite);
    ASSERT_EQ(unclosed.size(), 1u);
    EXPECT_EQ(unclosed[0].color, kRed);
}

TEST(RichText, EmptyRunsAreDropped) {
    // A pair with nothing between it yields no run, not a run with an empty string.
    auto runs = ParseRichText("<color=#FF0000></color>", kWhite);
    EXPECT_TRUE(runs.empty());
}

}  // namespace
