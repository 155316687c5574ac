/*
 * Covers the arithmetic of a pouch that holds gold and diamonds: scaling, adding, topping up,
 * moving and copying, plus the text form. Lives are accepted as a currency argument but never
 * stored.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/CurrencyAmount.h"
#include "core/CurrencyPouch.h"

namespace morvessa {
namespace {

TEST(CurrencyPouch, MultiplyRoundsEachProductUp) {
    CurrencyPouch pouch(5, 1);
    // Changes the pouch in place and returns it, so calls can be chained. 5 * 1.5 = 7.5 becomes 8
    // and 1 * 1.5 = 1.5 becomes 2.
    CurrencyPouch& same = pouch.Multiply(1.5f);
    EXPECT_EQ(&same, &pouch);
    EXPECT_EQ(pouch, CurrencyPouch(8, 2));

    EXPECT_EQ(CurrencyPouch(0, 0).Multiply(2.0f), CurrencyPouch(0, 0));
    EXPECT_EQ(CurrencyPouch(10, 4).Multiply(2.0f), CurrencyPouch(20, 8));  // exact stays exact
    // 0.3 and 0.7 both round up to 1, so a small factor doesn't wipe out an amount.
    EXPECT_EQ(CurrencyPouch(3, 7).Multiply(0.1f), CurrencyPouch(1, 1));
}

TEST(CurrencyPouch, MultiplySaturatesInsteadOfOverflowing) {
    CurrencyPouch pouch(std::numeric_limits<std::int32_t>::max(), 1);
    // Gold stops at the largest 32-bit value instead of wrapping to a negative one. Diamonds are
    // worked out on their own and still become 4.
    pouch.Multiply(4.0f);
    EXPECT_EQ(pouch.gold, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(pouch.diamonds, 4);
}

TEST(CurrencyPouch, HoldsNoLives) {
    CurrencyPouch pouch(7, CurrencyType::LIFE);
    EXPECT_TRUE(pouch.IsEmpty());
    pouch.Add(CurrencyType::LIFE, 3);
    pouch.Set(CurrencyType::LIFE, 3);
    pouch.TopUp(CurrencyType::LIFE, 3);
    EXPECT_TRUE(pouch.IsEmpty());
    EXPECT_EQ(pouch.Get(CurrencyType::LIFE), 0);
}

TEST(CurrencyPouch, SingleCurrencyOperations) {
    CurrencyPouch pouch(12, CurrencyType::DIAMOND);
    EXPECT_EQ(pouch, CurrencyPouch(0, 12));
    pouch.Add(CurrencyType::GOLD, 30);
    // A negative amount takes away: 12 - 2 leaves 10.
    pouch.Add(CurrencyType::DIAMOND, -2);
    EXPECT_EQ(pouch, CurrencyPouch(30, 10));
    // TopUp raises an amount to at least the given value and doesn't add to it. Gold stays at 30,
    // as that is above 20, while diamonds go from 10 to 15.
    pouch.TopUp(CurrencyType::GOLD, 20);
    pouch.TopUp(CurrencyType::DIAMOND, 15);
    EXPECT_EQ(pouch, CurrencyPouch(30, 15));
    pouch.Set(CurrencyType::GOLD, 1);
    EXPECT_EQ(pouch.Get(CurrencyType::GOLD), 1);
    EXPECT_EQ(pouch.Get(CurrencyType::DIAMOND), 15);
}

TEST(CurrencyPouch, TransferMovesEverythingAndEmptiesTheSource) {
    CurrencyPouch target(1, 2);
    CurrencyPouch source(10, 20);
    target.Transfer(source);
    EXPECT_EQ(target, CurrencyPouch(11, 22));
    EXPECT_TRUE(source.IsEmpty());

    // Adding the source and then emptying it would leave 0 here, so a pouch given to itself has to
    // be treated apart.
    target.Transfer(target);  // into itself: nothing lost
    EXPECT_EQ(target, CurrencyPouch(11, 22));
}

TEST(CurrencyPouch, CloneIsIndependent) {
    CurrencyPouch pouch(4, 5);
    CurrencyPouch copy = pouch.Clone();
    pouch.Empty();
    EXPECT_TRUE(pouch.IsEmpty());
    EXPECT_EQ(copy, CurrencyPouch(4, 5));
}

TEST(CurrencyPouch, TextForm) {
    EXPECT_EQ(CurrencyPouch(5, 1).ToString(), "CurrencyPouch[gold: 5; diamonds: 1];");
    EXPECT_EQ(CurrencyAmount(-50, CurrencyType::GOLD).ToString(),
              "CurrencyAmount[amount: -50; currency: GOLD]");
}

}  // namespace
}  // namespace morvessa
