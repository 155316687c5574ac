/*
 * Rotates vectors by angles in degrees; only AngleToVector converts to radians, as std::cos and
 * std::sin need.
 */
#include "util/Vector2Utils.h"

#include <cmath>

#include "util/FloatExtensions.h"

namespace morvessa {

engine::Vec2 Vector2Utils::Rotate(engine::Vec2 vector, engine::Vec2 vectorAngle) {
    float angle = engine::Vec2::SignedAngle(engine::Vec2{0.f, 1.f}, vectorAngle);
    return vector.Rotated(angle);
}

engine::Vec2 Vector2Utils::RotatePointAroundPivot(engine::Vec2 point, engine::Vec2 pivot, float angle) {
    // Rotates the offset from the pivot: (2, 1) about (1, 1) by 90 gives (1, 2).
    return pivot + (point - pivot).Rotated(angle);
}

engine::Vec2 Vector2Utils::AngleToVector(float deg) {
    float r = FloatExtensions::ToRadian(deg);
    return {std::cos(r), std::sin(r)};
}

}  // namespace morvessa
