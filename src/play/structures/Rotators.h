#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/Math.h"
#include "play/structures/CarriedBodies.h"

namespace engine {
class Rigidbody2D;
}

namespace morvessa {

// A structure the player turns with a control of the level (0 to 100
// percent is 0 to 180 degrees). It turns at most `rotationVel` degrees per
// second and carries the balls inside its trigger round with it.
class TransRotator : public engine::Component {
public:
    // ---- settings ----
    bool preventGravity = false;
    float rotationVel = 180.f;

    // ---- state ----
    engine::Rigidbody2D* rb = nullptr;
    BodyList contacts;
    // The last percent asked for, in degrees.
    float oldAngle = 0.f;
    float aimDeltaRotation = 0.f;
    float currentDeltaRotation = 0.f;
    engine::Vec2 center;

    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

    void Rotate(float percent);
};

// A short whirl: for `time` seconds of the wall clock, the balls that were
// within `radius` when it appeared turn clockwise round it, faster the
// closer they are, and are kept inside the playfield.
class Twist : public engine::Component {
public:
    static constexpr engine::Vec2 kBoundsCenter{0.f, 0.7f};
    static constexpr engine::Vec2 kBoundsSize{5.8f, 8.8f};

    // ---- settings ----
    // Name of a child shown while it whirls (empty: none).
    std::string animationGO;
    float radius = 1.f;
    float power = 200.f;
    float time = 0.5f;

    // ---- state ----
    std::int64_t finishTime = 0;  // wall clock, microseconds
    BodyList affectedRbs;
    engine::Vec2 center;
    bool finished = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static engine::Vec2 KeepInBounds(engine::Vec2 p);

private:
    void Finish();
    // Where each body is being taken, so frames between physics steps add up.
    std::unordered_map<engine::Rigidbody2D*, engine::Vec2> planned_;
    bool started_ = false;
};

// Turns its body towards `angle` by the fraction step × `force` each step.
class RotationAtraction : public engine::Component {
public:
    float angle = 0.f;
    float force = 10.f;
    engine::Rigidbody2D* rb = nullptr;

    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace morvessa
