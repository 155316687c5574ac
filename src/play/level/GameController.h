#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "core/Enumerations.h"
#include "play/level/IExitLevel.h"
#include "play/level/IGameOverPanel.h"
#include "play/level/LevelHornEvents.h"
#include "play/level/LevelPanels.h"

namespace engine {
class AudioSource;
class GameObject;
}

namespace morvessa {

class BallSpawnerManager;
class ColoredBallController;
class IConsumablePanel;
class ILevelHornQueue;
class ILevelInput;
class Level;
class MissionDataDeposit;
class PrizeManager;
class ScoreManager;
class TimerController;
struct GiftData;

// Runs one visit of the level scene: builds the level from its template,
// starts play when the goal panel closes, decides the result from the events
// of balls, horns, gifts, timer and bus, pays the rewards and hands control
// back to the map. One per level scene; other level code reaches it through
// the static calls.
class GameController : public engine::Component {
public:
    // ---- settings, wired when the scene is built (all may be null) ----
    ILevelInput* clickDetector = nullptr;
    ILevelHornQueue* hornSpawner = nullptr;
    ILevelScorePanel* scorePanel = nullptr;
    TimerController* timer = nullptr;
    ILevelGoalPanel* goalPanel = nullptr;
    IGameOverPanel* gameOverPanel = nullptr;
    IConsumablePanel* consumablePanel = nullptr;
    ILevelExitDialog* exitDialog = nullptr;
    ILevelResultPanels* resultPanels = nullptr;
    engine::GameObject* gameCompleteText = nullptr;
    engine::GameObject* partyFX = nullptr;
    // The box whose balls a continue clears (no rotation).
    engine::Vec2 removeAreaCenter{0.f, 0.f};
    engine::Vec2 removeAreaSize{6.75f, 3.f};
    // Where the level's template is loaded from; empty: the catalog's entry
    // for GlobalState::levelID ("Prefabs/Levels/" + name). Test scenes set it.
    std::string levelTemplateOverride;

    // ---- run-time ----
    BallSpawnerManager* ballSpawner = nullptr;
    std::int32_t levelID = 0;
    Level* level = nullptr;
    engine::GameObject* levelObject = nullptr;
    std::unique_ptr<MissionDataDeposit> missionDataDeposit;
    std::unique_ptr<ScoreManager> scoreManager;
    std::unique_ptr<PrizeManager> prizeManager;
    GameState gameState = GameState::STARTING;
    int continuedTimes = 0;
    bool gameOver = false;
    // Reason key of the last loss in this visit ("game_over_horns", ...);
    // empty while the level has not been lost.
    std::string lastGameOverReason;
    std::function<void()> ballOverflowListener;
    std::function<void()> timeoutListener;
    std::function<void()> collectRewardAction;
    std::function<void()> viewAdAction;
    std::function<void()> overrideExit;
    bool repeatingLevel = false;
    bool newBallExploded = false;
    bool levelStarted = false;
    float timePlayedOffset = 0.f;
    std::unique_ptr<IExitLevel> exitLevelData;
    // Set when the level could not be built (unknown id, missing template).
    std::string loadError;

    // Raised when a level is won (tutorials listen).
    static inline engine::Event<> OnGameComplete;

    // Services of layers that are not part of level play (analytics, game
    // services, navigation, ads, dialogs). Each is optional: unset, the
    // controller goes on without it, except `back`, which falls back to
    // loading the map (or main) scene directly.
    struct Hooks {
        // Analytics.
        std::function<void()> levelStart;
        std::function<void(int seconds, float playedTime)> levelComplete;
        std::function<void()> gameOver;
        std::function<void(bool won, const MissionDataDeposit&)> levelFinishedMeta;
        std::function<void(std::int32_t levelID, std::int32_t stars)> levelScore;
        // Game services: a first completion goes to the leaderboard.
        std::function<void(std::int32_t levelID)> updateLeaderboardLevel;
        // Ads: one more play for the sponsored-ad counter.
        std::function<void()> countSponsoredAdPlay;
        // Navigation: back `screens` screens.
        std::function<void(int screens)> back;
        // The opinion prompt; calls `onClose` when it closes.
        std::function<void(std::function<void()> onClose)> showOpinionPanel;
    };
    static Hooks& hooks();

    // ---- static queries and commands (on the instance of an engine's scene) ----
    // The controller of `engine`'s active scene, looked up on first use and
    // cached; null (with an error logged) when the scene has none.
    static GameController* Instance(engine::Engine& engine);
    static GameState GetGameState(engine::Engine& engine);
    static bool IsGameRunning(engine::Engine& engine);
    static bool IsGameOver(engine::Engine& engine);
    static Level* GetLevel(engine::Engine& engine);
    static bool IsRepeatedLevel(engine::Engine& engine);
    static void AddScore(engine::Engine& engine, GoalType goal, std::int32_t amount);
    static void AccumulateCurrency(engine::Engine& engine, CurrencyType currency);
    static void OnGameOverAlert(engine::Engine& engine, const std::string& text);
    static void OverrideExit(engine::Engine& engine, std::function<void()> callback);
    static void OnExit(engine::Engine& engine);
    // Back `screens` screens through the navigation hook, or straight to the
    // map (one screen) / main screen (two) of `engine` without one.
    static void NavigateBack(engine::Engine& engine, int screens);

    GameController();
    ~GameController() override;

    // ---- moments ----
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- the flow (public so scripts and test scenes can drive it) ----
    void LoadLevel();
    void StartGame();
    void CheckBalls();
    void CountDetachedScoreGifts();
    void DoAddScore(GoalType goal, std::int32_t amount);
    void DoAccumulateCurrency(CurrencyType currency);
    void BallBroken(ColoredBallController* ball);
    void HornSpawned(const HornReport& horn);
    void HornDestroyed(const HornReport& horn);
    void CoreHit();
    void Overflow();
    void TimeOut();
    void GiftCaptured(const GiftData& gift);
    void GameComplete();
    void GameOver(const std::string& reasonMsg);
    void OnContinueGame(const ContinueData& data);
    void ShowPrizePanel();
    void CollectReward();
    void AdRewarded();
    void AfterReward();
    void Exit();
    void OpenExitDialog();
    void HandleDeveloperKeys();

    // Goals filled (false without a score manager).
    bool GoalsFilled() const;
    // Scene objects tagged "Horn" that are not being destroyed.
    int CountHornsInFlight() const;

private:
    void PlayResultSound(const char* clip);
    engine::AudioSource* resultSound_ = nullptr;

    void ShowInfiniteRecord();
    void LevelUpHability(HabilityType type);
    void FinishEmitters();
    void PauseInput();
    void ResumeInput();

    bool listening_ = false;
    GameState stateBeforeExitDialog_ = GameState::STARTING;
    bool exitDialogOpen_ = false;

    static inline GameController* cachedInstance_ = nullptr;
};

}  // namespace morvessa
