#pragma once

#include "engine/Math.h"

namespace engine {

class Collider2D;

// One hit of a shape sweep.
struct RaycastHit2D {
    Collider2D* collider = nullptr;  // null: nothing was hit
    Vec2 point;      // on the surface of the hit collider
    Vec2 centroid;   // centre of the swept circle when it touches
    Vec2 normal;     // unit, from the hit surface toward the swept circle
    float distance = 0.f;  // travelled along the sweep, world units
    float fraction = 0.f;  // distance / sweep length; 0 when overlapping at the start

    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
