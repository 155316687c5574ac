#pragma once

#include "engine/Math.h"

namespace morvessa {

class Vector2Utils {
public:
    Vector2Utils() = delete;

    // `vector` turned by the signed angle from straight up (0, 1) to
    // `vectorAngle`: what "up" in a local frame becomes when up points there.
    static engine::Vec2 Rotate(engine::Vec2 vector, engine::Vec2 vectorAngle);
    // `point` turned about `pivot` by `angle` degrees, counter-clockwise.
    static engine::Vec2 RotatePointAroundPivot(engine::Vec2 point, engine::Vec2 pivot, float angle);
    // Unit vector at `deg` degrees from the x axis.
    static engine::Vec2 AngleToVector(float deg);
};

}  // namespace morvessa
