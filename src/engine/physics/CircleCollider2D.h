#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// A circle; its world radius is `radius` × the larger of the object's
// absolute world scales.
class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;

    CircleCollider2D() = default;
    // World-space radius as the physics sees it.
    float worldRadius() const;

protected:
    b2Shape* MakeShape() const override;
    bool UpdateShape(b2Shape& shape, Vec2 centre, float angleRad, Vec2 scale) const override;
    ShapeInputs shapeInputs() const override { return {radius, 0.f, 0.f}; }
};

}  // namespace engine
