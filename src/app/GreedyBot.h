#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "core/Enumerations.h"

namespace morvessa {

class ClickDetectorController;
class ConsumablePanelController;
class TurboController;
class DrawAimerController;
class HornSpawnerController;
class HornSettings;
class HelpPanel;

// A player that aims by the aim line. It only reads what a player sees (the
// current horn, the aim line's prediction, the balls on the field, the goal
// counters, the charge bar) and only acts through pointer events queued on
// the engine's input: press, drag, release, and a second tap for special
// horns. Every choice is a pure function of the scene plus draws from the
// engine's random source, so a seeded run repeats exactly.
class GreedyBot : public engine::Component {
public:
    // Candidate shots, evenly spread over the upper half-plane (exclusive of
    // the horizontal).
    static constexpr int kCandidateAngles = 90;
    // How long the finger takes from press to release, in frames.
    static constexpr int kDragFrames = 4;
    // Real seconds the bot reads a speech panel before pressing its OK.
    static constexpr double kReadingSeconds = 0.5;
    // Game seconds between one shot's release and a special horn's second tap.
    static constexpr float kSecondTapDelay = 0.45f;

    // One candidate: where the finger would release and what the bot expects.
    struct Candidate {
        float angleDeg = 90.f;
        engine::Vec2 target{};       // world release point
        std::vector<engine::Vec2> path;  // the aim line's points, then the straight continuation
        float score = 0.f;
    };

    // How human the hand is. The greedy player has a perfect hand and looks
    // at the field for a moment; a casual one misses its chosen angle by a
    // Gaussian error of `aimErrorDeg` degrees (one sigma) and takes a reaction
    // time of `reactionSeconds` (plus up to half as much again) before each shot.
    float aimErrorDeg = 0.f;
    float reactionSeconds = 0.f;
    // Seeds the hand's own random source, so the aim errors neither draw from
    // nor disturb the game's random sequence.
    void SeedHand(std::uint32_t seed) { hand_.seed(seed); }

    // Settings (found in the scene at the first frame when left null).
    HornSpawnerController* spawner = nullptr;
    ClickDetectorController* clickDetector = nullptr;
    DrawAimerController* aimer = nullptr;
    // Optional parts a player may press: the turbo bar and the consumables.
    TurboController* turbo = nullptr;
    ConsumablePanelController* consumablePanel = nullptr;

    // Statistics of this run.
    std::int32_t shotsReleased = 0;
    std::int32_t secondTaps = 0;
    std::int32_t turboPresses = 0;
    std::int32_t consumablePresses = 0;

    // A good place for the bomb: the point on the playfield whose blast
    // reaches the most wanted balls, and what it is worth.
    struct BombSpot {
        engine::Vec2 position{};
        float value = 0.f;
    };
    std::optional<BombSpot> BestBombSpot() const;
    // The consumable a player would use now, if any (stock or unlimited, its
    // button shown).
    std::optional<ConsumableType> ConsumableToUse() const;
    // The lit turbo button a player would press now (the dearest one), if any.
    std::optional<int> TurboToUse() const;

    void Start() override;
    void Update() override;

    // The launcher may take an aiming press now: play is on, the queue is
    // ready, the charge bar allows a shot and no special horn waits for its
    // second tap.
    bool CanAim() const;
    // Every candidate scored; the best is what the bot would fire now.
    std::vector<Candidate> EvaluateCandidates();
    // The score of a path for the current horn (balls it would break,
    // weighted by the goals still open; stopping on another color first costs).
    float ScorePath(const std::vector<engine::Vec2>& path, const HornSettings& horn) const;

private:
    enum class Phase { Waiting, Dragging, AwaitSecondTap, SecondTapHeld, ButtonHeld, PlacingBomb };

    bool FindParts();
    // Presses the OK of an open speech panel (after reading it); true while
    // the panel holds the bot.
    bool AnswerHelpPanel(double now);
    HelpPanel* FindHelpPanel();
    // The one spot a tutorial keeps the shot input to, if any.
    bool TutorialSpot(engine::Vec2& spot) const;
    void BeginShot();
    void StepDrag();
    void StepSecondTap();
    // Presses a UI button with the finger (released next frame).
    bool PressButton(engine::GameObject* button);
    bool TryPowers();
    void StepPlacingBomb();
    // The aim line the player would see when aiming toward `target`.
    std::vector<engine::Vec2> PredictLine(engine::Vec2 target);
    // A world point in direction `dir` from the launcher that lies on the
    // playfield (inside the board, not under a HUD element), if any.
    std::optional<engine::Vec2> ReleasePoint(engine::Vec2 launcher, engine::Vec2 dir) const;
    bool OnPlayfield(engine::Vec2 world) const;
    engine::Vec2 ToScreen(engine::Vec2 world) const;
    float GoalWeight(BallColor color) const;

    Phase phase_ = Phase::Waiting;
    double readyAt_ = -1.0;  // game time the next press may happen
    int dragFrame_ = 0;
    engine::Vec2 pressWorld_{};
    engine::Vec2 targetWorld_{};
    double secondTapAt_ = 0.0;
    bool found_ = false;
    engine::Vec2 buttonScreen_{};
    std::optional<ConsumableType> pressedConsumable_;
    int placeFrame_ = 0;
    // An unlimited consumable is tried once per level; stocked ones as needed.
    std::vector<ConsumableType> triedInfinite_;
    // Horns fired when the last consumable was used (one per shot at most).
    std::int32_t consumableShot_ = -1;
    double readingUntil_ = -1.0;
    // The help panel last found, and the engine's counts it was found at
    // (see FindHelpPanel).
    HelpPanel* helpPanel_ = nullptr;
    std::uint64_t helpPanelAttached_ = ~0ull, helpPanelFreed_ = ~0ull;
    std::mt19937 hand_{1u};
};

}  // namespace morvessa
