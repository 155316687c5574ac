#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// Where the engine reads time from. Everything time-related (frame deltas,
// physics steps, routines, the wall clock) comes from one injected Clock, so
// a run on the VirtualClock is reproducible to the microsecond.
class Clock {
public:
    virtual ~Clock() = default;

    // Steadily increasing microseconds from an arbitrary origin.
    virtual std::int64_t MonotonicMicros() const = 0;
    // Wall clock: microseconds since the Unix epoch, UTC.
    virtual std::int64_t WallUtcMicros() const = 0;
    // Local time minus UTC, in seconds (e.g. +3600 for UTC+1).
    virtual int UtcOffsetSeconds() const = 0;
    // True for clocks that only move when told to (the engine then advances
    // them by one frame per RunFrame and never sleeps).
    virtual bool IsVirtual() const { return false; }
};

// The device's clocks: steady_clock, system_clock and the local zone.
class RealClock : public Clock {
public:
    std::int64_t MonotonicMicros() const override;
    std::int64_t WallUtcMicros() const override;
    int UtcOffsetSeconds() const override;
};

// A clock that moves only through Advance. Starts at a fixed wall date
// (kDefaultWallUtcMicros, UTC offset 0) so every run sees the same dates.
//
// One engine frame on this clock is kFrameMicros = 16667 µs. It is a hair
// longer than 1/60 s on purpose: 60 frames are 1.00002 s, so a delay of a
// round number of seconds never lands exactly on a frame boundary and float
// sums of frame deltas cannot flip it a frame early or late. 60 frames still
// hold exactly 50 physics steps of 0.02 s.
class VirtualClock : public Clock {
public:
    static constexpr std::int64_t kFrameMicros = 16667;
    // 2024-01-01T12:00:00Z.
    static constexpr std::int64_t kDefaultWallUtcMicros = 1704110400LL * 1000000LL;

    VirtualClock() = default;
    explicit VirtualClock(std::int64_t wallUtcMicros, int utcOffsetSeconds = 0)
        : wallBaseUtc_(wallUtcMicros), offsetSeconds_(utcOffsetSeconds) {}

    std::int64_t MonotonicMicros() const override { return monotonic_; }
    std::int64_t WallUtcMicros() const override { return wallBaseUtc_ + monotonic_; }
    int UtcOffsetSeconds() const override { return offsetSeconds_; }
    bool IsVirtual() const override { return true; }

    // Moves monotonic and wall time forward together. Negative values are ignored.
    void Advance(std::int64_t micros) {
        if (micros > 0) monotonic_ += micros;
    }
    void AdvanceFrame() { Advance(kFrameMicros); }
    // Sets the wall clock to `wallUtcMicros` now; later Advance calls move it on.
    void SetWallUtcMicros(std::int64_t wallUtcMicros) { wallBaseUtc_ = wallUtcMicros - monotonic_; }
    void SetUtcOffsetSeconds(int seconds) { offsetSeconds_ = seconds; }

private:
    std::int64_t monotonic_ = 0;
    std::int64_t wallBaseUtc_ = kDefaultWallUtcMicros;
    int offsetSeconds_ = 0;
};

}  // namespace engine
