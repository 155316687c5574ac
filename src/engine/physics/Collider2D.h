#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/physics/PoseStamp.h"

#include <array>
#include <cstdint>

class b2Fixture;
class b2Shape;
struct b2Transform;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

// Base of the collider shapes. A collider belongs to the Rigidbody2D on its
// object or the nearest parent; without one it is static, standing where its
// object stands. Its physics layer is its object's `layer`.
//
// It takes part in the world while it is enabled on an active object: its
// fixture is made in OnEnable and removed in OnDisable (contacts it had end
// with exit events). Size, offset, trigger flag, friction and bounciness
// may be changed at any time; the shape follows the object's scale and is
// updated before the next physics step or query.
class Collider2D : public Component {
public:
    // Bodies and colliders hear no contacts of their own (a subclass that does says so).
    bool HearsContacts() const override { return false; }
    bool isTrigger = false;
    Vec2 offset;
    float friction = 0.4f;
    float bounciness = 0.f;
    float density = 1.f;

    ~Collider2D() override;
    Collider2D(const Collider2D&) = delete;
    Collider2D& operator=(const Collider2D&) = delete;

    // The body this collider is part of; null for a static collider.
    Rigidbody2D* attachedRigidbody() const { return attachedRigidbody_; }
    // Unique for the life of the process, never reused; 0 while not in a world.
    std::uint64_t id() const { return id_; }
    bool IsTouching(const Collider2D& other) const;
    bool OverlapPoint(Vec2 worldPoint) const;
    b2Fixture* fixture() const { return fixture_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider2D() = default;

    // A new shape of this collider's kind (its geometry is set by UpdateShape).
    virtual b2Shape* MakeShape() const = 0;
    // Writes the geometry into `shape` (of the kind MakeShape gives) in the
    // body's frame: `centre` and `angleRad` place the collider (offset
    // included) relative to the body, `scale` is its object's absolute world
    // scale. Returns whether anything changed. Called before every step and
    // query, so it must be cheap when nothing changed.
    virtual bool UpdateShape(b2Shape& shape, Vec2 centre, float angleRad, Vec2 scale) const = 0;
    // The collider's own numbers that UpdateShape reads (radius, size...):
    // when they, the pose and the body are as at the last update, the shape
    // is known to be unchanged without recomputing it.
    using ShapeInputs = std::array<float, 3>;
    virtual ShapeInputs shapeInputs() const = 0;

private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    Rigidbody2D* attachedRigidbody_ = nullptr;
    std::uint64_t id_ = 0;
    // Static colliders get a body of their own (owned by the world).
    bool ownsBody_ = false;
    int appliedLayer_ = -1;
    bool appliedTrigger_ = false;
    // Its body is the Rigidbody2D on its own object (as of its last attach).
    bool rigidbodyHere_ = false;
    // Where it sits in the world's packed list, and which of the world's
    // Transform watches it is on (while it has a fixture).
    std::size_t liveIndex_ = 0;
    std::uint32_t watch_ = 0;
    // What the shape was last computed from (see PhysicsWorld::SyncShape).
    // What a query's check reads (valid, offset, inputs) comes first, next
    // to the fields above: that check runs over every collider.
    struct ShapeStamp {
        bool valid = false;
        Vec2 offset;
        ShapeInputs inputs{};
        float bodyPose[5] = {};  // body origin, rotation (sin, cos), angle
        PoseStamp pose;
    };
    ShapeStamp shapeStamp_;
    // Made since the world last looked for new contacts: a size set now can
    // still be the size the fixture is made with.
    bool fresh_ = false;
    // The size numbers and offset its fixture was made with.
    ShapeInputs builtInputs_{};
    Vec2 builtOffset_;
};

}  // namespace engine
