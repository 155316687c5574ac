/*
 * Checks how a purchase line, a type text plus an amount, becomes a change in the player's
 * balances. The fixture applies each payout with its own services alive, reads the result back
 * through InventoryModel, and catches infinite lives in a callback. The quantity cases stand apart
 * from the fixture because FromQuantity is checked only for the payout it builds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "meta/PurchasePayout.h"
#include "persistence/SaveData.h"

namespace morvessa {
namespace {

class PayoutTest : public ::testing::Test {
protected:
    GameServices services;  // a new player

    bool Apply(const char* type, int amount) {
        return PurchasePayout(type, amount).Apply([this](std::chrono::minutes m) { granted = m; });
    }
    // Stays empty until a payout calls the lives callback, which tells "nothing granted" apart
    // from a grant of zero minutes.
    std::optional<std::chrono::minutes> granted;
};

TEST_F(PayoutTest, EachTypeGoesToItsBalance) {
    EXPECT_TRUE(Apply("Gold", 500));
    EXPECT_TRUE(Apply("Diamonds", 40));
    EXPECT_TRUE(Apply("Bomb", 1));
    EXPECT_TRUE(Apply("Rainbow", 2));
    EXPECT_TRUE(Apply("Aim", 3));
    EXPECT_TRUE(Apply("Time", 4));
    EXPECT_EQ(InventoryModel::GetGold(), 500);
    EXPECT_EQ(InventoryModel::GetDiamonds(), 40);
    const auto c = InventoryModel::GetConsumables();
    EXPECT_EQ(c.at(ConsumableType::BOMB), 1);
    EXPECT_EQ(c.at(ConsumableType::RAINBOW), 2);
    EXPECT_EQ(c.at(ConsumableType::AIM), 3);
    EXPECT_EQ(c.at(ConsumableType::STOP_TIME), 4);
    EXPECT_FALSE(granted.has_value());
}

TEST_F(PayoutTest, InfiniteLivesGoToTheLivesManagerInMinutes) {
    EXPECT_TRUE(Apply(PurchasePayout::INFINITE_LIVES, 120));
    ASSERT_TRUE(granted.has_value());
    EXPECT_EQ(*granted, std::chrono::hours(2));
}

TEST_F(PayoutTest, UnknownOrMisspelledTypesAreIgnored) {
    EXPECT_FALSE(Apply("gold", 500));  // matched by exact text
    EXPECT_FALSE(Apply("Lives", 5));
    EXPECT_FALSE(Apply("", 5));
    EXPECT_EQ(InventoryModel::GetGold(), 0);
    EXPECT_EQ(InventoryModel::GetLives(), 5);
}

// Truncation goes toward zero, so -1.5 gives -1 and not -2. NaN becomes 0, and 1e12 stops at the
// int32 maximum instead of overflowing.
TEST(PurchasePayoutQuantity, IsTruncatedAndClamped) {
    EXPECT_EQ(PurchasePayout::FromQuantity("Gold", 2.9).amount, 2);
    EXPECT_EQ(PurchasePayout::FromQuantity("Gold", -1.5).amount, -1);
    EXPECT_EQ(PurchasePayout::FromQuantity("Gold", std::nan("")).amount, 0);
    EXPECT_EQ(PurchasePayout::FromQuantity("Gold", 1e12).amount, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(PurchasePayout::FromQuantity("Diamonds", 30).type, "Diamonds");
}

}  // namespace
}  // namespace morvessa
