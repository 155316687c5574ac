// The special balls as the level hears them: time given to the level timer,
// core hits counted as goals, explosions in the star score.

#include <gtest/gtest.h>

#include "LevelHarness.h"
#include "play/balls/CoreController.h"
#include "play/balls/SpecialBalls.h"
#include "play/level/Level.h"
#include "play/level/StarScoreManager.h"
#include "play/level/TimerController.h"

using namespace leveltest;

namespace {

template <class T>
T* Place(LevelHarness& h, const char* path, engine::Vec2 at) {
    auto made = h.engine->GetSystem<engine::Templates>()->Instantiate(path, at, nullptr, h.scene());
    EXPECT_TRUE(made.ok()) << made.ErrorText();
    return made ? made.value()->GetComponent<T>() : nullptr;
}

GiftData MoreTime() {
    GiftData gift;
    gift.type = GiftType::POWER;
    gift.power = PowerType::MORE_TIME;
    return gift;
}

}  // namespace

TEST(SpecialBallsLevelTest, ClockBallAndTimeGiftAddTheirSecondsToARunningCountDownHalfASecondLater) {
    struct Case {
        const char* what;
        bool clock;
        float seconds;
    };
    for (const Case& c : {Case{"clock ball", true, 5.f}, Case{"MORE_TIME gift", false, 10.f}}) {
        SCOPED_TRACE(c.what);
        LevelHarness h("TimedSpecial", 26);
        ASSERT_TRUE(h.StartPlay());
        TimerController* timer = h.controller->timer;
        ASSERT_NE(timer, nullptr);
        ASSERT_TRUE(timer->active);
        // A ball of the goal's color stays on the field, so the level goes on.
        Place<BallController>(h, BallController::kTemplate, {2.f, 2.f})
            ->SetUp(BallSettings(BallType::NORMAL, BallColor::YELLOW, std::nullopt), 2.f);
        ColoredBallController* ball = nullptr;
        if (c.clock) {
            ball = Place<ClockBallController>(h, ClockBallController::kTemplate, {0.f, 0.f});
            ball->SetUp(BallSettings(BallType::TIME, BallColor::RED, std::nullopt), 2.f);
        } else {
            auto* plain = Place<BallController>(h, BallController::kTemplate, {0.f, 0.f});
            plain->SetUp(BallSettings(BallType::NORMAL, BallColor::RED, MoreTime()), 2.f);
            ball = plain;
        }
        h.RunFrames(1);
        const float before = timer->secondsLeft;
        const double start = h.time().time();
        ball->Interact({HornType::NORMAL, BallColor::RED, 0});

        h.RunSeconds(0.4f);
        const float early = static_cast<float>(h.time().time() - start);
        EXPECT_NEAR(timer->secondsLeft, before - early, 0.05f);
        h.RunSeconds(0.3f);
        const float later = static_cast<float>(h.time().time() - start);
        EXPECT_NEAR(timer->secondsLeft, before - later + c.seconds, 0.05f);
        EXPECT_EQ(h.controller->gameState, GameState::PLAYING);
    }
}

TEST(SpecialBallsLevelTest, TimeGiftTakesTenSecondsOffTheTimeTrialsCount) {
    LevelHarness h("TimeTrial", Level::INFINITE_TIME);
    h.RunFrames(1);
    TimerController* timer = h.controller->timer;
    ASSERT_NE(timer, nullptr);
    auto* keep = Place<BallController>(h, BallController::kTemplate, {2.f, 2.f});
    keep->SetUp(BallSettings(BallType::NORMAL, BallColor::YELLOW, std::nullopt), 2.f);
    h.RunSeconds(12.f);
    auto* ball = Place<BallController>(h, BallController::kTemplate, {0.f, 0.f});
    ball->SetUp(BallSettings(BallType::NORMAL, BallColor::RED, MoreTime()), 2.f);
    h.RunFrames(1);
    const float before = timer->timePassed;
    ASSERT_GT(before, 11.f);
    ball->Interact({HornType::NORMAL, BallColor::RED, 0});
    EXPECT_NEAR(timer->timePassed, before - 10.f, 1e-4f);
}

TEST(SpecialBallsLevelTest, CoreHitCountsOneGoalAndExplosionsEarnStarPoints) {
    LevelHarness h("TimedSpecial", 26);
    ASSERT_TRUE(h.StartPlay());
    Place<BallController>(h, BallController::kTemplate, {2.5f, 3.f})
        ->SetUp(BallSettings(BallType::NORMAL, BallColor::YELLOW, std::nullopt), 2.f);
    auto* core = Place<CoreController>(h, CoreController::kTemplate, {-2.f, 3.f});
    auto* bomb = Place<ExplosiveBallController>(h, ExplosiveBallController::kTemplate, {0.f, 0.f});
    bomb->SetUp(BallSettings(BallType::EXPLOSIVE, BallColor::PINK, std::nullopt), 2.f);
    for (float x : {-0.5f, 0.5f})
        Place<BallController>(h, BallController::kTemplate, {x, 0.f})
            ->SetUp(BallSettings(BallType::NORMAL, BallColor::PINK, std::nullopt), 2.f);
    h.RunFrames(1);
    StarScoreManager* stars = StarScoreManager::Instance(*h.engine);
    ASSERT_NE(stars, nullptr);
    const std::int32_t starsBefore = stars->GetScore();

    core->Hit();
    core->Hit();
    EXPECT_EQ(h.controller->scoreManager->GetScore(GoalType::CORE_HIT), 1);
    bomb->Hit();
    EXPECT_EQ(stars->GetScore() - starsBefore, 2 * GlobalState::explosionStarScore);
}
