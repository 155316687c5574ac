#include "engine/physics/ContactRecorder.h"

namespace engine {

void ContactRecorder::BeginContact(b2Contact* contact) { Record(contact, true); }

void ContactRecorder::EndContact(b2Contact* contact) { Record(contact, false); }

void ContactRecorder::Record(b2Contact* contact, bool begin) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    ContactEvent e;
    e.colliderA = ColliderIdOf(fa);
    e.colliderB = ColliderIdOf(fb);
    // Fixtures we did not make (id 0) belong to nobody we can tell.
    if (e.colliderA == 0 || e.colliderB == 0) return;
    e.begin = begin;
    e.sensor = fa->IsSensor() || fb->IsSensor();
    if (begin && !e.sensor) {
        // Begin comes from Collide, right after the manifold was updated, so
        // the world manifold is valid here; pointCount lives on the local one.
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        e.pointCount = contact->GetManifold()->pointCount;
        for (int i = 0; i < e.pointCount; ++i) e.points[i] = wm.points[i];
        e.normal = wm.normal;
        b2Vec2 at = e.pointCount > 0 ? e.points[0] : fa->GetBody()->GetWorldCenter();
        e.relativeVelocity = fa->GetBody()->GetLinearVelocityFromWorldPoint(at) -
                             fb->GetBody()->GetLinearVelocityFromWorldPoint(at);
    }
    events_.push_back(e);
}

}  // namespace engine
