#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

namespace engine {

// Narrow-phase queries straight over a b2World. Only our fixtures are seen
// (FixtureTag), filtered by their layer's bit against `mask`; the results are fixtures, and the
// PhysicsWorld maps them to colliders.
namespace shape_queries {

struct ShapeHit {
    b2Fixture* fixture = nullptr;
    b2Vec2 point{0.f, 0.f};     // on the hit shape's surface
    b2Vec2 centroid{0.f, 0.f};  // the moving circle's centre at the hit
    b2Vec2 normal{0.f, 0.f};    // unit, from the hit shape toward the circle
    float fraction = 0.f;       // of the sweep travelled, 0..1
    float distance = 0.f;       // world units travelled
};

// Every fixture whose shape overlaps `shape` placed at `xf` (touching
// counts), ordered by collider id so results do not depend on tree layout.
std::vector<b2Fixture*> Overlap(const b2World& world, const b2Shape& shape, const b2Transform& xf,
                                std::uint32_t mask, bool includeSensors);

// Sweeps a circle of `radius` from `origin` along the unit vector `dir` for
// `distance`. Every fixture hit is returned once, nearest first; shapes the
// circle already overlaps at the start come first with fraction 0.
std::vector<ShapeHit> CircleCast(const b2World& world, b2Vec2 origin, float radius, b2Vec2 dir,
                                 float distance, std::uint32_t mask, bool includeSensors);

}  // namespace shape_queries
}  // namespace engine
