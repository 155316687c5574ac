#pragma once

#include <cstdint>

namespace morvessa {

// Easing curves for value animations, all over t in [0, 1].
class EaseUtil {
public:
    EaseUtil() = delete;

    enum class EaseMode : std::int32_t {
        LINEAR = 0,
        IN = 1,
        OUT = 2,
        IN_OUT = 3,
        IN_OUT_REVERSED = 4,
        PING_PONG = 5,
        IN_BOUNCE = 6,
    };

    // Unknown modes behave as OUT.
    static float Ease(float t, EaseMode mode);
};

using EaseMode = EaseUtil::EaseMode;

}  // namespace morvessa
