/*
 * Forwards each static query to the engine's PhysicsWorld, looked up anew on every call. The world
 * first applies pending Transform and collider changes to its Box2D bodies and fixtures, so even a
 * query may modify it. QueryBatch does that once up front and holds it off for the queries that
 * follow.
 */
#include "engine/physics/Physics2D.h"

#include "engine/Engine.h"

namespace engine {

std::vector<Collider2D*> Physics2D::OverlapCircleAll(const Engine& engine, Vec2 centre, float radius,
                                                     std::uint32_t mask) {
    auto* w = engine.GetSystem<PhysicsWorld>();
    return w ? w->OverlapCircleAll(centre, radius, mask) : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapCircle(const Engine& engine, Vec2 centre, float radius, std::uint32_t mask) {
    auto* w = engine.GetSystem<PhysicsWorld>();
    // The world builds the full OverlapCircleAll list and takes its first entry, so this is no
    // cheaper.
    return w ? w->OverlapCircle(centre, radius, mask) : nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(const Engine& engine, Vec2 centre, Vec2 size, float angleDeg,
                                                  std::uint32_t mask) {
    auto* w = engine.GetSystem<PhysicsWorld>();
    return w ? w->OverlapBoxAll(centre, size, angleDeg, mask) : std::vector<Collider2D*>{};
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(const Engine& engine, Vec2 origin, float radius, Vec2 direction,
                                                   float distance, std::uint32_t mask) {
    auto* w = engine.GetSystem<PhysicsWorld>();
    return w ? w->CircleCastAll(origin, radius, direction, distance, mask) : std::vector<RaycastHit2D>{};
}

RaycastHit2D Physics2D::CircleCast(const Engine& engine, Vec2 origin, float radius, Vec2 direction, float distance,
                                   std::uint32_t mask) {
    auto* w = engine.GetSystem<PhysicsWorld>();
    return w ? w->CircleCast(origin, radius, direction, distance, mask) : RaycastHit2D{};
}

// The pointer is kept for the destructor, so the PhysicsWorld must outlive the batch. Batches
// nest: the world counts them and only the outermost syncs.
Physics2D::QueryBatch::QueryBatch(const Engine& engine) : world_(engine.GetSystem<PhysicsWorld>()) {
    if (world_) world_->BeginQueryBatch();
}

Physics2D::QueryBatch::~QueryBatch() {
    if (world_) world_->EndQueryBatch();
}

}  // namespace engine
