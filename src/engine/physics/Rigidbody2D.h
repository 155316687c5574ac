#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <optional>

class b2Body;

namespace engine {

class PhysicsWorld;

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode { Force, Impulse };
using RigidbodyType2D = BodyType;
using ForceMode2D = ForceMode;

// A physics body for this object and the colliders on it and its children
// (down to the next Rigidbody2D).
//
// The settings below are plain fields; the world applies them before every
// physics step, so changing them takes effect at the next step. The object's
// Transform is written from the body after every step; moving the Transform
// yourself teleports the body at the next step (contacts do not push while
// teleporting — move kinematic bodies with MovePosition to push things).
class Rigidbody2D : public Component {
public:
    // Bodies and colliders hear no contacts of their own (a subclass that does says so).
    bool HearsContacts() const override { return false; }
    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1.f;
    // Total mass in kg, whatever the collider sizes (dynamic bodies only).
    float mass = 1.f;
    bool fixedRotation = false;
    float linearDamping = 0.f;
    float angularDamping = 0.05f;
    // Continuous collision against other dynamic bodies too (fast movers).
    bool bullet = false;

    Rigidbody2D() = default;
    ~Rigidbody2D() override;
    Rigidbody2D(const Rigidbody2D&) = delete;
    Rigidbody2D& operator=(const Rigidbody2D&) = delete;

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    // Force: applied during the next physics step only (a one-step push of
    // F equals an impulse of F × the step). Impulse: changes the momentum
    // at once. Neither does anything to static or kinematic bodies.
    void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);

    // Moves the body to `position` during the next physics step. A kinematic
    // body gets the velocity that carries it there in one step, so it pushes
    // dynamic bodies on its way; its own velocity is restored afterwards.
    // Other bodies are placed there.
    void MovePosition(Vec2 position);
    // Same for the angle (degrees, counter-clockwise).
    void MoveRotation(float degrees);

    // A body that is not simulated has no contacts and is not found by
    // queries; it keeps its velocity for when it comes back.
    void SetSimulated(bool simulated);
    bool simulated() const { return simulated_; }

    // Where the body is now (after the last step), in world units/degrees.
    Vec2 position() const;
    float rotation() const;
    bool IsAwake() const;
    void WakeUp();

    b2Body* body() const { return body_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    bool simulated_ = true;
    // Kept while there is no body yet (before OnEnable) and applied when it
    // is created.
    Vec2 pendingVelocity_;
    float pendingAngularVelocity_ = 0.f;
    Vec2 pendingImpulse_;
    Vec2 pendingForce_;
    std::optional<Vec2> moveTarget_;
    std::optional<float> rotateTarget_;
    // Velocity to restore after a kinematic MovePosition/MoveRotation step.
    Vec2 savedVelocity_;
    float savedAngularVelocity_ = 0.f;  // radians per second, as Box2D
    bool restoreVelocity_ = false;
    bool restoreAngular_ = false;
    float appliedMass_ = -1.f;  // what the body's mass was last set from
    std::size_t slot_ = 0;      // in the world's list of bodies
};

}  // namespace engine
