#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Clock;
class Engine;

// Frame timing of one Engine (engine.time()). Kept in integer microseconds;
// the float/double accessors convert on the way out.
//
// - deltaTime(): game time of this frame (real delta, clamped to 0.25 s, times
//   timeScale). While the engine runs physics steps (FixedUpdate, physics
//   routines) it returns fixedDeltaTime() instead, so per-step code may use it.
// - unscaledDeltaTime(): the clamped real delta, independent of timeScale.
// - time(): game seconds since start (sum of game deltas; frozen at scale 0).
// - unscaledTime(): sum of unscaled deltas. realtimeSinceStartup(): the
//   clock's time since the engine was built, unclamped and unaffected by
//   pauses of the frame clock.
class Time {
public:
    static constexpr std::int64_t kFixedStepMicros = 20000;     // 0.02 s
    static constexpr std::int64_t kMaxFrameMicros = 250000;     // 0.25 s clamp

    explicit Time(std::shared_ptr<Clock> clock);

    float deltaTime() const;
    float unscaledDeltaTime() const { return unscaledDeltaMicros_ * 1e-6f; }
    float fixedDeltaTime() const { return kFixedStepMicros * 1e-6f; }
    float timeScale() const { return timeScale_; }
    // Negative values are taken as 0.
    void SetTimeScale(float scale);

    double time() const { return gameMicros_ * 1e-6; }
    double unscaledTime() const { return unscaledMicros_ * 1e-6; }
    double realtimeSinceStartup() const;
    std::int64_t frameCount() const { return frameCount_; }

    // Exact forms for code that must compare times without float drift.
    std::int64_t deltaTimeMicros() const { return deltaMicros_; }
    std::int64_t unscaledDeltaTimeMicros() const { return unscaledDeltaMicros_; }
    std::int64_t timeMicros() const { return gameMicros_; }
    std::int64_t unscaledTimeMicros() const { return unscaledMicros_; }
    bool inFixedStep() const { return inFixedStep_; }

    std::int64_t WallUtcMicros() const;
    std::int64_t WallLocalMicros() const;
    int UtcOffsetSeconds() const;

    Clock& clock() const { return *clock_; }

private:
    friend class Engine;

    // Reads the clock and starts a new frame; returns the game micros to add
    // to the physics accumulator.
    std::int64_t BeginFrame();
    // Forget the time spent since the last frame (coming back from background).
    void ResetFrameClock();

    std::shared_ptr<Clock> clock_;
    std::int64_t startMonotonic_ = 0;
    std::int64_t lastMonotonic_ = 0;
    std::int64_t deltaMicros_ = 0;
    std::int64_t unscaledDeltaMicros_ = 0;
    std::int64_t gameMicros_ = 0;
    std::int64_t unscaledMicros_ = 0;
    std::int64_t frameCount_ = 0;
    double scaledCarry_ = 0.0;  // sub-microsecond remainder of scaled time
    float timeScale_ = 1.f;
    bool inFixedStep_ = false;
};

}  // namespace engine
