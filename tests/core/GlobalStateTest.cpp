/*
 * Pins GlobalState's fixed durations and price, then dirties every carried value and checks that a
 * reset brings the defaults back.
 */
#include <gtest/gtest.h>

#include "core/GlobalState.h"
#include "core/GlobalStateScope.h"

using namespace morvessa;

// Durations are easy to get wrong by a unit; the ad and rating rules compare them with seconds.
TEST(GlobalStateTest, DurationsAreInSecondsAndThePriceIsInDiamonds) {
    EXPECT_EQ(GlobalState::secondTalvenPrice, CurrencyAmount(150, CurrencyType::DIAMOND));
    EXPECT_EQ(GlobalState::sponsoredAdSuccessDelay.count(), 300);
    EXPECT_EQ(GlobalState::sponsoredAdFailDelay.count(), 600);
    // count() drops the unit, so these numbers hold only while the durations are declared in
    // seconds: 48 * 3600 is 172800.
    EXPECT_EQ(GlobalState::ratingOffset.count(), 48 * 3600);
}

TEST(GlobalStateTest, ResetRestoresFreshCarriedValues) {
    // The scope saves the globals before the writes below and restores them when the test ends.
    testsupport::GlobalStateScope globals;
    GlobalState::levelID = 37;
    GlobalState::mainScreenContext = ScreenContext::SHOP;
    GlobalState::lastPlayState = LastPlayState::FAIL;
    GlobalState::shopContext = "life_refill";
    GlobalState::ResetCarriedValues();
    EXPECT_EQ(GlobalState::levelID, 0);
    EXPECT_FALSE(GlobalState::mainScreenContext.has_value());
    EXPECT_EQ(GlobalState::lastPlayState, LastPlayState::NONE);
    EXPECT_EQ(GlobalState::shopContext, "");
}
