/*
 * Feeds one StarScoreManager a series of destroyed horns and checks the running total.
 */
#include <gtest/gtest.h>

#include "engine/CoreTestSupport.h"
#include "engine/GameObject.h"
#include "level/StarScoreManager.h"

using namespace morvessa;

TEST(StarScore, UsefulHornsInARowEarnMoreAndAWastedOneResets) {
    coretest::CoreHarness harness;
    auto* stars = harness.Create("Stars")->AddComponent<StarScoreManager>();
    EXPECT_EQ(StarScoreManager::instance(), stars);
    std::vector<int> totals;
    for (int i = 0; i < 3; ++i) {
        stars->HornDestroyed(2, false);
        totals.push_back(stars->GetScore());
    }
    // Each ball pays 10 times a multiplier that grows with every useful horn: two balls add 20,
    // then 40, then 60.
    EXPECT_EQ(totals, (std::vector<int>{20, 60, 120}));
    stars->HornDestroyed(0, false);
    EXPECT_EQ(stars->multiplier, 1);
    stars->HornDestroyed(1, false);
    // Back at multiplier 1, one ball adds just 10.
    EXPECT_EQ(stars->GetScore(), 130);
    stars->HornDestroyed(3, true);
    EXPECT_EQ(stars->GetScore(), 130 + 750) << "turbo horns pay a flat 250 per ball";
    stars->Exploded(2);
    EXPECT_EQ(stars->GetScore(), 130 + 750 + 100);
}
