#pragma once

#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Queries against the running engine's physics (PhysicsWorld::Get()).
// Without a running engine they find nothing.
class Physics2D {
public:
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 centre, float radius,
                                                     std::uint32_t mask = PhysicsLayers::kAllLayers);
    static Collider2D* OverlapCircle(Vec2 centre, float radius, std::uint32_t mask = PhysicsLayers::kAllLayers);
    static std::vector<Collider2D*> OverlapBoxAll(Vec2 centre, Vec2 size, float angleDeg,
                                                  std::uint32_t mask = PhysicsLayers::kAllLayers);
    static std::vector<RaycastHit2D> CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                                   std::uint32_t mask = PhysicsLayers::kAllLayers);
    static RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                                   std::uint32_t mask = PhysicsLayers::kAllLayers);
};

}  // namespace engine
