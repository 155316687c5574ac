/*
 * Reads the device's clocks in whole microseconds. Wall time can jump when the system date is
 * changed, so intervals belong on the monotonic clock.
 */
#include "engine/Clock.h"

#include <ctime>

namespace engine {

std::int64_t RealClock::MonotonicMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t RealClock::WallUtcMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int RealClock::UtcOffsetSeconds() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    // The offset includes daylight saving time, so it can change while the app runs.
    return static_cast<int>(local.tm_gmtoff);
}

}  // namespace engine
