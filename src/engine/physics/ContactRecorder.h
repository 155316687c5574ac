#pragma once

#include "engine/physics/FixtureTag.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

namespace engine {

// One begin or end of touching between two fixtures, copied out of Box2D.
// Fixtures are named by the collider id stored in their user data, never by
// pointer: by the time the event is delivered either side may be gone.
struct ContactEvent {
    std::uint64_t colliderA = 0;
    std::uint64_t colliderB = 0;
    bool begin = true;
    bool sensor = false;  // either fixture is a trigger: no points, no normal
    int pointCount = 0;
    b2Vec2 points[b2_maxManifoldPoints] = {};
    b2Vec2 normal{0.f, 0.f};           // Box2D's: from A toward B
    b2Vec2 relativeVelocity{0.f, 0.f};  // velocity of A minus velocity of B
};

// The world's contact listener. It only copies: bodies must not be created,
// destroyed or moved while the world is locked inside Step, so everything is
// acted on after the step from this buffer. EndContact also fires
// synchronously from DestroyBody/DestroyFixture/SetType/SetEnabled, so the
// buffer can fill outside Step as well.
class ContactRecorder final : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    std::vector<ContactEvent>& events() { return events_; }
    bool empty() const { return events_.empty(); }

    static std::uint64_t ColliderIdOf(const b2Fixture* fixture) { return fixture_tag::IdOf(fixture); }

private:
    void Record(b2Contact* contact, bool begin);
    std::vector<ContactEvent> events_;
};

}  // namespace engine
