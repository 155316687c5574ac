/*
 * Sizes a Box2D circle from the radius and the larger scale axis, so a non-uniform scale still
 * gives a circle.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/GameObject.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine {

float CircleCollider2D::worldRadius() const {
    // Without an object the scale counts as 1; radius 0.5 at scale (-3, 2) gives 1.5.
    Vec2 s = gameObject() ? transform().lossyScale() : Vec2{1.f, 1.f};
    return std::abs(radius) * std::max(std::abs(s.x), std::abs(s.y));
}

b2Shape* CircleCollider2D::MakeShape() const { return new b2CircleShape(); }

bool CircleCollider2D::UpdateShape(b2Shape& shape, Vec2 centre, float /*angleRad*/, Vec2 scale) const {
    auto& circle = static_cast<b2CircleShape&>(shape);
    // A zero radius would make a degenerate fixture; keep a hair of size.
    float r = std::max(std::abs(radius) * std::max(scale.x, scale.y), 0.5f * b2_linearSlop);
    b2Vec2 p(centre.x, centre.y);
    // Exact comparison is enough: unchanged inputs recompute to the same floats.
    if (circle.m_radius == r && circle.m_p == p) return false;
    circle.m_radius = r;
    circle.m_p = p;
    return true;
}

}  // namespace engine
