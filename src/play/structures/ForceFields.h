#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "play/structures/CarriedBodies.h"

namespace morvessa {

// Pulls every ball that has once entered its trigger (for good: it never
// lets go), with a sideways share `twistForce` that sends them spinning
// round it. With `affectDistance` the pull weakens with the distance.
class AttractorController : public engine::Component {
public:
    float force = 2.f;
    float twistForce = 0.f;
    bool affectDistance = false;
    BodyList rbList;

    void OnDestroy() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    // The force on a body at `body` from an attractor at `attractor`.
    engine::Vec2 ForceOn(engine::Vec2 body, engine::Vec2 attractor) const;
};

// Blows the balls inside its trigger towards `aim` (a world point) while
// active.
class ForcePropulsion : public engine::Component {
public:
    float force = 12.f;
    engine::Vec2 aim;
    // Name of a child shown while the field blows (empty: none).
    std::string animationGO;
    bool isActive = true;

    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

    void SetActive(bool active);
    engine::Vec2 Push() const;

private:
    BodyList inside_;
};

// A field the player switches on and off with a button of the scene.
class ForcePropulsionWithButton : public ForcePropulsion {
public:
    // Name of the scene object with the button.
    std::string button;

    void Start() override;
    void OnDestroy() override;

private:
    void* listenedButton_ = nullptr;
};

}  // namespace morvessa
