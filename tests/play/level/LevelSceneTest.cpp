/*
 * Builds the level scene through the harness and checks what a player would meet at its start. One
 * test loads early levels from the game's own assets, compares them with the catalog and makes
 * sure that the balls on offer can fill the goals. The other uses a test level to check the HUD
 * references, the gift target and the state of the horn queue. Both look at the scene while the
 * goal panel still holds play, and only then let it start.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "play/balls/BallSpawnerController.h"
#include "ui/ExitDialog.h"
#include "ui/GoalMainPanelController.h"
#include "play/level/Level.h"
#include "play/level/LevelConfig.h"
#include "play/level/LevelHarness.h"
#include "play/level/Levels.h"
#include "core/MyTags.h"
#include "ui/ScorePanelController.h"
#include "play/level/TimerController.h"

namespace {

using namespace leveltest;

// Every color a level can put on the field: balls placed in advance and the
// plain balls of its emitters.
std::set<BallColor> ColorsOnOffer(LevelHarness& h) {
    // Balls() leaves out destroyed and exploded balls, so the full choice is seen only before any
    // are broken.
    std::set<BallColor> colors;
    for (BallController* ball : h.Balls()) colors.insert(ball->color);
    for (BallSpawnerController* emitter : h.scene().FindObjectsOfType<BallSpawnerController>())
        for (BallColor c : emitter->deposit.InitialColors()) colors.insert(c);
    return colors;
}

TEST(LevelSceneTest, ShippedEarlyLevelsLoadWithGoalsTheirBallsCanFill) {
    struct Case {
        const char* name;
        int id;
    };
    for (const Case& c : {Case{"Level_001", 1}, Case{"Level_001B", 1}, Case{"Level_001C", 1}, Case{"Level_002", 2},
                          Case{"Level_003A", 3}}) {
        SCOPED_TRACE(c.name);
        LevelHarness h(std::string("Prefabs/Levels/") + c.name, c.id);
        ASSERT_NE(h.controller->level, nullptr) << h.controller->loadError;
        const Level& level = *h.controller->level;
        EXPECT_EQ(level.levelID, c.id);

        // The template agrees with its catalog entry.
        const LevelConfig& entry = Levels::levelA().at(c.id);
        EXPECT_EQ(level.finishType, entry.finishType());
        EXPECT_EQ(level.levelType, entry.levelType());
        EXPECT_EQ(level.hasTime, entry.hasTime());
        EXPECT_EQ(level.mode, BattleMode::STORY);

        const std::set<BallColor> offered = ColorsOnOffer(h);
        // Only badge goals have a color here. A level with another kind of goal above zero, such
        // as CORE_HIT, fails the ASSERT below.
        const std::map<GoalType, BallColor> badgeColor{{GoalType::PINK_BADGE, BallColor::PINK},
                                                       {GoalType::RED_BADGE, BallColor::RED},
                                                       {GoalType::YELLOW_BADGE, BallColor::YELLOW},
                                                       {GoalType::GREEN_BADGE, BallColor::GREEN},
                                                       {GoalType::BLUE_BADGE, BallColor::BLUE}};
        int goals = 0;
        for (const auto& [goal, target] : level.GetScoreTarget()) {
            // GetScoreTarget keeps entries with a target of 0, and those ask nothing of the balls.
            if (target == 0) continue;
            ++goals;
            ASSERT_TRUE(badgeColor.count(goal)) << ToString(goal);
            EXPECT_TRUE(offered.count(badgeColor.at(goal))) << ToString(goal) << " has no balls to break";
        }
        EXPECT_GT(goals, 0);
        EXPECT_GE(level.GetMaxHorns(), goals);

        // The goal panel holds play until it closes.
        EXPECT_EQ(h.controller->gameState, GameState::STARTING);
        EXPECT_TRUE(h.StartPlay());
    }
}

TEST(LevelSceneTest, SceneHasItsHudAndTheGiftTargetUnderTheScorePanel) {
    LevelHarness h("ScoreChain", 2);
    GameController* controller = h.controller;
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(GameController::Instance(*h.engine), controller);
    EXPECT_NE(controller->scorePanel, nullptr);
    EXPECT_NE(controller->timer, nullptr);
    EXPECT_NE(controller->goalPanel, nullptr);
    ASSERT_NE(controller->exitDialog, nullptr);
    // The cast to a reference throws std::bad_cast on another type, so this checks the dialog's
    // class as well as its state.
    EXPECT_FALSE(dynamic_cast<ExitDialog&>(*controller->exitDialog).isOpen());
    EXPECT_NE(h.scene().FindWithTag("Canvas"), nullptr);
    // Gifts fly to the first object tagged as the score panel: a world point.
    engine::GameObject* target = h.scene().FindWithTag(MyTags::SCORE_PANEL);
    ASSERT_NE(target, nullptr);
    EXPECT_GT(target->transform().position().y, 4.9f);
    // A level without a count-down hides its timer.
    EXPECT_FALSE(controller->timer->gameObject()->activeSelf());
    // The queue has been filled once and initiated by the end of the two frames the harness runs.
    // The fake starts out paused, so the check on isPaused shows that nothing has released it yet.
    EXPECT_EQ(h.horns.fills, 1);
    EXPECT_TRUE(h.horns.isInitiated);
    EXPECT_TRUE(h.horns.isPaused) << "no horn before the goal panel closes";
    ASSERT_TRUE(h.StartPlay());
    EXPECT_FALSE(h.horns.isPaused);
}

}  // namespace
