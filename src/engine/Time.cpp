#include "engine/Time.h"

#include <algorithm>
#include <cmath>

#include "engine/Clock.h"

namespace engine {

Time::Time(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {
    startMonotonic_ = lastMonotonic_ = clock_->MonotonicMicros();
}

float Time::deltaTime() const {
    return inFixedStep_ ? fixedDeltaTime() : static_cast<float>(deltaMicros_) * 1e-6f;
}

void Time::SetTimeScale(float scale) {
    timeScale_ = (scale > 0.f && std::isfinite(scale)) ? scale : 0.f;
}

double Time::realtimeSinceStartup() const {
    return static_cast<double>(clock_->MonotonicMicros() - startMonotonic_) * 1e-6;
}

std::int64_t Time::WallUtcMicros() const { return clock_->WallUtcMicros(); }

std::int64_t Time::WallLocalMicros() const {
    return clock_->WallUtcMicros() + static_cast<std::int64_t>(clock_->UtcOffsetSeconds()) * 1000000LL;
}

int Time::UtcOffsetSeconds() const { return clock_->UtcOffsetSeconds(); }

std::int64_t Time::BeginFrame() {
    const std::int64_t now = clock_->MonotonicMicros();
    // A clock that jumps back (or a long stall) must not produce negative or
    // huge frames: the clamp keeps physics from trying to catch up seconds.
    std::int64_t raw = std::max<std::int64_t>(0, now - lastMonotonic_);
    lastMonotonic_ = now;
    unscaledDeltaMicros_ = std::min(raw, kMaxFrameMicros);
    unscaledMicros_ += unscaledDeltaMicros_;

    // Scaled time keeps its sub-microsecond remainder so slow motion does not
    // drift; at scale 1 the product is exact and the carry stays 0.
    const double scaled = static_cast<double>(unscaledDeltaMicros_) * timeScale_ + scaledCarry_;
    const double whole = std::floor(scaled);
    scaledCarry_ = scaled - whole;
    deltaMicros_ = static_cast<std::int64_t>(whole);
    gameMicros_ += deltaMicros_;
    ++frameCount_;
    return deltaMicros_;
}

void Time::ResetFrameClock() { lastMonotonic_ = clock_->MonotonicMicros(); }

}  // namespace engine
