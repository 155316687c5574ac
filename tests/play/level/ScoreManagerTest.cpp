#include <gtest/gtest.h>

#include "play/level/GoalProvider.h"
#include "play/level/ScoreManager.h"

using namespace morvessa;

TEST(ScoreCounters, TargetOfThreeYellowIsFilledByTheThirdGift) {
    ScoreManager manager(GoalDictionary{{GoalType::BLUE_BADGE, 0},
                                        {GoalType::GREEN_BADGE, 0},
                                        {GoalType::YELLOW_BADGE, 3},
                                        {GoalType::RED_BADGE, 0},
                                        {GoalType::PINK_BADGE, 0},
                                        {GoalType::CORE_HIT, 0}});
    EXPECT_TRUE(manager.HasEnough(GoalType::RED_BADGE)) << "a zero target is met from the start";
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(manager.IsFilled());
        shown.push_back(manager.GetCalcScore(GoalType::YELLOW_BADGE));
        manager.AddScore(GoalType::YELLOW_BADGE, 1);
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(manager.HasEnough(GoalType::YELLOW_BADGE));
    EXPECT_TRUE(manager.IsFilled());
    EXPECT_EQ(manager.GetExtra(), 0);
    manager.AddScore(GoalType::YELLOW_BADGE, 2);
    manager.AddScore(GoalType::PINK_BADGE, 1);
    EXPECT_EQ(manager.GetCalcScore(GoalType::YELLOW_BADGE), -2) << "negative once exceeded";
    EXPECT_EQ(manager.GetExtra(), 3);
}

TEST(ScoreCounters, EveryGoalMustBeMet) {
    ScoreManager manager(GoalDictionary{{GoalType::BLUE_BADGE, 1}, {GoalType::CORE_HIT, 2}});
    manager.AddScore(GoalType::BLUE_BADGE, 1);
    manager.AddScore(GoalType::CORE_HIT, 1);
    EXPECT_FALSE(manager.IsFilled());
    manager.AddScore(GoalType::CORE_HIT, 1);
    EXPECT_TRUE(manager.IsFilled());
    EXPECT_EQ(manager.GetTarget(GoalType::ANY_BADGE), 0);
}

TEST(ScoreCounters, CountingManagerIsNeverFilled) {
    ScoreManager manager(false, true);
    EXPECT_TRUE(manager.countUp) << "the counting constructor always counts up";
    manager.AddScore(GoalType::RED_BADGE, 2);
    manager.AddScore(GoalType::BLUE_BADGE, 1);
    EXPECT_EQ(manager.GetScore(GoalType::ANY_BADGE), 3);
    EXPECT_EQ(manager.GetScore(GoalType::RED_BADGE), 0);
    EXPECT_EQ(manager.GetCalcScore(GoalType::ANY_BADGE), 3);
    EXPECT_FALSE(manager.HasEnough(GoalType::ANY_BADGE));
    EXPECT_FALSE(manager.IsFilled());
    EXPECT_EQ(manager.GetExtra(), 3);
    manager.SetScore(GoalType::ANY_BADGE, 0);
    EXPECT_EQ(manager.GetCalcScore(GoalType::ANY_BADGE), 0);
}

TEST(ScoreCounters, ScoreStartsWithAllSevenGoalsInOrder) {
    ScoreManager manager(true, false);
    std::vector<GoalType> goals;
    for (const auto& [goal, value] : manager.score) {
        goals.push_back(goal);
        EXPECT_EQ(value, 0);
    }
    EXPECT_EQ(goals, (std::vector<GoalType>{GoalType::BLUE_BADGE, GoalType::RED_BADGE, GoalType::PINK_BADGE,
                                            GoalType::GREEN_BADGE, GoalType::YELLOW_BADGE, GoalType::ANY_BADGE,
                                            GoalType::CORE_HIT}));
}

TEST(GoalProviderTest, ColorsMapToTheirBadges) {
    EXPECT_EQ(GoalProvider::GetGoalByColor(BallColor::PINK), GoalType::PINK_BADGE);
    EXPECT_EQ(GoalProvider::GetGoalByColor(BallColor::GREEN), GoalType::GREEN_BADGE);
    EXPECT_EQ(GoalProvider::GetGoalByColor(BallColor::BLUE), GoalType::BLUE_BADGE);
    EXPECT_EQ(GoalProvider::GetGoalByColor(static_cast<BallColor>(42)), GoalType::BLUE_BADGE);
    EXPECT_TRUE(GoalProvider::IsColorGoal(GoalType::YELLOW_BADGE));
    EXPECT_FALSE(GoalProvider::IsColorGoal(GoalType::CORE_HIT));
    EXPECT_FALSE(GoalProvider::IsColorGoal(GoalType::ANY_BADGE));
}
