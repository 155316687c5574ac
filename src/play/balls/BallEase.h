#pragma once

#include <cmath>
#include <numbers>

namespace morvessa {

// The two curves ball sizes follow (t in 0..1).
using BallEaseFn = float (*)(float);

struct BallEase {
    // Fast start, gentle landing: a new ball popping out to full size.
    static float OutCubic(float t) {
        float u = 1.f - t;
        return 1.f - u * u * u;
    }
    // Smooth both ends: a dying ball shrinking away.
    static float InOutSine(float t) { return -(std::cos(std::numbers::pi_v<float> * t) - 1.f) / 2.f; }
};

}  // namespace morvessa
