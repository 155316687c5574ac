/*
 * Plays whole levels and checks how GameController decides, shows and settles their end. A test
 * builds a LevelHarness from a level template and a level id, and StartPlay takes the controller
 * from STARTING to PLAYING, except in the time trial, which starts by itself. The test then raises
 * events by hand (a ball broken, a horn launched or ended, the back key, a continue) and steps the
 * engine, since verdicts, panels and exits come frames or seconds later. Results are read from the
 * controller, from the harness's record of game-over panels and back calls, and from GlobalState
 * and InventoryModel, which the controller shares with the rest of the game.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"

#include <SDL.h>

#include <optional>

#include "play/balls/BallSpawnerManager.h"
#include "play/balls/GiftController.h"
#include "ui/ExitDialog.h"
#include "play/level/ExitOverrider.h"
#include "play/level/Level.h"
#include "core/MyTags.h"
#include "play/level/LevelHarness.h"
#include "play/level/StarScoreManager.h"
#include "play/level/TimerController.h"
#include "meta/LifeManager.h"
#include "meta/PrizeManager.h"
#include "ui/PrizePanel.h"
#include "ui/RecordPanel.h"
#include "meta/TimeRecord.h"

namespace {

using namespace leveltest;

// The scene's real exit dialog, behind the controller's view of it.
ExitDialog* ExitDialogOf(LevelHarness& h) { return dynamic_cast<ExitDialog*>(h.controller->exitDialog); }

// Frame in which the last of `count` balls was reported broken.
struct BrokenWatch {
    engine::Engine& engine;
    int broken = 0;
    // Stays -1 until the first report, so it cannot be mistaken for a real frame number.
    std::int64_t lastFrame = -1;
    // The handler captures this and is registered under this as its key, so the watch must stay at
    // one address and must not outlive the engine it refers to. Declaring it after the harness
    // gives that order, as locals are destroyed in reverse.
    explicit BrokenWatch(engine::Engine& e) : engine(e) {
        ColoredBallController::OnBallBroken.Add(
            [this](ColoredBallController*) {
                ++broken;
                lastFrame = engine.time().frameCount();
            },
            this);
    }
    // OnBallBroken is static and outlives the watch; a handler left in it would write to a dead
    // object when a later test breaks a ball.
    ~BrokenWatch() { ColoredBallController::OnBallBroken.RemoveAll(this); }
};

// The badge score counts down: it is what is still missing. With three balls, two breaks leave 1
// and the third leaves 0, which is the win.
TEST(GameControllerTest, EmptyFieldLevelIsWonInTheFrameAfterItsLastUsefulBall) {
    LevelHarness h("EmptyField", 8);
    ASSERT_TRUE(h.StartPlay());
    auto balls = h.Balls();
    ASSERT_EQ(balls.size(), 3u);

    LevelHarness::Break(balls[0]);
    LevelHarness::Break(balls[1]);
    h.RunSeconds(0.5f);
    EXPECT_EQ(h.controller->gameState, GameState::PLAYING);
    EXPECT_EQ(h.controller->scoreManager->GetScore(GoalType::ANY_BADGE), 1);

    // Its emitter could still release balls (first burst 30 s away).
    ASSERT_TRUE(h.controller->ballSpawner->HasBalls());
    // Created after the first two balls are gone, so its count starts at zero and the third ball
    // alone brings it to 1.
    BrokenWatch watch(*h.engine);
    LevelHarness::Break(balls[2]);
    // The report of a break may come some frames after Break, so the loop steps one frame at a
    // time and stops in the very frame of the report. That is what lets the next lines tell this
    // frame from the following one. The limit of 60 turns a missing report into a failed assertion
    // instead of an endless loop.
    for (int i = 0; i < 60 && watch.broken == 0; ++i) h.RunFrames(1);
    ASSERT_EQ(watch.broken, 1);
    EXPECT_EQ(h.controller->gameState, GameState::PLAYING) << "the check runs in the next frame";
    h.RunFrames(1);
    EXPECT_EQ(h.controller->gameState, GameState::FINISHED);
    EXPECT_EQ(GlobalState::lastPlayState, LastPlayState::SUCCESS);
    EXPECT_FALSE(h.controller->gameOver);
    EXPECT_EQ(h.controller->scoreManager->GetScore(GoalType::ANY_BADGE), 0);
}

TEST(GameControllerTest, ScoreLevelFilledByTheLastHornsChainIsWonNotLost) {
    LevelHarness h("ScoreChain", 2);
    ASSERT_TRUE(h.StartPlay());
    // The template gives a single horn, so the one launched below is also the last and its end
    // sets off the out-of-horns verdict.
    ASSERT_EQ(h.horns.max, 1);
    auto yellows = h.Balls(BallColor::YELLOW);
    ASSERT_EQ(yellows.size(), 3u);

    // Empty means the level was not won; its address also serves as the key under which the
    // handler is removed. No assertion that could return early stands between Add and RemoveAll,
    // so the handler cannot outlive the local it writes to.
    std::optional<double> wonAt;
    GameController::OnGameComplete.Add([&] { wonAt = h.time().time(); }, &wonAt);

    h.HornLaunched();
    // The horn's chain: one ball every 0.04 s.
    for (std::size_t i = 0; i < yellows.size(); ++i)
        yellows[i]->Die(true, static_cast<float>(i) * GlobalState::simultaneousBallBreakElapsed);
    const double hornEnd = h.time().time();
    // The three balls die at 0, 0.04 and 0.08 s, while the verdict waits 3 x 0.04 + 0.5 = 0.62 s.
    // The win has to fall inside that gap, or the level would be lost with its goal filled.
    h.HornEnded(3);  // the verdict is due 3 x 0.04 + 0.5 s later
    h.RunSeconds(1.5f);
    GameController::OnGameComplete.RemoveAll(&wonAt);

    ASSERT_TRUE(wonAt.has_value());
    EXPECT_LT(*wonAt - hornEnd, 3 * GlobalState::simultaneousBallBreakElapsed + 0.5);
    EXPECT_EQ(h.controller->gameState, GameState::FINISHED);
    EXPECT_FALSE(h.controller->gameOver);
    EXPECT_EQ(h.gameOverPanel.shown, 0);
    EXPECT_EQ(GlobalState::lastPlayState, LastPlayState::SUCCESS);
    EXPECT_TRUE(LevelModel::IsComplete(2));
}

TEST(GameControllerTest, OutOfHornsVerdictWaitsForTheLastHornsChain) {
    for (int ballsBroken : {0, 5}) {
        SCOPED_TRACE(ballsBroken);
        LevelHarness h("ScoreChain", 2);
        ASSERT_TRUE(h.StartPlay());
        // With no ball broken the wait is 0.5 s, with five it is 5 x 0.04 + 0.5 = 0.7 s. The state
        // is read 0.05 s before that moment and 0.05 s after it, so a wait that ignored the chain
        // would fail the second case.
        const float wait = GlobalState::simultaneousBallBreakElapsed * static_cast<float>(ballsBroken) + 0.5f;
        h.HornLaunched();
        h.HornEnded(ballsBroken);
        h.RunSeconds(wait - 0.05f);
        EXPECT_EQ(h.controller->gameState, GameState::PLAYING);
        h.RunSeconds(0.1f);
        EXPECT_EQ(h.controller->gameState, GameState::FINISHED);
        EXPECT_TRUE(h.controller->gameOver);
        EXPECT_EQ(h.gameOverPanel.reason, "game_over_horns");
        EXPECT_EQ(GlobalState::lastPlayState, LastPlayState::FAIL);
        // A loss also stops the player's input and the game's clock; a continue has to undo both.
        EXPECT_TRUE(h.input.isPaused);
        EXPECT_EQ(h.time().timeScale(), 0.f);
    }
}

TEST(GameControllerTest, AHornStillInFlightHoldsTheVerdict) {
    LevelHarness h("ScoreChain", 2);
    // Raised before play starts, so that the two launches below use up the horns and the verdict
    // depends on the flying one alone.
    h.horns.max = 2;
    ASSERT_TRUE(h.StartPlay());
    h.HornLaunched();
    h.HornLaunched();
    // An object with no more than the HORN tag is enough to hold the verdict back: the tag is what
    // marks a horn as still in flight.
    engine::GameObject* flying = h.scene().CreateObject("Horn");
    flying->tag = MyTags::HORN;
    h.HornEnded(0);  // the first horn; the second still flies
    h.RunSeconds(1.f);
    EXPECT_EQ(h.controller->gameState, GameState::PLAYING);
    flying->Destroy();
    // Gives the destroyed horn a frame to leave the scene before the next HornEnded makes the
    // controller judge again.
    h.RunFrames(1);
    // The verdict held back earlier does not come by itself; this second end starts a fresh wait
    // of 0.5 s, which the 0.6 s below covers.
    h.HornEnded(0);
    h.RunSeconds(0.6f);
    EXPECT_TRUE(h.controller->gameOver);
}

TEST(GameControllerTest, TimeOutWinsWithTheGoalsFilledAndLosesWithout) {
    struct Case {
        const char* level;
        bool won;
    };
    // Both templates run out of time between 1.5 and 2.5 s after the start; what differs is
    // whether the goals are filled by then.
    for (const Case& c : {Case{"TimedFilled", true}, Case{"TimedGoal", false}}) {
        SCOPED_TRACE(c.level);
        LevelHarness h(c.level, 26);
        ASSERT_TRUE(h.StartPlay());
        h.RunSeconds(1.5f);
        EXPECT_EQ(h.controller->gameState, GameState::PLAYING);
        h.RunSeconds(1.f);
        EXPECT_EQ(h.controller->gameState, GameState::FINISHED);
        EXPECT_EQ(h.controller->gameOver, !c.won);
        if (!c.won) {
            EXPECT_EQ(h.gameOverPanel.reason, "game_over_timeout");
        }
        EXPECT_EQ(h.controller->lastGameOverReason, c.won ? "" : "game_over_timeout");
        // The result is heard: the win or loss jingle plays on the controller.
        auto* sound = h.controller->gameObject()->GetComponent<engine::AudioSource>();
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->clip, c.won ? "win" : "lose");
        EXPECT_TRUE(sound->isPlaying());
    }
}

TEST(GameControllerTest, EmptyFieldWithoutTheGoalsIsLost) {
    LevelHarness h("TimedGoal", 26);
    ASSERT_TRUE(h.StartPlay());
    // The yellow goes without its gift; the pink breaks for nothing.
    h.Balls(BallColor::YELLOW).at(0)->Die(false);
    LevelHarness::Break(h.Balls(BallColor::PINK).at(0));
    // Half a second is well before this template's time limit, so the loss can come from the empty
    // field and not from the clock, as the reason confirms.
    h.RunSeconds(0.5f);
    EXPECT_TRUE(h.controller->gameOver);
    EXPECT_EQ(h.gameOverPanel.reason, "game_over_score");
}

TEST(GameControllerTest, WinPaysTheHornBonusAndShowsThePrizePanelInRealTime) {
    LevelHarness h("ScoreChain", 2);
    h.horns.max = 4;
    ASSERT_TRUE(h.StartPlay());
    h.HornLaunched();  // three left
    for (BallController* ball : h.Balls(BallColor::YELLOW)) LevelHarness::Break(ball);
    // Long enough for the win, too short for what follows it: the prize panel and the party effect
    // are still absent here and appear during the next second.
    h.RunSeconds(0.6f);
    ASSERT_EQ(h.controller->gameState, GameState::FINISHED);
    EXPECT_EQ(h.scene().FindObjectOfType<PrizePanel>(), nullptr);
    ASSERT_NE(h.controller->partyFX, nullptr);
    EXPECT_FALSE(h.controller->partyFX->activeSelf());
    h.RunSeconds(1.f);
    // The panel came up although the game clock stands still, so its delay cannot depend on scaled
    // time.
    EXPECT_EQ(h.time().timeScale(), 0.f);
    EXPECT_NE(h.scene().FindObjectOfType<PrizePanel>(), nullptr);
    EXPECT_TRUE(h.controller->partyFX->activeSelf());
    ASSERT_NE(StarScoreManager::Instance(*h.engine), nullptr);
    // Three horns were left of four, and they are worth six times hornStarScore, not three.
    EXPECT_EQ(StarScoreManager::Instance(*h.engine)->GetScore(), 6 * GlobalState::hornStarScore);

    // Nothing collected and no reward: straight out to the map.
    h.controller->CollectReward();
    EXPECT_EQ(h.backScreens, std::vector<int>{1});
    EXPECT_FALSE(InventoryModel::IsCurrentlyPlaying());
}

TEST(GameControllerTest, DoublingByAdPaysTwiceAndLeavesWithoutTheExitOverride) {
    LevelHarness h("ScoreChain", 2);
    ASSERT_TRUE(h.StartPlay());
    for (BallController* ball : h.Balls(BallColor::YELLOW)) LevelHarness::Break(ball);
    h.RunSeconds(0.6f);
    ASSERT_EQ(h.controller->gameState, GameState::FINISHED);
    bool overridden = false;
    // Set so that a call would be noticed: leaving after the ad has to go one screen back without
    // running this override.
    GameController::OverrideExit(*h.engine, [&] { overridden = true; });
    h.controller->prizeManager->pouch = CurrencyPouch(10, 1);
    h.controller->level->rewardPouch = CurrencyPouch(20, 0);
    const int gold = InventoryModel::GetGold();
    const int diamonds = InventoryModel::GetDiamonds();

    h.controller->AdRewarded();
    // Both pouches are doubled: gold 2 x 10 + 2 x 20 = 60 more, diamonds 2 x 1 + 2 x 0 = 2 more.
    // The balance read just before serves as the base, whatever the win itself paid.
    EXPECT_EQ(InventoryModel::GetGold(), gold + 2 * 10 + 2 * 20);
    EXPECT_EQ(InventoryModel::GetDiamonds(), diamonds + 2);
    EXPECT_TRUE(h.backScreens.empty()) << "leaves 2 s later";
    h.RunSeconds(2.1f);
    EXPECT_EQ(h.backScreens, std::vector<int>{1});
    EXPECT_FALSE(overridden);
}

TEST(GameControllerTest, ExitDialogPausesOnlyWhilePlayingAndCostsALifeOnceAHornEnded) {
    LevelHarness h("ScoreChain", 2);
    engine::GameObject* livesObject = h.scene().CreateObject("Lives");
    livesObject->AddComponent<LifeManager>();
    auto* input = h.engine->GetSystem<engine::Input>();

    input->InjectBack();  // the goal panel is up
    h.RunFrames(1);
    EXPECT_EQ(h.controller->gameState, GameState::STARTING);
    EXPECT_FALSE(ExitDialogOf(h)->isOpen());

    ASSERT_TRUE(h.StartPlay());
    input->InjectBack();
    h.RunFrames(1);
    EXPECT_EQ(h.controller->gameState, GameState::PAUSED);
    EXPECT_EQ(h.time().timeScale(), 0.f);
    // The message tells the player whether leaving has a price: until a first horn has ended the
    // level does not count as started.
    EXPECT_EQ(ExitDialogOf(h)->message(), "exit_level_not_started");
    ExitDialogOf(h)->No();
    EXPECT_EQ(h.controller->gameState, GameState::PLAYING);
    EXPECT_EQ(h.time().timeScale(), 1.f);

    h.HornLaunched();
    // Ending the first horn marks the visit as a FAIL in advance and the game as running, so
    // leaving from here on counts as a loss; a win later replaces the mark. This template has one
    // horn, so a verdict is now due in 0.5 s, and the single frame run below stays ahead of it.
    h.HornEnded(0);
    EXPECT_EQ(GlobalState::lastPlayState, LastPlayState::FAIL);
    EXPECT_TRUE(InventoryModel::IsCurrentlyPlaying());
    input->InjectBack();
    h.RunFrames(1);
    EXPECT_EQ(ExitDialogOf(h)->message(), "exit_level_started");
    const int lives = InventoryModel::GetLives();
    ExitDialogOf(h)->Yes();
    EXPECT_EQ(InventoryModel::GetLives(), lives - 1);
    EXPECT_EQ(h.backScreens, std::vector<int>{1});
    EXPECT_FALSE(InventoryModel::IsCurrentlyPlaying());
    // Stored so: a saved "still running" would charge a second life at the
    // next start.
    EXPECT_FALSE(SaveManager::saveData()->currentlyPlaying);
    EXPECT_EQ(SaveManager::saveData()->lives, lives - 1);
}

TEST(GameControllerTest, ContinueResumesPlayAndClearsTheRemovalAreaWithoutGifts) {
    LevelHarness h("ScoreChain", 2);
    ASSERT_TRUE(h.StartPlay());
    // Loses the level directly for a given reason, which the panel receives unchanged.
    GameController::OnGameOverAlert(*h.engine, "important_lost");
    ASSERT_TRUE(h.controller->gameOver);
    EXPECT_EQ(h.gameOverPanel.reason, "important_lost");

    // Raises the event a paid continue raises, with 5 horns and 15 seconds, so no gold or panel is
    // needed here.
    IGameOverPanel::OnContinueGame.Raise(ContinueData{5, 15});
    EXPECT_FALSE(h.controller->gameOver);
    EXPECT_EQ(h.controller->gameState, GameState::PLAYING);
    EXPECT_EQ(h.controller->continuedTimes, 1);
    EXPECT_EQ(h.time().timeScale(), 1.f);
    EXPECT_FALSE(h.input.isPaused);
    // Time for the balls in the removal area to go, now that the clock runs again.
    h.RunSeconds(0.5f);
    // The pink ball lay in the lower area; the yellow ones on the shelf stay.
    EXPECT_TRUE(h.Balls(BallColor::PINK).empty());
    EXPECT_EQ(h.Balls(BallColor::YELLOW).size(), 3u);
    for (GiftController* gift : h.scene().FindObjectsOfType<GiftController>()) EXPECT_FALSE(gift->isDetached);
    EXPECT_EQ(h.controller->scoreManager->GetScore(GoalType::YELLOW_BADGE), 0);
}

TEST(GameControllerTest, TimeTrialEndsWithItsElapsedTimeAsANewRecord) {
    LevelHarness h("TimeTrial", Level::INFINITE_TIME);
    h.RunFrames(1);
    ASSERT_EQ(h.controller->gameState, GameState::PLAYING) << "no goal panel in the trials";
    h.RunSeconds(2.5f);
    GameController::OnGameOverAlert(*h.engine, "game_over_overflow");
    EXPECT_EQ(h.gameOverPanel.shown, 0);
    const auto& record = dynamic_cast<const TimeRecord&>(InventoryModel::GetRecord(RecordType::TIME));
    // About 2.5 s of play is stored as 3 whole seconds, so the elapsed time is not cut down to 2.
    EXPECT_EQ(record.seconds, 3);
    EXPECT_NE(h.scene().FindObjectOfType<RecordPanel>(), nullptr);
}

TEST(GameControllerTest, DeveloperKeysWorkOnlyWhileDebugging) {
    for (bool debugging : {false, true}) {
        SCOPED_TRACE(debugging);
        LevelHarness h("ScoreChain", 2);
        ASSERT_TRUE(h.StartPlay());
        GlobalState::debugging = debugging;
        h.engine->GetSystem<engine::Input>()->InjectKey(SDLK_w);
        h.RunFrames(1);
        // The same key is pressed in both rounds; it ends the level when debugging is on and is
        // ignored otherwise.
        EXPECT_EQ(h.controller->gameState, debugging ? GameState::FINISHED : GameState::PLAYING);
    }
}

TEST(GameControllerTest, MissingLevelTemplateLeavesTheLevelUnstarted) {
    LevelHarness h("NoSuchLevel", 2);
    h.RunFrames(2);
    // A template that cannot be found is no crash: level stays null, loadError names the template
    // and the controller remains in STARTING, so code using level has to allow for null.
    EXPECT_EQ(h.controller->level, nullptr);
    EXPECT_NE(h.controller->loadError.find("NoSuchLevel"), std::string::npos);
    EXPECT_EQ(h.controller->gameState, GameState::STARTING);
}

TEST(ExitOverriderTest, OnlyAFirstVisitGoesBackToTheMainScreen) {
    struct Case {
        ExitCondition condition;
        bool repeating;
        bool overrides;
    };
    // The table covers the four combinations. FIRST_TIME overrides on a visit that is not a
    // repeat; ALWAYS gives false in both rows.
    for (const Case& c : {Case{ExitCondition::FIRST_TIME, false, true}, Case{ExitCondition::FIRST_TIME, true, false},
                          Case{ExitCondition::ALWAYS, false, false}, Case{ExitCondition::ALWAYS, true, false}}) {
        ExitOverrider overrider;
        overrider.condition = c.condition;
        EXPECT_EQ(overrider.Overrides(c.repeating), c.overrides) << ToString(c.condition) << " " << c.repeating;
    }
}

TEST(ExitOverriderTest, TheFirstLevelLeavesForTheMainScreenOnItsFirstVisit) {
    LevelHarness h("Prefabs/Levels/Level_001", 1);
    ASSERT_NE(h.controller->level, nullptr) << h.controller->loadError;
    ASSERT_TRUE(h.controller->overrideExit);
    h.controller->Exit();
    // Two screens back instead of the single one of the other exits: past the map to the main
    // screen.
    EXPECT_EQ(h.backScreens, std::vector<int>{2});
}

}  // namespace

namespace {

using namespace leveltest;

TEST(GameControllerTest, ContinueAfterATimeOutRestartsTheCountDownWithTheGrantedSeconds) {
    LevelHarness h("TimedGoal", 26);
    ASSERT_TRUE(h.StartPlay());
    h.RunSeconds(2.5f);
    ASSERT_EQ(h.gameOverPanel.reason, "game_over_timeout");
    // Cleared so that the same reason found at the end must come from the second time-out.
    h.gameOverPanel.reason.clear();
    // Keep the balls, or the emptied field would end the level first.
    h.controller->level->removeBallsOnContinue = false;
    IGameOverPanel::OnContinueGame.Raise(ContinueData{5, 15});
    EXPECT_TRUE(h.controller->timer->active);
    // The grant replaces the spent time: the count-down starts again at 15 s. It is still running
    // after 10 s and is over after 10 + 5.5 = 15.5 s.
    EXPECT_FLOAT_EQ(h.controller->timer->secondsLeft, 15.f);
    h.RunSeconds(10.f);
    EXPECT_EQ(h.controller->gameState, GameState::PLAYING);
    h.RunSeconds(5.5f);
    EXPECT_TRUE(h.controller->gameOver);
    EXPECT_EQ(h.gameOverPanel.reason, "game_over_timeout");
}

}  // namespace

namespace {

using namespace leveltest;

TEST(GameControllerTest, RepeatedLevelPaysOnlyWhatWasCollectedAndShowsAnEmptyReward) {
    LevelHarness h("ScoreChain", 2);
    ASSERT_TRUE(h.StartPlay());
    h.controller->repeatingLevel = true;
    h.controller->level->rewardPouch = CurrencyPouch(20, 3);
    for (BallController* ball : h.Balls(BallColor::YELLOW)) LevelHarness::Break(ball);
    h.RunSeconds(0.6f);
    ASSERT_EQ(h.controller->gameState, GameState::FINISHED);
    // Filled after the win but before the panel appears a second later, so the panel and the
    // payment both see it.
    h.controller->prizeManager->pouch = CurrencyPouch(10, 0);
    h.RunSeconds(1.f);
    PrizePanel* panel = h.scene().FindObjectOfType<PrizePanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->rewardPouch.IsEmpty());
    const int gold = InventoryModel::GetGold();
    const int diamonds = InventoryModel::GetDiamonds();
    h.controller->CollectReward();
    // A first visit would add the level's 20 gold and 3 diamonds; the repeat pays just the 10 gold
    // collected, and the diamonds stay as they were.
    EXPECT_EQ(InventoryModel::GetGold(), gold + 10);
    EXPECT_EQ(InventoryModel::GetDiamonds(), diamonds);
    EXPECT_TRUE(h.backScreens.empty()) << "the exit waits 2 s";
    h.RunSeconds(2.1f);
    EXPECT_EQ(h.backScreens, std::vector<int>{1});
}

TEST(GameControllerTest, AHornCountedAfterAFirstHornWinKeepsTheVisitASuccess) {
    LevelHarness h("ScoreChain", 2);
    ASSERT_TRUE(h.StartPlay());
    h.HornLaunched();
    engine::GameObject* flying = h.scene().CreateObject("Horn");
    flying->tag = MyTags::HORN;
    for (BallController* ball : h.Balls(BallColor::YELLOW)) LevelHarness::Break(ball);
    h.RunSeconds(0.6f);
    ASSERT_EQ(GlobalState::lastPlayState, LastPlayState::SUCCESS);
    // 1.3 s after the win the horns still flying are counted as ended.
    h.RunSeconds(1.f);
    // Shows that the late count really took place; without it the checks below would pass for the
    // wrong reason.
    EXPECT_TRUE(h.controller->levelStarted);
    EXPECT_EQ(GlobalState::lastPlayState, LastPlayState::SUCCESS);
    // Nor is the won game marked (and saved) as still running, which would
    // charge a life at the next start.
    EXPECT_FALSE(InventoryModel::IsCurrentlyPlaying());
    // Collecting leaves the level, so the saved record is checked after it as well.
    h.controller->CollectReward();
    EXPECT_FALSE(SaveManager::saveData()->currentlyPlaying);
}

TEST(GameControllerTest, AFirstHornEndingJustAfterTheWinLeavesTheGameMarkedNotRunning) {
    LevelHarness h("ScoreChain", 2);
    ASSERT_TRUE(h.StartPlay());
    h.HornLaunched();
    for (BallController* ball : h.Balls(BallColor::YELLOW)) LevelHarness::Break(ball);
    h.RunSeconds(0.6f);
    ASSERT_EQ(h.controller->gameState, GameState::FINISHED);
    // During play a first horn's end would set FAIL and mark the game as running. Coming after the
    // win it may still set levelStarted, but must leave the result and the running mark alone.
    h.HornEnded(3);  // the winning horn comes to rest
    EXPECT_TRUE(h.controller->levelStarted);
    EXPECT_EQ(GlobalState::lastPlayState, LastPlayState::SUCCESS);
    EXPECT_FALSE(InventoryModel::IsCurrentlyPlaying());
    EXPECT_FALSE(SaveManager::saveData()->currentlyPlaying);
}

}  // namespace

namespace {

using namespace leveltest;

// The last horn's verdict is pending when the level is lost for another
// reason; the continue bought then brings new horns, so the old verdict must
// not end the resumed level.
TEST(GameControllerTest, OutOfHornsVerdictFromBeforeAContinueIsDropped) {
    // The round without a continue is the control: there too the old verdict must not show a
    // second panel or replace the first reason.
    for (bool continued : {false, true}) {
        SCOPED_TRACE(continued);
        LevelHarness h("ScoreChain", 2);
        ASSERT_TRUE(h.StartPlay());
        h.HornLaunched();
        h.HornEnded(0);  // verdict due 0.5 s later
        // Leaves 0.3 s of the verdict's wait. The game resumes for a full second later, so a
        // verdict that was kept would have time to strike.
        h.RunSeconds(0.2f);
        GameController::OnGameOverAlert(*h.engine, "game_over_overflow");
        ASSERT_TRUE(h.controller->gameOver);
        // The game stands still under the game-over panel: the verdict waits.
        h.RunSeconds(1.f);
        if (continued) {
            // Keeps the field as it is, so that removed balls cannot end the level and blur what
            // is tested.
            h.controller->level->removeBallsOnContinue = false;
            h.horns.max += 5;  // what the horn queue does with the continue's horns
            IGameOverPanel::OnContinueGame.Raise(ContinueData{5, 15});
            ASSERT_EQ(h.controller->gameState, GameState::PLAYING);
        }
        h.RunSeconds(1.f);
        if (continued) {
            EXPECT_EQ(h.controller->gameState, GameState::PLAYING);
            EXPECT_FALSE(h.controller->gameOver);
            // Still 1, from the overflow: a second showing would mean the old verdict had reached
            // the resumed level.
            EXPECT_EQ(h.gameOverPanel.shown, 1);
        } else {
            EXPECT_EQ(h.gameOverPanel.shown, 1);
            EXPECT_EQ(h.gameOverPanel.reason, "game_over_overflow");
        }
    }
}

}  // namespace
