/*
 * Keeps a Box2D polygon matching the box: the wanted rectangle is built aside and copied into the
 * live shape only when it differs.
 */
#include "engine/physics/BoxCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine {

b2Shape* BoxCollider2D::MakeShape() const { return new b2PolygonShape(); }

bool BoxCollider2D::UpdateShape(b2Shape& shape, Vec2 centre, float angleRad, Vec2 scale) const {
    auto& box = static_cast<b2PolygonShape&>(shape);
    // Box2D needs a real polygon: keep every side at least a slop long.
    float hx = std::max(0.5f * std::abs(size.x) * scale.x, 0.5f * b2_linearSlop);
    float hy = std::max(0.5f * std::abs(size.y) * scale.y, 0.5f * b2_linearSlop);
    b2PolygonShape next;
    next.SetAsBox(hx, hy, b2Vec2(centre.x, centre.y), angleRad);
    // The rounding goes into the polygon's skin, outside its corners: edgeRadius 0.1 at scale (2,
    // 3) adds 0.3, and a negative one counts as zero.
    next.m_radius = b2_polygonRadius + std::max(edgeRadius, 0.f) * std::max(scale.x, scale.y);
    // A new shape has m_count 0 against 4 here, so its first update always writes.
    bool same = box.m_count == next.m_count && box.m_radius == next.m_radius && box.m_centroid == next.m_centroid;
    for (int i = 0; same && i < next.m_count; ++i) same = box.m_vertices[i] == next.m_vertices[i];
    if (same) return false;
    box.m_count = next.m_count;
    box.m_radius = next.m_radius;
    box.m_centroid = next.m_centroid;
    for (int i = 0; i < next.m_count; ++i) {
        box.m_vertices[i] = next.m_vertices[i];
        box.m_normals[i] = next.m_normals[i];
    }
    return true;
}

}  // namespace engine
