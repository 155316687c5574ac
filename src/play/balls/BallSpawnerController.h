#pragma once

#include <cstdint>
#include <string>

#include "play/balls/BallColorSet.h"
#include "play/balls/Deposit.h"
#include "engine/Component.h"
#include "engine/Event.h"

namespace morvessa {

class BallBaseController;

// One emitter of the level: releases a quick first batch from its deposit
// when the level begins, then bursts on a schedule that tightens as play
// goes on. Paused by the stop-time bus events; finished when it reaches
// maxBalls or the level ends, and reopened on a continue.
class BallSpawnerController : public engine::Component {
public:
    // --- settings ---
    int maxBalls = 1000000;
    int extraBallsContinue = 0;
    float ballScale = 2.f;
    bool hideOnEnd = false;
    int emissionForceTop = 40;
    int emissionForceBottom = 40;
    int emissionForceLeft = 40;
    int emissionForceRight = 40;
    float startFrecuency = 0.06f;
    float scheduleFrecuency = 30.f;
    int scheduleAmount = 6;
    float spawnFrecuencyIncrement = 0.f;
    Deposit deposit;

    // --- visit state ---
    bool paused = false;
    bool finished = false;
    std::string ballTemplate = "Prefabs/Ball";
    std::string clockBallTemplate = "Prefabs/ClockBall";
    std::string explosiveBallTemplate = "Prefabs/ExplodableBall";
    std::string multicolorBallTemplate = "Prefabs/MulticolorBall";
    int initialTotal = 0;
    int initialCount = 0;
    int emittedBalls = 0;
    int playtimeTotal = 0;
    int playtimeCount = 0;
    // Wall clock (µs since the epoch, UTC) of the last first-batch release.
    std::int64_t lastEmission = 0;
    engine::RoutineHandle futureEmission;

    // The colors this emitter can deliver may have changed.
    static inline engine::Event<> OnChangeColors;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void Init();
    // Cancels the pending burst, bursts now, and restarts the schedule.
    void EmitNow();
    void Finish() { finished = true; }
    void UndoFinish();
    void Pause() { paused = true; }
    void Resume() { paused = false; }
    BallColorSet GetAvailableColors() const;
    bool HasFinished() const { return finished; }
    bool IsEmpty() const { return !deposit.HasBalls(); }
    Deposit& GetDeposit() { return deposit; }
    void Hide();
    void Show();

    // One ball now (subject to maxBalls); returns it, or null when none was made.
    BallBaseController* EmitBall();
    // A full field takes no more balls: with this many on it, a mouth with
    // kBuriedBy balls within kMouthRadius releases nothing. Pushed on, the
    // pile would be squeezed through the walls and stall the physics (a
    // level left alone under a speech panel fills up like this).
    static constexpr std::size_t kCrowdedField = 300;
    static constexpr float kMouthRadius = 0.5f;
    static constexpr std::size_t kBuriedBy = 5;
    bool MouthBuried() const;
    // One burst of scheduleAmount balls, 0.1 s apart.
    void Emit();

    // Interval before the next burst.
    float NextBurstDelay() const;
    bool firstBatchRunning() const { return firstBatchRunning_; }

private:
    void StartFirstBatch();
    bool FirstBatchStep();
    void ScheduleNextBurst();
    const std::string& TemplateFor(BallType type) const;

    engine::RoutineHandle firstBatch_;
    engine::RoutineHandle scaleAnimation_;
    bool firstBatchRunning_ = false;
    bool listening_ = false;
};

}  // namespace morvessa
