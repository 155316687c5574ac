/*
 * Runs one visit of a level from loading to the way out. LoadLevel builds the level from its
 * template and sets up spawners, score and timer; events about balls, horns, gifts and time then
 * feed the score and the checks that end the game. Verdicts go through GameComplete or GameOver,
 * which act only while gameState is PLAYING, so the first one stands. A win is saved first and
 * then leads through the prize panel to Exit; a story loss can return to play through
 * OnContinueGame. The static functions reach the scene's controller through a cached pointer.
 */
#include "play/level/GameController.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "play/balls/BallBaseController.h"
#include "play/balls/BallManager.h"
#include "play/balls/BallSpawnerController.h"
#include "play/balls/BallSpawnerManager.h"
#include "play/balls/ColoredBallController.h"
#include "play/balls/CoreController.h"
#include "play/balls/GiftCaptureController.h"
#include "play/balls/GiftController.h"
#include "play/balls/SpecialBalls.h"
#include "engine/Installed.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Templates.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "core/EventManager.h"
#include "play/level/ExitLevelNotStarted.h"
#include "play/level/ExitLevelStarted.h"
#include "core/GlobalState.h"
#include "play/level/GoalProvider.h"
#include "play/level/IConsumablePanel.h"
#include "play/level/ILevelHornQueue.h"
#include "play/level/ILevelInput.h"
#include "play/level/Level.h"
#include "play/level/LevelConfig.h"
#include "play/level/Levels.h"
#include "core/MyTags.h"
#include "play/level/ScoreManager.h"
#include "play/level/StarScoreManager.h"
#include "play/level/TimerController.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/LifeManager.h"
#include "meta/MissionDataDeposit.h"
#include "meta/MissionManager.h"
#include "meta/PrizeManager.h"
#include "persistence/SaveManager.h"
#include "play/powers/HabilityStatsProvider.h"
#include "content/LocalizationManager.h"
#include "content/SoundController.h"
#include "core/LogUtil.h"

namespace morvessa {

namespace {

constexpr const char* kLevelsFolder = "Prefabs/Levels/";
constexpr const char* kAuxTag = "Aux";

// A missing input system reads as no key pressed.
bool InputKeyDown(engine::Input* input, SDL_Keycode key) { return input && input->KeyDown(key); }

}  // namespace

GameController::Hooks& GameController::hooks() { return engine::Installed<Hooks>::Get(); }

// ---- static access -------------------------------------------------------------

GameController* GameController::Instance(engine::Engine& engine) {
    // The cached controller serves only the engine it belongs to; for another engine the active
    // scene is searched and the cache replaced. The result can be null, so the static functions
    // here test it before use.
    if (cachedInstance_ && &cachedInstance_->engine() == &engine) return cachedInstance_;
    cachedInstance_ = engine.scenes().activeScene().FindObjectOfType<GameController>();
    if (!cachedInstance_) LogUtil::Error("There must be one active GameController in the scene");
    return cachedInstance_;
}

GameState GameController::GetGameState(engine::Engine& engine) {
    GameController* c = Instance(engine);
    // Without a controller the state reads as STARTING, which makes IsGameRunning false.
    return c ? c->gameState : GameState::STARTING;
}

bool GameController::IsGameRunning(engine::Engine& engine) { return GetGameState(engine) == GameState::PLAYING; }

bool GameController::IsGameOver(engine::Engine& engine) {
    GameController* c = Instance(engine);
    return c && c->gameOver;
}

Level* GameController::GetLevel(engine::Engine& engine) {
    GameController* c = Instance(engine);
    return c ? c->level : nullptr;
}

bool GameController::IsRepeatedLevel(engine::Engine& engine) {
    GameController* c = Instance(engine);
    return c && c->repeatingLevel;
}

void GameController::AddScore(engine::Engine& engine, GoalType goal, std::int32_t amount) {
    if (GameController* c = Instance(engine)) c->DoAddScore(goal, amount);
}

void GameController::AccumulateCurrency(engine::Engine& engine, CurrencyType currency) {
    if (GameController* c = Instance(engine)) c->DoAccumulateCurrency(currency);
}

void GameController::OnGameOverAlert(engine::Engine& engine, const std::string& text) {
    GameController* c = Instance(engine);
    if (c && c->gameState == GameState::PLAYING) c->GameOver(text);
}

void GameController::OverrideExit(engine::Engine& engine, std::function<void()> callback) {
    // A later call replaces the earlier callback, and an empty one brings back the normal exit,
    // because Exit tests it before calling.
    if (GameController* c = Instance(engine)) c->overrideExit = std::move(callback);
}

void GameController::OnExit(engine::Engine& engine) {
    if (GameController* c = Instance(engine)) c->Exit();
}

void GameController::NavigateBack(engine::Engine& engine, int screens) {
    // An installed hook takes over navigation completely; the scene lookup below is only the
    // fallback.
    if (hooks().back) {
        hooks().back(screens);
        return;
    }
    engine::SceneManager& scenes = engine.scenes();
    // One screen back is the map, two or more is the main screen. One screen back also ends at
    // main when no map scene is registered.
    const char* target = (screens <= 1 && scenes.IsRegistered("map")) ? "map" : "main";
    if (scenes.IsRegistered(target)) scenes.LoadScene(target);
}

GameController::GameController() = default;
GameController::~GameController() = default;

// ---- moments -----------------------------------------------------------------------

void GameController::Awake() {
    // The event listeners and the prize panel go through these members, so they have to be filled
    // before a level can end: calling an empty std::function throws.
    ballOverflowListener = [this] { Overflow(); };
    timeoutListener = [this] { TimeOut(); };
    collectRewardAction = [this] { CollectReward(); };
    viewAdAction = [this] { AdRewarded(); };
    // The exit dialog takes both its message and the cost of leaving from this object;
    // HornDestroyed swaps it when the first horn ends.
    exitLevelData = std::make_unique<ExitLevelNotStarted>();
    if (!cachedInstance_) cachedInstance_ = this;
}

void GameController::OnEnable() {
    // Enabling twice must not subscribe twice, or each broken ball and captured gift would be
    // counted double.
    if (listening_) return;
    listening_ = true;
    // Passing `this` as the owner is what lets OnDisable remove these handlers. They capture the
    // controller, so a subscription left behind would call into a dead object.
    ColoredBallController::OnBallBroken.Add([this](ColoredBallController* ball) { BallBroken(ball); }, this);
    LevelHornEvents::OnHornDestroyed.Add([this](const HornReport& horn) { HornDestroyed(horn); }, this);
    LevelHornEvents::OnHornSpawned.Add([this](const HornReport& horn) { HornSpawned(horn); }, this);
    GiftCaptureController::OnGiftCaptured.Add([this](const GiftData& gift) { GiftCaptured(gift); }, this);
    IGameOverPanel::OnContinueGame.Add([this](ContinueData data) { OnContinueGame(data); }, this);
    CoreController::OnCoreHit.Add([this] { CoreHit(); }, this);
    ClockBallController::OnAddTime.Add([this](std::int32_t seconds) {
        if (timer) timer->AddTime(seconds);
    }, this);
    EventManager::StartListening(engine(), EventManager::BALL_OVERFLOW, this, [this] { ballOverflowListener(); });
    EventManager::StartListening(engine(), EventManager::TIME_OUT, this, [this] { timeoutListener(); });
}

void GameController::OnDisable() {
    if (listening_) {
        listening_ = false;
        ColoredBallController::OnBallBroken.RemoveAll(this);
        LevelHornEvents::OnHornDestroyed.RemoveAll(this);
        LevelHornEvents::OnHornSpawned.RemoveAll(this);
        GiftCaptureController::OnGiftCaptured.RemoveAll(this);
        IGameOverPanel::OnContinueGame.RemoveAll(this);
        CoreController::OnCoreHit.RemoveAll(this);
        ClockBallController::OnAddTime.RemoveAll(this);
        EventManager::StopListening(engine(), EventManager::BALL_OVERFLOW, this);
        EventManager::StopListening(engine(), EventManager::TIME_OUT, this);
    }
    // Leaving the level (or switching the controller off) never leaves the
    // game frozen.
    time().SetTimeScale(1.f);
}

void GameController::OnDestroy() {
    // Only the cached controller clears the cache; destroying another one leaves it alone.
    if (cachedInstance_ == this) cachedInstance_ = nullptr;
}

void GameController::Start() { LoadLevel(); }

void GameController::Update() {
    // Breaking balls only set a flag, so ten balls broken in one frame cost a single scan of the
    // field here.
    if (newBallExploded) CheckBalls();
    auto* input = engine().GetSystem<engine::Input>();
    if (input && input->backPressed() && gameState == GameState::PLAYING) OpenExitDialog();
    if (GlobalState::debugging) HandleDeveloperKeys();
}

// ---- loading ---------------------------------------------------------------------

void GameController::LoadLevel() {
    levelID = GlobalState::levelID;
    // SKIP stands until the visit has a result: the first horn to end turns it into FAIL, a win
    // into SUCCESS.
    GlobalState::lastPlayState = LastPlayState::SKIP;
    // Read once, before a win can mark the level complete. Asking again at reward time would make
    // every first win look like a repeat and withhold the level's reward.
    repeatingLevel = LevelModel::IsComplete(levelID);

    std::string path = levelTemplateOverride;
    // With an override set, the template is loaded without consulting the catalog.
    if (path.empty()) {
        const LevelConfig* config = Levels::level().Find(levelID);
        if (!config) {
            loadError = "no level " + std::to_string(levelID) + " in the catalog";
            LogUtil::Error(loadError);
            return;
        }
        path = kLevelsFolder + config->GetName();
    }
    auto* templates = engine().GetSystem<engine::Templates>();
    if (!templates) {
        loadError = "no templates to load " + path + " from";
        LogUtil::Error(loadError);
        return;
    }
    // Each error names its file and field; it is told here, once.
    auto built = templates->Instantiate(path, nullptr, gameObject()->scene(), engine::Templates::Report::BY_CALLER);
    // A failed load returns early with loadError set and `level` still null, so the game never
    // reaches PLAYING and the methods below have to cope with a null level.
    if (!built) {
        loadError = built.ErrorText();
        LogUtil::Error("level " + std::to_string(levelID) + " cannot start:\n" + loadError);
        return;
    }
    levelObject = built.value();
    level = levelObject->GetComponent<Level>();
    // The Level component may sit on the template's root or on one of its children.
    if (!level) level = levelObject->GetComponentInChildren<Level>();
    if (!level) {
        loadError = "level template " + path + " has no Level component";
        LogUtil::Error(loadError);
        // Without a Level the instance is of no use, so it is removed again instead of staying in
        // the scene.
        levelObject->Destroy();
        levelObject = nullptr;
        return;
    }

    // Start of the play time reported on a win. It is real time, so waiting at the goal panel or
    // in the exit dialog counts as well.
    timePlayedOffset = static_cast<float>(time().realtimeSinceStartup());

    if (level->mode != BattleMode::STORY) {
        if (goalPanel) goalPanel->SetVisible(false);
        StartGame();
    } else if (goalPanel) {
        // A story level stays frozen until the goal panel calls StartGame. Nothing blocks here:
        // the rest of the loading goes on behind the panel.
        time().SetTimeScale(0.f);
        goalPanel->SetVisible(true);
        goalPanel->Setup(*level, [this] { StartGame(); });
    } else {
        // No goal panel in this scene: nothing to wait for.
        StartGame();
    }

    if (!level->turboAllowed) {
        if (engine::GameObject* turboPanel = gameObject()->scene().FindWithTag(MyTags::TURBO_PANEL))
            turboPanel->SetActive(false);
    }

    ballSpawner = gameObject()->AddComponent<BallSpawnerManager>();
    ballSpawner->SetSpawners(levelObject->GetComponentsInChildren<BallSpawnerController>());
    // Init has to come before the horn spawner's SetUp, which asks this manager for the available
    // colors.
    ballSpawner->Init(repeatingLevel);

    if (hornSpawner) {
        BallColorSet excluded(level->excludedColors.begin(), level->excludedColors.end());
        hornSpawner->SetUp(level->GetMaxHorns(), ballSpawner->GetAvailableColors(), excluded,
                           level->GetLevelHornConfig(), level->nearBallsPercent, level->GetInitialHorns());
        hornSpawner->FillHorns();
        hornSpawner->SetInitiated(true);
    }

    // These levels have no score target of their own to reach, so the manager is built without
    // one; the others take theirs from the level.
    if (level->mode == BattleMode::INFINITE || level->finishType == BattleFinishType::EMPTY_TRIAL) {
        scoreManager = std::make_unique<ScoreManager>(true, true);
    } else {
        scoreManager = std::make_unique<ScoreManager>(level->GetScoreTarget());
    }

    if (scorePanel) {
        // In an empty trial the panel shows the useful balls still on the field, a figure that has
        // to fall to 0, where other levels show a score that grows.
        scorePanel->Init(*scoreManager);
        if (level->finishType == BattleFinishType::EMPTY_TRIAL)
            scorePanel->ShowScore(GoalType::ANY_BADGE, BallManager::CountUsefullBalls(), false);
    }

    prizeManager = std::make_unique<PrizeManager>();
    // A failed load never gets this far, so the handlers that use these objects test them for
    // null.
    missionDataDeposit = std::make_unique<MissionDataDeposit>();

    if (timer) {
        // A timed level counts down from its seconds, the INFINITE_TIME level counts up from the
        // start, and the rest show no timer.
        if (level->hasTime) {
            timer->StartCountDown(static_cast<float>(level->timeSeconds));
        } else if (levelID == Level::INFINITE_TIME) {
            timer->StartCount();
        } else {
            timer->Hide();
        }
    }

    if (consumablePanel) consumablePanel->SetRecommendedConsumables(level->recommendedConsumables);
    // Called last, so it is not reached when the level could not be loaded.
    if (hooks().levelStart) hooks().levelStart();
}

void GameController::StartGame() {
    time().SetTimeScale(1.f);
    // Verdicts and the back key are ignored until this is set.
    gameState = GameState::PLAYING;
    if (hornSpawner) hornSpawner->SetPaused(false);
}

// ---- what decides the result ---------------------------------------------------------

bool GameController::GoalsFilled() const { return scoreManager && scoreManager->IsFilled(); }

int GameController::CountHornsInFlight() const {
    int count = 0;
    for (engine::GameObject* horn : gameObject()->scene().FindObjectsWithTag(MyTags::HORN))
        if (!horn->IsDestroyed()) ++count;
    return count;
}

void GameController::CheckBalls() {
    // Cleared before the checks, so a ball broken while they run raises the flag again and is
    // looked at in the next frame.
    newBallExploded = false;
    if (gameState == GameState::FINISHED || !level || !scoreManager) return;
    const bool emptyTrial = level->finishType == BattleFinishType::EMPTY_TRIAL;

    // As long as useful balls remain there is no verdict here; an empty trial only refreshes its
    // count.
    if (BallManager::HasUsefullBalls()) {
        if (emptyTrial) {
            int count = BallManager::CountUsefullBalls();
            scoreManager->SetScore(GoalType::ANY_BADGE, count);
            if (scorePanel) scorePanel->ShowScore(GoalType::ANY_BADGE, count, false);
        }
        return;
    }

    if (emptyTrial) {
        // Emitters that could still release balls don't matter here.
        scoreManager->SetScore(GoalType::ANY_BADGE, 0);
        if (scorePanel) scorePanel->ShowScore(GoalType::ANY_BADGE, 0, true);
        GameComplete();
        return;
    }

    // In the other levels an empty field decides nothing while an emitter still has balls to
    // release.
    if (ballSpawner && ballSpawner->HasBalls()) return;
    // Gifts still flying to the panel would have counted a moment later.
    CountDetachedScoreGifts();
    // The gifts just counted may already have won the level. With 9 of 10 collected and one gift
    // in flight, a SCORE level completes inside DoAddScore, and the GameComplete below then finds
    // the state FINISHED and does nothing.
    if (!GoalsFilled()) {
        GameOver("game_over_score");
    } else {
        GameComplete();
    }
}

void GameController::CountDetachedScoreGifts() {
    for (GiftController* gift : gameObject()->scene().FindObjectsOfType<GiftController>()) {
        if (gift->gameObject()->IsDestroyed()) continue;
        // Only a score gift that has come loose and is not yet collected counts; gifts still
        // attached and currency or power gifts give nothing here.
        if (!gift->isDetached || gift->isCollected || !gift->gift || gift->gift->type != GiftType::SCORE) continue;
        // Marked so the capture zone cannot count it a second time this frame.
        gift->Collect();
        DoAddScore(GoalProvider::GetGoalByColor(gift->gift->color), 1);
        gift->gameObject()->Destroy();
    }
}

void GameController::DoAddScore(GoalType goal, std::int32_t amount) {
    if (!level || !scoreManager) return;
    // CheckBalls sets an empty trial's score from the balls left, so points added here would
    // falsify that count.
    if (level->finishType == BattleFinishType::EMPTY_TRIAL) return;
    // With anyBadge set, all goals share one counter, so even a core hit adds to ANY_BADGE.
    if (scoreManager->anyBadge) goal = GoalType::ANY_BADGE;
    scoreManager->AddScore(goal, amount);
    if (scorePanel) scorePanel->ShowScore(goal, scoreManager->GetCalcScore(goal), scoreManager->HasEnough(goal));

    // An infinite level never ends by score.
    if (level->mode == BattleMode::INFINITE || !scoreManager->IsFilled()) return;
    const bool inTimeOnTimedLevel = level->hasTime && timer && timer->InTime();
    // Filled goals win at once on a SCORE level, or on a timed level while time remains. Otherwise
    // the level plays on, and CheckBalls or TimeOut finds the goals filled later.
    if (level->finishType == BattleFinishType::SCORE || inTimeOnTimedLevel) GameComplete();
}

void GameController::DoAccumulateCurrency(CurrencyType currency) {
    // Caught currency is only gathered in the prize pouch; CollectReward or AdRewarded pays it
    // into the inventory.
    if (!prizeManager) return;
    const int base = currency == CurrencyType::GOLD ? GlobalState::battleGoldPrizeBase
                                                    : GlobalState::battleDiamondsPrizeBase;
    const float multiplier = HabilityStatsProvider::GetExperienceMultiplier();
    // Rounded up, so a fraction of the bonus still pays: a base of 5 with a multiplier of 1.1
    // gives 5.5, which becomes 6.
    const auto amount = static_cast<std::int32_t>(std::ceil(multiplier * static_cast<float>(base)));
    prizeManager->AccumulateCurrency(currency, amount);
    if (scorePanel) scorePanel->ShowCurrency(currency, prizeManager->GetAmount(currency));
}

void GameController::GiftCaptured(const GiftData& gift) {
    switch (gift.type) {
        case GiftType::SCORE: DoAddScore(GoalProvider::GetGoalByColor(gift.color), 1); break;
        case GiftType::CURRENCY: DoAccumulateCurrency(gift.currency); break;
        case GiftType::POWER: break;  // power gifts act on their own (more time)
    }
}

void GameController::BallBroken(ColoredBallController* /*ball*/) {
    if (missionDataDeposit) ++missionDataDeposit->ballsBroken;
    // The verdict waits for the next Update, which calls CheckBalls.
    newBallExploded = true;
}

void GameController::HornSpawned(const HornReport& horn) {
    if (missionDataDeposit) missionDataDeposit->OnHornSpawned(horn.type);
}

void GameController::HornDestroyed(const HornReport& horn) {
    if (missionDataDeposit) missionDataDeposit->OnHornDestroyed(horn.ballsBroken);

    // The player is out of horns only when the last allowed one has been spawned and none is in
    // flight. With a maximum of 20, the 20th horn's end triggers this, unless an earlier one is
    // still flying.
    if (hornSpawner && hornSpawner->countSpawnedHorns() >= hornSpawner->maxHorns() && CountHornsInFlight() == 0) {
        // Lets the last horn's chain of breaking balls finish (and possibly win)
        // before the verdict.
        const float wait = GlobalState::simultaneousBallBreakElapsed * static_cast<float>(horn.ballsBroken) + 0.5f;
        Delay(wait, [this] {
            // A continue since then gave more horns: this verdict is stale.
            if (hornSpawner && hornSpawner->countSpawnedHorns() < hornSpawner->maxHorns()) return;
            // Filled goals are not a loss, and if another verdict came during the wait, GameOver
            // ignores this one.
            if (!GoalsFilled()) GameOver("game_over_horns");
        });
    }

    // Runs once a visit, at the first horn to end. From here on leaving costs a life, and the
    // saved mark keeps that true even if the game is closed without going through Exit.
    if (!levelStarted) {
        // A horn still flying when the level was won is counted after the win;
        // the visit stays a success, and the game is not marked as running
        // again: a saved "currently playing" would charge a life at the next
        // start for a level that was won.
        const bool won = GlobalState::lastPlayState == LastPlayState::SUCCESS;
        if (!won) GlobalState::lastPlayState = LastPlayState::FAIL;
        if (hooks().countSponsoredAdPlay) hooks().countSponsoredAdPlay();
        levelStarted = true;
        exitLevelData = std::make_unique<ExitLevelStarted>();
        if (!won) InventoryModel::SetCurrentlyPlaying(true);
        SaveManager::WriteInventory();
        SaveManager::Save();
    }
}

void GameController::CoreHit() { DoAddScore(GoalType::CORE_HIT, 1); }

void GameController::Overflow() { GameOver("game_over_overflow"); }

void GameController::TimeOut() {
    // Goals reached by the time the clock runs out still win the level.
    if (GoalsFilled()) {
        GameComplete();
    } else {
        GameOver("game_over_timeout");
    }
}

// ---- the end ---------------------------------------------------------------------------

void GameController::FinishEmitters() {
    if (ballSpawner) ballSpawner->Finish();
}

void GameController::PauseInput() {
    if (clickDetector) clickDetector->Pause();
}

void GameController::ResumeInput() {
    if (clickDetector) clickDetector->Resume();
}

void GameController::PlayResultSound(const char* clip) {
    // One source on the controller, played in real time: the result sounds
    // while the game is paused behind its panel.
    if (!resultSound_) resultSound_ = gameObject()->AddComponent<engine::AudioSource>();
    resultSound_->clip = clip;
    resultSound_->Play();
}

void GameController::GameComplete() {
    // Several paths can report the same win, such as DoAddScore and CheckBalls; only the first
    // gets through, so saving and rewards are not repeated. A win after a loss is refused the same
    // way.
    if (gameState != GameState::PLAYING) return;
    // Raised while gameState is still PLAYING; the GAME_COMPLETE event follows after the change to
    // FINISHED.
    OnGameComplete.Raise();
    gameState = GameState::FINISHED;
    GlobalState::lastPlayState = LastPlayState::SUCCESS;
    EventManager::TriggerEvent(engine(), EventManager::GAME_COMPLETE);
    PlayResultSound("win");

    FinishEmitters();
    PauseInput();
    if (timer) TimerController::Pause(engine());
    SoundController::LowerVolumeForSeconds(2.5f, 0.5f);

    // The delays of the end sequence run in real time, so a stopped or slowed game does not hold
    // them up.
    Delay(0.3f, [this] {
        if (gameCompleteText) gameCompleteText->SetActive(true);
    }, engine::TimeDomain::Real);

    if (hooks().levelComplete) {
        const double played = time().realtimeSinceStartup() - timePlayedOffset;
        // Whole seconds, capped: with a cap of 600, 95.8 seconds report as 95 and 725 as 600.
        const int seconds = std::min(static_cast<int>(played), GlobalState::maxAnalyticsSecondsPerLevel);
        hooks().levelComplete(seconds, SaveManager::GetPlayedTime());
    }

    // Cleared before the save below, so a level already won does not cost a life at the next
    // start.
    InventoryModel::SetCurrentlyPlaying(false);

    if (level && level->mode == BattleMode::STORY) {
        if (missionDataDeposit && scoreManager) MissionManager::CheckResult(*missionDataDeposit, *scoreManager);
        // Asked before MakeComplete marks the level, so the leaderboard hook runs only for a first
        // win.
        if (!LevelModel::IsComplete(levelID) && hooks().updateLeaderboardLevel)
            hooks().updateLeaderboardLevel(levelID);
        LevelModel::MakeComplete(levelID);
        LevelModel::UnLockNext(levelID);
    }

    // The win is stored before the prize panel opens and so does not depend on the reward being
    // collected.
    SaveManager::WriteInventory();
    SaveManager::WriteLevels();
    SaveManager::WriteMissions();
    SaveManager::Save();

    Delay(1.3f, [this] {
        // Play goes on for 1.3 seconds after the win and freezes only now, behind the prize panel.
        time().SetTimeScale(0.f);
        if (partyFX) partyFX->SetActive(true);
        ShowPrizePanel();
        for (engine::GameObject* horn : gameObject()->scene().FindObjectsWithTag(MyTags::HORN)) {
            if (horn->IsDestroyed()) continue;
            // Horns still in flight are counted as ended, so the mission data handed to the hook
            // below includes them.
            HornDestroyed(LevelHornEvents::ReportOf(*horn));
        }
        if (hooks().levelFinishedMeta && missionDataDeposit) hooks().levelFinishedMeta(true, *missionDataDeposit);
        const int n = hornSpawner ? hornSpawner->availableHorns() : 0;
        if (StarScoreManager* stars = StarScoreManager::Instance(engine())) {
            // Each horn left is worth more than the one before: 4 left give 4 x 5 / 2 = 10 times
            // hornStarScore, 2 left give 3 times. The bonus is added before the score is reported.
            stars->AddScore(n * (n + 1) / 2 * GlobalState::hornStarScore);
            if (hooks().levelScore && level) hooks().levelScore(level->levelID, stars->GetScore());
        }
    }, engine::TimeDomain::Real);
}

void GameController::ShowPrizePanel() {
    if (!level || !prizeManager) return;
    // Changes the level's own pouch, so CollectReward and AdRewarded pay the raised amount without
    // multiplying again. This must therefore run once per visit.
    level->rewardPouch.Multiply(HabilityStatsProvider::GetExperienceMultiplier());
    // A repeated level shows an empty level reward; only what was caught during play is left to
    // collect.
    const CurrencyPouch reward = repeatingLevel ? CurrencyPouch() : level->rewardPouch;
    if (resultPanels)
        resultPanels->ShowPrize(prizeManager->pouch, reward, collectRewardAction, viewAdAction,
                                level->levelID >= GlobalState::minLevelForDuplicate);
}

void GameController::CollectReward() {
    if (!prizeManager || !level) return;
    CurrencyPouch total = prizeManager->pouch;
    // With 30 gold caught and a level reward of 50, a first win pays 80 and a repeat 30. The sum
    // is made in a copy, so the prize pouch keeps its amount.
    if (!repeatingLevel) total.Add(level->rewardPouch);
    // Nothing to pay means nothing to save and no two-second wait.
    if (total.IsEmpty()) {
        AfterReward();
        return;
    }
    InventoryModel::AddGold(total.Get(CurrencyType::GOLD));
    InventoryModel::AddDiamonds(total.Get(CurrencyType::DIAMOND));
    SaveManager::WriteInventory();
    SaveManager::Save();
    Delay(2.f, [this] { AfterReward(); }, engine::TimeDomain::Real);
}

void GameController::AdRewarded() {
    if (!prizeManager || !level) return;
    // Used in place of CollectReward, not after it: it pays the whole prize itself. With a
    // multiplier of 2, 30 gold caught and a reward of 50 pay 60 + 100 = 160. Both pouches are
    // changed in place, so a second call would multiply them again.
    prizeManager->pouch.Multiply(static_cast<float>(GlobalState::adMultiplier));
    CurrencyPouch total = prizeManager->pouch;
    if (!repeatingLevel) {
        level->rewardPouch.Multiply(static_cast<float>(GlobalState::adMultiplier));
        total.Add(level->rewardPouch);
    }
    InventoryModel::AddGold(total.Get(CurrencyType::GOLD));
    InventoryModel::AddDiamonds(total.Get(CurrencyType::DIAMOND));
    SaveManager::WriteInventory();
    SaveManager::Save();
    // Straight back to the map: no opinion prompt, no exit override.
    Delay(2.f, [this] { NavigateBack(engine(), 1); }, engine::TimeDomain::Real);
}

void GameController::AfterReward() {
    const bool askOpinion = GlobalState::activateOpinion && !GlobalState::debugging &&
                            GlobalState::isTesterVersion && !repeatingLevel;
    // The way out then hangs on the panel running its callback; without the prompt the exit
    // follows at once.
    if (askOpinion && hooks().showOpinionPanel) {
        hooks().showOpinionPanel([this] { Exit(); });
    } else {
        Exit();
    }
}

void GameController::Exit() {
    InventoryModel::SetCurrentlyPlaying(false);
    // Stored at once: leaving through the exit question has just saved the
    // lost life with the game still marked as running, and that mark alone
    // charges another life at the next start.
    SaveManager::WriteInventory();
    SaveManager::Save();
    // An override replaces the step back to the map, so it has to leave the level itself, as
    // ExitOverrider's does by going back two screens.
    if (overrideExit) {
        overrideExit();
    } else {
        NavigateBack(engine(), 1);
    }
}

void GameController::GameOver(const std::string& reasonMsg) {
    // Shares the rule of GameComplete: once the level is won, lost or paused, a late overflow or
    // timeout changes nothing.
    if (gameState != GameState::PLAYING) return;
    gameState = GameState::FINISHED;
    gameOver = true;
    // Kept as the bare key; the panel gets its localized text.
    lastGameOverReason = reasonMsg;
    PlayResultSound("lose");
    time().SetTimeScale(0.f);
    FinishEmitters();
    PauseInput();
    if (hooks().gameOver) hooks().gameOver();

    // A missing level is treated like a story level.
    if (!level || level->mode == BattleMode::STORY) {
        EventManager::TriggerEvent(engine(), EventManager::GAME_OVER);
        if (gameOverPanel && scoreManager)
            gameOverPanel->Show(*scoreManager, LocalizationManager::GetLocalizedValue(reasonMsg));
        SoundController::LowerVolume(0.5f);
        // Only the first loss of a visit reports its flying horns and result; losing again after a
        // continue does not send them a second time.
        if (continuedTimes == 0) {
            for (engine::GameObject* horn : gameObject()->scene().FindObjectsWithTag(MyTags::HORN)) {
                if (horn->IsDestroyed()) continue;
                HornDestroyed(LevelHornEvents::ReportOf(*horn));
            }
            if (hooks().levelFinishedMeta && missionDataDeposit)
                hooks().levelFinishedMeta(false, *missionDataDeposit);
        }
        return;
    }

    // The other modes offer no continue: the clock stops and the record panel leads to Exit.
    if (timer) timer->Stop();
    ShowInfiniteRecord();
}

void GameController::ShowInfiniteRecord() {
    const std::int32_t anyBadge = scoreManager ? scoreManager->GetScore(GoalType::ANY_BADGE) : 0;
    const std::int32_t seconds = timer ? timer->GetTimePassed() : 0;
    // Throws for a level that is not one of the two trials.
    if (resultPanels) resultPanels->ShowTrialRecord(levelID, anyBadge, seconds, [this] { Exit(); });
}

void GameController::OnContinueGame(const ContinueData& data) {
    // Takes back what GameOver set: the flag, the state, the frozen time and, further down, the
    // paused input. The raised count keeps a later loss from being reported as the first.
    gameOver = false;
    gameState = GameState::PLAYING;
    ++continuedTimes;
    time().SetTimeScale(1.f);
    // The timer takes its seconds here: it does not follow the panel itself.
    if (timer) timer->OnContinueGame(data.seconds);
    // The emitter manager reopens them in its own handler, after this one.
    FinishEmitters();
    ResumeInput();
    if (!level || !level->removeBallsOnContinue) return;
    auto* physics = engine().GetSystem<engine::PhysicsWorld>();
    if (!physics) return;
    // Clears the balls inside the remove area, so play does not resume into the same crowded
    // field.
    for (engine::Collider2D* collider : physics->OverlapBoxAll(removeAreaCenter, removeAreaSize, 0.f)) {
        engine::GameObject* object = collider->gameObject();
        // The colliders are gathered before any ball dies, so one that belongs to a ball already
        // destroyed in this loop can still turn up and is skipped.
        if (!object || object->IsDestroyed() || !MyTags::IsBall(object->tag)) continue;
        auto* ball = object->GetComponent<BallBaseController>();
        // The tagged collider may sit on a child of the ball's object.
        if (!ball) ball = object->GetComponentInParent<BallBaseController>();
        if (ball) ball->Die(false);
    }
}

// ---- leaving on purpose ---------------------------------------------------------------

void GameController::OpenExitDialog() {
    // Opening only from PLAYING keeps the dialog from appearing twice or over a result panel.
    if (!exitDialog || gameState != GameState::PLAYING) return;
    time().SetTimeScale(0.f);
    if (timer) TimerController::Pause(engine());
    stateBeforeExitDialog_ = gameState;
    // While the question is open, GameOver and GameComplete do nothing, because they require
    // PLAYING.
    gameState = GameState::PAUSED;
    exitDialog->Open(exitLevelData->GetMessage(),
                     [this] {
                         // The cost is looked up when the player confirms, and the life is taken
                         // before Exit writes the inventory. Time stays frozen on this path until
                         // OnDisable sets it back to 1.
                         if (exitLevelData->HasToLoseLife()) LifeManager::LoseLife();
                         Exit();
                     },
                     [this] {
                         // Staying undoes the three steps taken before the dialog opened: time
                         // scale, timer and state.
                         time().SetTimeScale(1.f);
                         if (timer) TimerController::UnPause(engine());
                         gameState = stateBeforeExitDialog_;
                     });
}

// ---- developer keys ---------------------------------------------------------------------

void GameController::LevelUpHability(HabilityType type) {
    // A hability the inventory does not hold is skipped.
    if (TalvenHability* hability = InventoryModel::GetHability(type)) hability->LevelUp();
}

void GameController::HandleDeveloperKeys() {
    auto* input = engine().GetSystem<engine::Input>();
    if (!input) return;
    engine::Time& t = time();
    // The win and lose keys go through the normal verdicts, so they work only while the game is
    // PLAYING.
    if (InputKeyDown(input, SDLK_w)) GameComplete();
    if (InputKeyDown(input, SDLK_p)) LevelModel::MakeAllAvailable();
    if (InputKeyDown(input, SDLK_l)) GameOver("Game Over!");
    // Below 0.1 counts as stopped: four halvings from 1 give 0.0625, so the space key then returns
    // to full speed instead of freezing.
    if (InputKeyDown(input, SDLK_SPACE)) t.SetTimeScale(t.timeScale() < 0.1f ? 1.f : 0.f);
    if (InputKeyDown(input, SDLK_MINUS)) t.SetTimeScale(t.timeScale() / 2.f);
    // Doubling or halving a scale of 0 leaves it at 0, so of these three keys only space ends a
    // freeze.
    if (InputKeyDown(input, SDLK_y)) t.SetTimeScale(t.timeScale() * 2.f);
    if (InputKeyDown(input, SDLK_z)) {
        for (engine::GameObject* aux : gameObject()->scene().FindObjectsWithTag(kAuxTag)) aux->Destroy();
    }
    if (InputKeyDown(input, SDLK_j)) {
        LogUtil::Log("LevelUp Horns");
        for (HabilityType type : {HabilityType::GHOST_HORN, HabilityType::RAINBOW_HORN, HabilityType::BLACK_HORN,
                                  HabilityType::MULTIPLE_HORN, HabilityType::BOMB_HORN})
            LevelUpHability(type);
    }
    if (InputKeyDown(input, SDLK_q)) {
        LogUtil::Log("LevelUp Consumables");
        for (HabilityType type :
             {HabilityType::BOMB, HabilityType::AIM_EXTRA, HabilityType::STOP_TIME, HabilityType::RAINBOW_EXTRA})
            LevelUpHability(type);
    }
    struct Single {
        SDL_Keycode key;
        const char* log;
        HabilityType type;
    };
    // One key, one hability: a new shortcut needs only a row here. Some types are also raised by
    // the group keys above, such as BOMB by both x and q.
    static constexpr Single kSingles[] = {
        {SDLK_a, "LevelUp AIM", HabilityType::AIM},
        {SDLK_b, "LevelUp BOUNCE", HabilityType::BOUNCE},
        {SDLK_g, "LevelUp GHOST", HabilityType::GHOST_HORN},
        {SDLK_m, "LevelUp MASTER", HabilityType::RAINBOW_HORN},
        {SDLK_v, "LevelUp VELOCITY", HabilityType::VELOCITY},
        {SDLK_x, "LevelUp EXPLOSION", HabilityType::BOMB},
        {SDLK_t, "LevelUp Turbos", HabilityType::LASER},
    };
    // The loop does not stop at the first match, so several keys pressed in the same frame each
    // take effect.
    for (const Single& s : kSingles) {
        if (!InputKeyDown(input, s.key)) continue;
        LogUtil::Log(s.log);
        LevelUpHability(s.type);
    }
}

}  // namespace morvessa
