/*
 * Maps progress to an eased fraction with one formula per mode. Not every curve ends at 1:
 * IN_OUT_REVERSED peaks at t = 0.5 and returns to 0, and PING_PONG swings to 1, then -1, and back
 * to 0.
 */
#include "util/EaseUtil.h"

#include <cmath>
#include <numbers>

namespace morvessa {

float EaseUtil::Ease(float t, EaseMode mode) {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (mode) {
        case EaseMode::LINEAR:
            return t;
        case EaseMode::IN:
            return 1.f - std::cos(t * pi / 2.f);
        case EaseMode::IN_OUT:
            return t * t * (3.f - 2.f * t);
        case EaseMode::IN_OUT_REVERSED:
            return (std::cos(2.f * pi * t + pi) + 1.f) / 2.f;
        case EaseMode::PING_PONG:
            return std::sin(2.f * pi * t);
        case EaseMode::IN_BOUNCE: {
            // Blend from the ease-in curve toward a straight overshoot of t.
            float a = 1.f + std::cos(pi * t + pi);
            if (t < 0.f) return a;
            // The weight s runs from -1 to 1: t = 0.5 gives the curve a alone, already 1; t = 0.75
            // overshoots to about 1.23; t = 1 gives t itself.
            float s = 2.f * (t - 0.5f);
            return s * t + (1.f - s) * a;
        }
        case EaseMode::OUT:
        default:
            return std::sin(t * pi / 2.f);
    }
}

}  // namespace morvessa
