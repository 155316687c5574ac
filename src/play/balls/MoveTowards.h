#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "util/EaseUtil.h"

namespace engine {
class Rigidbody2D;
}

namespace morvessa {

// Carries its object to a point over `duration` seconds of physics steps,
// then destroys it (gifts flying to the score panel).
class MoveTowards : public engine::Component {
public:
    bool hasTarget = false;
    engine::Vec2 target;
    float duration = 1.f;
    float timePassed = 0.f;
    EaseMode easing = EaseMode::IN_OUT;
    engine::Vec2 startPosition;
    engine::Rigidbody2D* rb = nullptr;

    void Follow(engine::Vec2 target, float duration, EaseMode easing);

    void Start() override;
    void FixedUpdate() override;

private:
    bool started_ = false;
};

}  // namespace morvessa
