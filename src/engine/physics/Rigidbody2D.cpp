/*
 * Passes motion calls on to the component's Box2D body while it has one; until then, velocities
 * and forces wait in pending fields. Enabling hands the component to the PhysicsWorld, and
 * disabling or destroying it takes it out again through world_. Move targets are just recorded,
 * for the world to use in its step. Angles are degrees here and radians in Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

namespace engine {

namespace {
b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
Vec2 V(b2Vec2 v) { return {v.x, v.y}; }
}  // namespace

Rigidbody2D::~Rigidbody2D() {
    if (world_) world_->RemoveRigidbody(*this, false);
}

void Rigidbody2D::Awake() {}

void Rigidbody2D::OnEnable() {
    if (auto* world = engine().GetSystem<PhysicsWorld>()) world->AddRigidbody(*this);
}

void Rigidbody2D::OnDisable() {
    if (world_) world_->RemoveRigidbody(*this);
}

void Rigidbody2D::OnDestroy() {
    if (world_) world_->RemoveRigidbody(*this);
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return pendingVelocity_;
    // During a kinematic move the body carries the speed that reaches its target, so the saved
    // velocity is reported instead: a resting body sent 1 unit in a 0.02 s step runs at 50 but
    // reads 0.
    return V(restoreVelocity_ ? b2Vec2(savedVelocity_.x, savedVelocity_.y) : body_->GetLinearVelocity());
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!body_) {
        pendingVelocity_ = v;
        return;
    }
    body_->SetLinearVelocity(B2(v));
    // Zero leaves a sleeping body asleep, so repeated stops do not keep it awake.
    if (v.x != 0.f || v.y != 0.f) body_->SetAwake(true);
}

float Rigidbody2D::angularVelocity() const {
    if (!body_) return pendingAngularVelocity_;
    return body_->GetAngularVelocity() * kRadToDeg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!body_) {
        pendingAngularVelocity_ = degreesPerSecond;
        return;
    }
    body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
    if (degreesPerSecond != 0.f) body_->SetAwake(true);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode mode) {
    // Without a body, calls add up by mode: impulses of 2 and 3 wait as 5.
    if (!body_) {
        (mode == ForceMode::Impulse ? pendingImpulse_ : pendingForce_) += force;
        return;
    }
    if (body_->GetType() != b2_dynamicBody) return;
    // Box2D clears forces after every step, so a force given now acts on
    // exactly the next step.
    if (mode == ForceMode::Impulse)
        body_->ApplyLinearImpulseToCenter(B2(force), true);
    else
        body_->ApplyForceToCenter(B2(force), true);
}

// A later call before the step replaces the earlier target.
void Rigidbody2D::MovePosition(Vec2 position) { moveTarget_ = position; }

void Rigidbody2D::MoveRotation(float degrees) { rotateTarget_ = degrees; }

void Rigidbody2D::SetSimulated(bool simulated) {
    simulated_ = simulated;
    // Allowed here: callbacks never run while the world is locked.
    if (body_ && body_->IsEnabled() != simulated) body_->SetEnabled(simulated);
}

// With a body, a Transform moved since the last sync does not show here yet.
Vec2 Rigidbody2D::position() const {
    if (body_) return V(body_->GetPosition());
    return gameObject() ? transform().position() : Vec2{};
}

float Rigidbody2D::rotation() const {
    if (body_) return body_->GetAngle() * kRadToDeg;
    return gameObject() ? transform().rotation() : 0.f;
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

}  // namespace engine
