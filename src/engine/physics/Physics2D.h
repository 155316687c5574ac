#pragma once

#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Engine;

// Queries against the physics of `engine` (its PhysicsWorld system).
// An engine without physics finds nothing.
class Physics2D {
public:
    static std::vector<Collider2D*> OverlapCircleAll(const Engine& engine, Vec2 centre, float radius,
                                                     std::uint32_t mask = PhysicsLayers::kAllLayers);
    static Collider2D* OverlapCircle(const Engine& engine, Vec2 centre, float radius,
                                     std::uint32_t mask = PhysicsLayers::kAllLayers);
    static std::vector<Collider2D*> OverlapBoxAll(const Engine& engine, Vec2 centre, Vec2 size, float angleDeg,
                                                  std::uint32_t mask = PhysicsLayers::kAllLayers);
    static std::vector<RaycastHit2D> CircleCastAll(const Engine& engine, Vec2 origin, float radius, Vec2 direction,
                                                   float distance, std::uint32_t mask = PhysicsLayers::kAllLayers);
    static RaycastHit2D CircleCast(const Engine& engine, Vec2 origin, float radius, Vec2 direction, float distance,
                                   std::uint32_t mask = PhysicsLayers::kAllLayers);

    // For its lifetime the queries share one sync of the world, made when it
    // begins (PhysicsWorld::BeginQueryBatch): for a run of queries between
    // which nothing moves or changes.
    class QueryBatch {
    public:
        explicit QueryBatch(const Engine& engine);
        ~QueryBatch();
        QueryBatch(const QueryBatch&) = delete;
        QueryBatch& operator=(const QueryBatch&) = delete;

    private:
        PhysicsWorld* world_;
    };
};

}  // namespace engine
