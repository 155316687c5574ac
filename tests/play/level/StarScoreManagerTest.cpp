#include <gtest/gtest.h>

#include "engine/CoreTestSupport.h"
#include "engine/GameObject.h"
#include "play/level/StarScoreManager.h"

using namespace morvessa;

TEST(StarScore, UsefulHornsInARowEarnMoreAndAWastedOneResets) {
    coretest::CoreHarness harness;
    auto* stars = harness.Create("Stars")->AddComponent<StarScoreManager>();
    EXPECT_EQ(StarScoreManager::Instance(*harness.engine), stars);
    std::vector<int> totals;
    for (int i = 0; i < 3; ++i) {
        stars->HornDestroyed(2, false);
        totals.push_back(stars->GetScore());
    }
    EXPECT_EQ(totals, (std::vector<int>{20, 60, 120}));
    stars->HornDestroyed(0, false);
    EXPECT_EQ(stars->multiplier, 1);
    stars->HornDestroyed(1, false);
    EXPECT_EQ(stars->GetScore(), 130);
    stars->HornDestroyed(3, true);
    EXPECT_EQ(stars->GetScore(), 130 + 750) << "turbo horns pay a flat 250 per ball";
    stars->Exploded(2);
    EXPECT_EQ(stars->GetScore(), 130 + 750 + 100);
}

#include "play/level/LevelHornEvents.h"

TEST(StarScore, FollowsTheHornsThatEndOnlyWhileEnabled) {
    coretest::CoreHarness harness;
    auto* stars = harness.Create("Stars")->AddComponent<StarScoreManager>();
    struct Step {
        HornType type;
        int ballsBroken;
        int total;
    };
    // Two useful plain horns, a turbo horn (flat rate, still a useful horn),
    // then a plain one at the raised multiplier.
    for (const Step& s : {Step{HornType::NORMAL, 2, 20}, Step{HornType::NORMAL, 1, 40}, Step{HornType::LASER, 2, 540},
                          Step{HornType::NORMAL, 1, 580}}) {
        LevelHornEvents::OnHornDestroyed.Raise(HornReport{s.type, s.ballsBroken});
        EXPECT_EQ(stars->GetScore(), s.total) << ToString(s.type) << " x" << s.ballsBroken;
    }
    stars->SetEnabled(false);
    LevelHornEvents::OnHornDestroyed.Raise(HornReport{HornType::NORMAL, 3});
    EXPECT_EQ(stars->GetScore(), 580);
    stars->SetEnabled(true);
    LevelHornEvents::OnHornDestroyed.Raise(HornReport{HornType::NORMAL, 0});
    EXPECT_EQ(stars->multiplier, 1);
}
