/*
 * Checks how a level's goals reach the player: the panel that lists them before play, the score
 * bar that counts them down during play, and the currency counter. Goals come from the fields of a
 * level; the opening panel reads the level itself, while the bar is filled from a score manager
 * made from the level's targets. Changes on the bar are pushed by hand, so a score is first added
 * to the manager and then passed on with ShowScore. Timed behaviour is checked by running frames,
 * 60 to the second, to just before and just after the expected moment.
 */
#include <gtest/gtest.h>

#include "engine/CoreTestSupport.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "ui/ElementCurrencyController.h"
#include "ui/ElementScoreController.h"
#include "ui/GoalItemController.h"
#include "ui/GoalMainPanelController.h"
#include "play/level/Level.h"
#include "play/level/ScoreManager.h"
#include "ui/ScorePanelController.h"
#include "util/UiBuilder.h"

using namespace morvessa;

namespace {

class GoalPanelTest : public coretest::CoreTest {
protected:
    void SetUp() override { canvas = UiBuilder::CreateCanvas(scene(), "HUD"); }
    engine::GameObject* canvas = nullptr;
};

// Each goal gets a different amount, so a text such as "x5" tells which goal it belongs to. The
// fields are set in another order than the panel shows them, so the order cannot come out right by
// copying this one.
Level& SixGoals(Level& level) {
    level.yellowBadges = 2;
    level.blueBadges = 3;
    level.pinkBadges = 4;
    level.greenBadges = 5;
    level.redBadges = 6;
    level.coreHits = 1;
    return level;
}

}  // namespace

TEST_F(GoalPanelTest, SixGoalsCloseAfterThreeSecondsPlusTheExit) {
    auto* panel = GoalMainPanelController::Create(canvas);
    Level level;
    int finished = 0;
    // With the time scale at 0, scaled time stands still, so the panel closes in this test only if
    // it runs on unscaled time.
    time().SetTimeScale(0.f);  // the panel is shown with the game paused
    panel->Setup(SixGoals(level), [&] { ++finished; });
    ASSERT_EQ(panel->childAnimators.size(), 6u);
    EXPECT_EQ(panel->childAnimators[0]->text->text, "x3");   // blue first, as on the score bar
    EXPECT_EQ(panel->childAnimators[1]->text->text, "x5");   // then green
    EXPECT_EQ(panel->childAnimators[5]->text->text, "x1");   // core hits last
    // Six goals stay up for 3 s and the exit takes another 0.65 s, which gives the 3.65 s that the
    // frame counts below close in on.
    EXPECT_FLOAT_EQ(GoalMainPanelController::ShowTime(6), 3.f);

    RunFrames(60 * 3 + 30);  // 3.5 s: not yet (closes at 3.65 s)
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(panel->isOpen());
    RunFrames(12);  // 3.7 s
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // A further second shows that the callback is not called again after the panel has closed.
    RunFrames(60);
    EXPECT_EQ(finished, 1);
}

// The player reads the goals before play and then finds them on the bar in
// the same places.
TEST_F(GoalPanelTest, GoalPanelListsTheGoalsInTheScoreBarsOrder) {
    auto* goals = GoalMainPanelController::Create(canvas);
    auto* bar = ScorePanelController::Create(canvas);
    Level level;
    SixGoals(level);
    level.greenBadges = 0;  // a gap must not shift the others
    // No frame runs in this test, so the closing time never comes and the panel needs no callback.
    goals->Setup(level, nullptr);
    ScoreManager manager(level.GetScoreTarget());
    bar->Init(manager);
    ASSERT_EQ(goals->childAnimators.size(), 5u);
    ASSERT_EQ(bar->elementScoreList.size(), 5u);
    // The sprite name stands for the goal. With green missing, both lists must close the gap in
    // the same way to agree in all five places.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(goals->childAnimators[i]->image->sprite.name(), bar->elementScoreList[i]->image->sprite.name())
            << "place " << i;
    }
}

TEST_F(GoalPanelTest, EmptyTrialShowsTextInsteadOfGoals) {
    auto* panel = GoalMainPanelController::Create(canvas);
    Level level;
    level.finishType = BattleFinishType::EMPTY_TRIAL;
    int finished = 0;
    panel->Setup(level, [&] { ++finished; });
    EXPECT_TRUE(panel->childAnimators.empty());
    EXPECT_FALSE(panel->goalListGO->activeSelf());
    EXPECT_EQ(panel->text->text, "empty_goal") << "a key without a text shows as the key";
    RunFrames(60 * 2 + 20);  // 2.33 s: closes at 1.8 + 0.65 = 2.45 s
    EXPECT_EQ(finished, 0);
    // Ten more frames make 150, or 2.5 s, just past the closing time of 2.45 s.
    RunFrames(10);
    EXPECT_EQ(finished, 1);
}

TEST_F(GoalPanelTest, ScorePanelHasOneEntryPerGoalAndTicksWhenDone) {
    auto* panel = ScorePanelController::Create(canvas);
    Level level;
    level.yellowBadges = 3;
    level.redBadges = level.pinkBadges = level.blueBadges = level.greenBadges = 0;
    ScoreManager manager(level.GetScoreTarget());
    panel->Init(manager);
    ASSERT_EQ(panel->elementScoreList.size(), 1u);
    ElementScoreController* entry = panel->elementScoreList[0];
    EXPECT_EQ(entry->goal, GoalType::YELLOW_BADGE);
    EXPECT_EQ(entry->image->sprite.name(), "score_yellow");
    EXPECT_EQ(entry->text->text, "3");

    // The entry shows what is left, not what was collected: with a target of 3 it reads "2", then
    // "1". The third badge completes the goal, and then the tick replaces the number, which is why
    // the text is compared for the first two rounds only.
    for (int i = 0; i < 3; ++i) {
        manager.AddScore(GoalType::YELLOW_BADGE, 1);
        panel->ShowScore(GoalType::YELLOW_BADGE, manager.GetCalcScore(GoalType::YELLOW_BADGE),
                         manager.HasEnough(GoalType::YELLOW_BADGE));
        if (i < 2) {
            EXPECT_EQ(entry->text->text, std::to_string(2 - i));
        }
    }
    EXPECT_TRUE(entry->tick->activeSelf());
    EXPECT_FALSE(entry->text->gameObject()->activeSelf());
    panel->ShowScore(GoalType::RED_BADGE, 5, false);  // no such entry: nothing happens

    // The pulse peaks about 0.3 s in, hence the loose tolerance around a value that is still
    // moving. After 48 frames, or 0.8 s, the scale must be back at exactly 1, so pulses leave no
    // lasting growth.
    RunFrames(18);  // the pulse is twice the size half way
    EXPECT_NEAR(entry->transform().localScale.x, 2.f, 0.15f);
    RunFrames(30);
    EXPECT_FLOAT_EQ(entry->transform().localScale.x, 1.f);
    EXPECT_EQ(ScorePanelController::GetPosition(*engine).has_value(), true);
}

TEST_F(GoalPanelTest, CountingManagerGetsOneAnyBadgeEntry) {
    auto* panel = ScorePanelController::Create(canvas);
    ScoreManager manager(true, true);
    // Scored before Init, so the entry has to start from the current count. The red badges appear
    // under the entry for any badge, not under one of their own.
    manager.AddScore(GoalType::RED_BADGE, 4);
    panel->Init(manager);
    ASSERT_EQ(panel->elementScoreList.size(), 1u);
    EXPECT_EQ(panel->elementScoreList[0]->goal, GoalType::ANY_BADGE);
    EXPECT_EQ(panel->elementScoreList[0]->text->text, "4");
}

TEST_F(GoalPanelTest, CurrencyCountsUpAndSwitchesCurrency) {
    auto* currency = ElementCurrencyController::Create(canvas);
    currency->ShowCurrency(CurrencyType::GOLD, 5);
    // The larger amount does not restart the running count. It is kept in the pouch and picked up
    // later, so the display ends at 10 rather than 5.
    currency->ShowCurrency(CurrencyType::GOLD, 10);  // busy: only recorded
    // 25 frames are about 0.42 s, still inside the half-second delay.
    RunFrames(25);
    EXPECT_EQ(currency->shownAmount(), 0) << "the count starts half a second later";
    RunFrames(120);
    EXPECT_EQ(currency->shownAmount(), 10) << "the larger amount recorded meanwhile is shown too";
    EXPECT_FALSE(currency->locked);

    // The lock is free again by now, so this call can switch the display. The gold total stays in
    // the pouch while diamonds are shown.
    currency->ShowCurrency(CurrencyType::DIAMOND, 2);
    RunFrames(90);
    EXPECT_EQ(currency->displayingCurrency, CurrencyType::DIAMOND);
    EXPECT_EQ(currency->shownAmount(), 2);
    EXPECT_EQ(currency->pouch.Get(CurrencyType::GOLD), 10);
}
