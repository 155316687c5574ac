#include "engine/physics/Collider2D.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

namespace engine {

Collider2D::~Collider2D() {
    // Normally gone already (OnDisable); a destructor cannot deliver events
    // because the objects around it may be half torn down.
    if (world_) world_->RemoveCollider(*this, false);
}

void Collider2D::OnEnable() {
    if (auto* world = engine().GetSystem<PhysicsWorld>()) world->AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (world_) world_->RemoveCollider(*this, true);
}

void Collider2D::OnDestroy() {
    if (world_) world_->RemoveCollider(*this, true);
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    return world_ && world_->IsTouching(*this, other);
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    return fixture_ && fixture_->TestPoint(b2Vec2(worldPoint.x, worldPoint.y));
}

}  // namespace engine
