/*
 * Checks how a Deposit turns its counts into a shuffled list of balls, hands them out through a
 * cursor, and refills or runs dry depending on its repeat flag. Each deposit test sets the counts,
 * calls Init to build the list, and then draws or inspects it. The remaining tests cover the text
 * form of ball settings and the color helper: picks weighted by counts, and display colors.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "play/balls/ColorProvider.h"
#include "play/balls/Deposit.h"
#include "engine/Random.h"

using namespace morvessa;

namespace {

struct Contents {
    std::map<BallColor, int> scoreByColor;  // plain balls with a score gift of their color
    int explosive = 0, multicolor = 0, clock = 0, gold = 0, diamond = 0, other = 0;
};

// Sorts each ball into exactly one bucket and demands the right gift with the right type. A NORMAL
// red ball with a blue score gift matches no branch and lands in other, so other being 0 shows
// that the list holds no odd combination.
Contents Count(const std::vector<BallSettings>& list) {
    Contents c;
    for (const BallSettings& s : list) {
        if (s.type == BallType::EXPLOSIVE && !s.gift) ++c.explosive;
        else if (s.type == BallType::MULTICOLOR && !s.gift) ++c.multicolor;
        else if (s.type == BallType::TIME && !s.gift) ++c.clock;
        else if (s.type == BallType::NORMAL && s.gift && s.gift->type == GiftType::SCORE && s.gift->color == s.color)
            ++c.scoreByColor[s.color];
        else if (s.type == BallType::NORMAL && s.gift && s.gift->type == GiftType::CURRENCY)
            ++(s.gift->currency == CurrencyType::GOLD ? c.gold : c.diamond);
        else ++c.other;
    }
    return c;
}

class DepositTest : public ::testing::Test {
protected:
    // The fixture is rebuilt for each test, so every test starts the same random sequence.
    engine::Random random{77};
};

}  // namespace

TEST_F(DepositTest, ContentsFollowTheCountsAndDropDiamondsForACompleteLevel) {
    Deposit d;
    d.yellowNum = 2;
    d.redNum = 0;
    d.pinkNum = 1;
    d.blueNum = 3;
    d.greenNum = 1;
    d.explosiveNum = 2;
    d.multicolorNum = 1;
    d.clockNum = 1;
    d.goldNum = 2;
    d.diamondNum = 3;

    // The same deposit is initialised twice, so the second pass also shows that Init rebuilds the
    // list and resets the cursor rather than appending. By the counts the list holds 16 balls at
    // first and 13 once the three diamonds are dropped.
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        d.Init(random, complete);
        Contents c = Count(d.list);
        EXPECT_EQ(c.scoreByColor[BallColor::YELLOW], 2);
        EXPECT_EQ(c.scoreByColor[BallColor::RED], 0);
        EXPECT_EQ(c.scoreByColor[BallColor::PINK], 1);
        EXPECT_EQ(c.scoreByColor[BallColor::BLUE], 3);
        EXPECT_EQ(c.scoreByColor[BallColor::GREEN], 1);
        EXPECT_EQ(c.explosive, 2);
        EXPECT_EQ(c.multicolor, 1);
        EXPECT_EQ(c.clock, 1);
        EXPECT_EQ(c.gold, 2);
        EXPECT_EQ(c.diamond, complete ? 0 : 3);
        EXPECT_EQ(c.other, 0);
        EXPECT_EQ(d.cursor, 0);
        // HowMany covers just the plain colored balls: 2 + 0 + 1 + 3 + 1 = 7, whatever the
        // specials and currency add.
        EXPECT_EQ(d.HowMany(), 7);
        // Specials and currency balls take a color of the plain counts: never red here.
        for (const BallSettings& s : d.list) EXPECT_NE(s.color, BallColor::RED);
    }
}

// Leans on the default counts, which give one ball of each of the five colors. Each preview must
// equal the ball drawn right after it, so looking ahead must not move the cursor.
TEST_F(DepositTest, WithoutRepeatItRunsDryAfterTheLastBall) {
    Deposit d;
    d.repeat = false;
    d.Init(random, false);
    ASSERT_EQ(d.list.size(), 5u);
    std::set<BallColor> seen;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(d.HasBalls());
        auto preview = d.GetPreviewBall();
        auto ball = d.GetBall(random);
        ASSERT_TRUE(ball.has_value());
        EXPECT_EQ(*preview, *ball);
        seen.insert(ball->color);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_FALSE(d.HasBalls());
    EXPECT_TRUE(d.CursorOutOfBounds());
    EXPECT_FALSE(d.GetBall(random).has_value());
    EXPECT_FALSE(d.GetPreviewBall().has_value());
    // What it may still deliver: every color the list held, taken or not.
    EXPECT_EQ(d.ColorsLeft(), d.InitialColors());
}

// Draws 20 balls from a list of five. Each group of five must hold five different colors, which
// fails if a refill comes early, late or with a ball repeated.
TEST_F(DepositTest, WithRepeatItRefillsAndReshufflesWithoutEnd) {
    Deposit d;
    d.Init(random, false);
    for (int round = 0; round < 4; ++round) {
        std::multiset<BallColor> colors;
        for (int i = 0; i < 5; ++i) {
            auto ball = d.GetBall(random);
            ASSERT_TRUE(ball.has_value());
            colors.insert(ball->color);
        }
        EXPECT_EQ(colors.size(), 5u);
        EXPECT_EQ(std::set<BallColor>(colors.begin(), colors.end()).size(), 5u) << "round " << round;
    }
    EXPECT_TRUE(d.HasBalls());
}

TEST_F(DepositTest, AnEmptyRepeatingDepositGivesNothingInsteadOfReadingPastTheList) {
    Deposit d;
    d.yellowNum = d.redNum = d.pinkNum = d.blueNum = d.greenNum = 0;
    d.Init(random, false);
    // With repeat on, HasBalls is true even for an empty list, so callers must still check the
    // optional that GetBall returns.
    EXPECT_TRUE(d.HasBalls());
    EXPECT_FALSE(d.GetBall(random).has_value());
    EXPECT_FALSE(d.GetPreviewBall().has_value());
}

TEST_F(DepositTest, ColorsLeftAndInitialColors) {
    Deposit d;
    d.redNum = 0;
    d.greenNum = 0;
    d.repeat = false;
    d.goldNum = 1;  // takes one of the remaining colors
    d.Init(random, false);
    const BallColorSet initial{BallColor::YELLOW, BallColor::PINK, BallColor::BLUE};
    EXPECT_EQ(d.InitialColors(), initial);
    // With repeat off the test asks just for a subset of the initial colors, since the gold ball's
    // color is drawn at random.
    for (const BallColor c : d.ColorsLeft()) EXPECT_TRUE(initial.contains(c));
    // Flipped after Init without building the list again, so ColorsLeft has to read the flag at
    // the moment of the call.
    d.repeat = true;
    EXPECT_EQ(d.ColorsLeft(), initial);
}

TEST(BallSettingsTest, TextForm) {
    // A missing gift prints as nothing, leaving the space after the colon in place.
    BallSettings plain(BallType::EXPLOSIVE, BallColor::RED, std::nullopt);
    EXPECT_EQ(plain.ToString(), "BallSettings(type: EXPLOSIVE, color: RED, gift: );");
    GiftData gift;
    gift.type = GiftType::SCORE;
    gift.color = BallColor::BLUE;
    BallSettings withGift(BallType::NORMAL, BallColor::BLUE, gift);
    EXPECT_EQ(withGift.ToString(), "BallSettings(type: NORMAL, color: BLUE, gift: " + gift.ToString() + ");");
}

TEST(ColorProviderTest, WeightedColorFollowsTheCountBands) {
    engine::Random random(5);
    // With all weights at zero there is nothing to draw from, and yellow is the fallback. The
    // weights go in the order blue, green, pink, red, yellow, which is not the order used by the
    // deposit tests.
    EXPECT_EQ(ColorProvider::GetRandomWeightColor(random, 0, 0, 0, 0, 0), BallColor::YELLOW);
    struct Case { int blue, green, pink, red, yellow; BallColor only; };
    for (const Case& c : {Case{4, 0, 0, 0, 0, BallColor::BLUE}, Case{0, 2, 0, 0, 0, BallColor::GREEN},
                          Case{0, 0, 1, 0, 0, BallColor::PINK}, Case{0, 0, 0, 3, 0, BallColor::RED},
                          Case{0, 0, 0, 0, 9, BallColor::YELLOW}}) {
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(ColorProvider::GetRandomWeightColor(random, c.blue, c.green, c.pink, c.red, c.yellow), c.only);
    }
    // Weights 1 for blue and 3 for pink make pink 3 of 4 draws, or 0.75. Over 4000 draws the
    // standard deviation is about 0.007, so 0.04 leaves wide room. The map size is checked first
    // because indexing a missing color would add an entry.
    std::map<BallColor, int> drawn;
    for (int i = 0; i < 4000; ++i) ++drawn[ColorProvider::GetRandomWeightColor(random, 1, 0, 3, 0, 0)];
    EXPECT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(drawn[BallColor::PINK] / 4000.0, 0.75, 0.04);
}

TEST(ColorProviderTest, DisplayColors) {
    EXPECT_EQ(ColorProvider::GetRGBColor(BallColor::PINK), (engine::Color{1.f, 0.f, 0.8f, 1.f}));
    EXPECT_EQ(ColorProvider::GetRGBColor(BallColor::GREEN), (engine::Color{0.3f, 1.f, 0.f, 1.f}));
    // A value outside the enum falls back to opaque grey.
    EXPECT_EQ(ColorProvider::GetRGBColor(static_cast<BallColor>(99)), (engine::Color{0.5f, 0.5f, 0.5f, 1.f}));
}
