/*
 * Reads time through Current, which picks the clock last given to Use or, when that is null, a
 * device clock created on first need. SteadySecondsWithoutEngine bypasses that choice and reads
 * the device clock directly.
 */
#include "util/WallClock.h"

#include "engine/Clock.h"

namespace morvessa::WallClock {

namespace {

const engine::RealClock& DeviceClock() {
    static const engine::RealClock clock;
    return clock;
}

const engine::Clock*& InstalledClock() {
    static const engine::Clock* clock = nullptr;
    return clock;
}

}  // namespace

void Use(const engine::Clock* clock) { InstalledClock() = clock; }

const engine::Clock& Current() {
    if (const engine::Clock* clock = InstalledClock()) return *clock;
    return DeviceClock();
}

std::int64_t UtcMicros() { return Current().WallUtcMicros(); }

int UtcOffsetSeconds() { return Current().UtcOffsetSeconds(); }

DateTime LocalNow() {
    // One clock supplies both the time and the offset; 7200 seconds add 7,200,000,000
    // microseconds, too many for a 32-bit int.
    const engine::Clock& clock = Current();
    return DateTime::FromUnixMicros(clock.WallUtcMicros() +
                                    static_cast<std::int64_t>(clock.UtcOffsetSeconds()) * 1000000LL);
}

double SteadySecondsWithoutEngine() {
    static const std::int64_t start = DeviceClock().MonotonicMicros();
    return static_cast<double>(DeviceClock().MonotonicMicros() - start) * 1e-6;
}

}  // namespace morvessa::WallClock
