#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// A rectangle of `size` (× the object's world scale) centred on `offset`,
// turned with the object. `edgeRadius` rounds it: the rounded box reaches
// edgeRadius beyond `size` on every side.
class BoxCollider2D final : public Collider2D {
public:
    Vec2 size{1.f, 1.f};
    float edgeRadius = 0.f;

    BoxCollider2D() = default;

protected:
    b2Shape* MakeShape() const override;
    bool UpdateShape(b2Shape& shape, Vec2 centre, float angleRad, Vec2 scale) const override;
    ShapeInputs shapeInputs() const override { return {size.x, size.y, edgeRadius}; }
};

}  // namespace engine
