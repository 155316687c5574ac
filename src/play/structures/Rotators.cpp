/*
 * Turns structures and moves the balls that go with them. TransRotator stores the turn asked for
 * through Rotate and pays it out in FixedUpdate, while its trigger callbacks keep the list of
 * balls to carry. Twist gathers its balls once in Start, leads them round in Update until the wall
 * clock passes its finish time, then gives them back to physics. RotationAtraction eases towards a
 * set angle. TransRotator and RotationAtraction turn through SetRotation, which uses the
 * Rigidbody2D if there is one and the transform otherwise.
 */
#include "play/structures/Rotators.h"

#include <algorithm>
#include <cmath>

#include "core/MyTags.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "play/structures/MultiplePathFollower.h"

namespace morvessa {

namespace {

// Gives the turn between two angles as at most 180 degrees either way. From 350 to 10, fmod gives
// -340, and adding 360 makes it 20.
float ShortestTurn(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}

void SetRotation(engine::Component& c, engine::Rigidbody2D* rb, float degrees) {
    if (rb) rb->MoveRotation(degrees);
    else c.transform().SetRotation(degrees);
}

}  // namespace

// ---- TransRotator ------------------------------------------------------------

void TransRotator::Awake() {
    rb = gameObject()->GetComponent<engine::Rigidbody2D>();
    center = transform().position();
}

void TransRotator::OnDestroy() { contacts.Clear(); }

void TransRotator::Rotate(float percent) {
    const float angle = percent * 1.8f;
    // Adds just the change since the last call, so requests made while it is still turning add up:
    // 50 percent then 25 percent is +90 then -45 degrees.
    aimDeltaRotation += angle - oldAngle;
    oldAngle = angle;
}

void TransRotator::FixedUpdate() {
    const float step = time().fixedDeltaTime();
    if (aimDeltaRotation != 0.f) {
        // With 180 degrees per second and a step of 0.02 s the limit is 3.6 degrees, so a 90
        // degree request takes 25 steps.
        const float limit = rotationVel * step;
        const float d = std::clamp(aimDeltaRotation, -limit, limit);
        currentDeltaRotation = d;
        const float own = rb ? rb->rotation() : transform().rotation();
        SetRotation(*this, rb, own + d);
        // The carried balls turn about the rotator itself, so a rotator away
        // from the middle of the board keeps its balls.
        for (engine::Rigidbody2D* body : contacts.Live())
            body->MovePosition(center + (body->position() - center).Rotated(d));
        aimDeltaRotation -= d;
        // Drops the rounding remainder, so the next step counts as standing still.
        if (std::abs(aimDeltaRotation) < 1e-4f) aimDeltaRotation = 0.f;
    } else {
        currentDeltaRotation = 0.f;
    }
    if (preventGravity)
        for (engine::Rigidbody2D* body : contacts.Live()) body->SetVelocity({0.f, 0.f});
}

void TransRotator::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::Rigidbody2D* body = BallBodyOf(other);
    // The rotator's own body must stay out of `contacts`, or it would be carried like a ball.
    if (!body || body == rb) return;
    if (preventGravity) body->gravityScale = 0.f;
    body->SetVelocity({0.f, 0.f});
    contacts.Add(body);
}

void TransRotator::OnTriggerExit2D(engine::Collider2D& other) {
    if (engine::Rigidbody2D* body = other.attachedRigidbody()) contacts.Remove(body);
}

// ---- Twist -------------------------------------------------------------------

engine::Vec2 Twist::KeepInBounds(engine::Vec2 p) {
    const engine::Vec2 half = kBoundsSize * 0.5f;
    return {std::clamp(p.x, kBoundsCenter.x - half.x, kBoundsCenter.x + half.x),
            std::clamp(p.y, kBoundsCenter.y - half.y, kBoundsCenter.y + half.y)};
}

void Twist::Start() {
    radius = 2.f;
    center = transform().position();
    for (engine::GameObject* ball : gameObject()->scene().FindObjectsWithTag(MyTags::BALL)) {
        auto* body = ball->GetComponent<engine::Rigidbody2D>();
        if (!body || ball->IsDestroyed()) continue;
        if (engine::Vec2::Distance(ball->transform().position(), center) <= radius) affectedRbs.Add(body);
    }
    // The field `time` hides the inherited method of that name, hence the qualified call. 0.5 s
    // adds 500000 microseconds.
    finishTime = engine::Component::time().WallUtcMicros() + static_cast<std::int64_t>(std::llround(time * 1e6));
    if (!animationGO.empty())
        if (engine::Transform* shown = transform().Find(animationGO)) shown->gameObject().SetActive(true);
    started_ = true;
}

void Twist::Update() {
    if (!started_ || finished) return;
    if (engine::Component::time().WallUtcMicros() >= finishTime) {
        Finish();
        return;
    }
    const float dt = engine::Component::time().deltaTime();
    for (engine::Rigidbody2D* body : affectedRbs.Live()) {
        MakeKinematic(*body);
        auto at = planned_.try_emplace(body, body->position()).first;
        const engine::Vec2 from = at->second - center;
        const float distance = from.Length();
        // A ball at the very center has no direction to turn in, and the division below needs a
        // distance above zero.
        if (distance > 1e-4f) {
            // Clockwise on the screen is a negative angle.
            const float turn = -power * (radius / distance) * dt;
            at->second = KeepInBounds(center + from.Rotated(turn));
        }
        body->MovePosition(at->second);
        body->MoveRotation(0.f);
    }
}

// Undoes the kinematic state set in Update. OnDestroy calls it too, so a whirl removed early does
// not leave its balls kinematic.
void Twist::Finish() {
    finished = true;
    for (engine::Rigidbody2D* body : affectedRbs.Live()) body->bodyType = engine::BodyType::Dynamic;
    affectedRbs.Clear();
    planned_.clear();
}

void Twist::OnDestroy() {
    if (!finished) Finish();
}

// ---- RotationAtraction -------------------------------------------------------

void RotationAtraction::Awake() { rb = gameObject()->GetComponent<engine::Rigidbody2D>(); }

void RotationAtraction::FixedUpdate() {
    const float now = rb ? rb->rotation() : transform().rotation();
    // A step of 0.02 s with force 10 gives 0.2: of 90 degrees left it turns 18, then 14.4 of the
    // remaining 72. The clamp to 1 keeps a strong force from overshooting.
    const float fraction = engine::Clamp01(time().fixedDeltaTime() * force);
    SetRotation(*this, rb, now + ShortestTurn(now, angle) * fraction);
}

}  // namespace morvessa
