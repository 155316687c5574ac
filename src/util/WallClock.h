#pragma once

// The one wall clock the game reads "now" from: the running engine's clock
// (virtual in headless runs, so their dates are reproducible), or the
// device's clock when no engine runs (support commands, unit tests).

#include <cstdint>

#include "util/DateTime.h"

namespace engine {
class Clock;
}

namespace morvessa::WallClock {

const engine::Clock& Current();
std::int64_t UtcMicros();
int UtcOffsetSeconds();
// Local date and time of the clock's zone.
DateTime LocalNow();
// Seconds on the device's steady clock since the first call: for the rare
// timing that runs without an engine.
double SteadySecondsWithoutEngine();

}  // namespace morvessa::WallClock
