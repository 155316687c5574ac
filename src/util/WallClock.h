#pragma once

// The one wall clock the game reads "now" from: the clock the app installs
// (its engine's, virtual in headless runs, so their dates are reproducible),
// or the device's clock when none is installed (support commands, unit tests).

#include <cstdint>

#include "util/DateTime.h"

namespace engine {
class Clock;
}

namespace morvessa::WallClock {

// The app installs its engine's clock while it runs; null puts the device's
// clock back. The clock must outlive its use here.
void Use(const engine::Clock* clock);
const engine::Clock& Current();
std::int64_t UtcMicros();
int UtcOffsetSeconds();
// Local date and time of the clock's zone.
DateTime LocalNow();
// Seconds on the device's steady clock since the first call: for the rare
// timing that runs without an engine.
double SteadySecondsWithoutEngine();

}  // namespace morvessa::WallClock
