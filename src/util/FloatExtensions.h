/*
 * Converts degrees to radians in single precision: 90 becomes about 1.5708.
 */
#pragma once

#include <numbers>

namespace morvessa {

class FloatExtensions {
public:
    FloatExtensions() = delete;

    static constexpr float ToRadian(float num) { return num * std::numbers::pi_v<float> / 180.f; }
};

}  // namespace morvessa
