#pragma once

// The ball test scene with helpers for structures: exact physics steps on
// the virtual clock, bodies and trigger zones put together in code.

#include <cmath>

#include "engine/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "play/balls/BallTestSupport.h"

namespace structuretest {

using engine::Vec2;

class StructureTest : public balltest::BallTest {
protected:
    // Frames until exactly `n` more physics steps have run (a frame of the
    // virtual clock is shorter than a step, so it never runs two).
    void RunSteps(int n) {
        const std::int64_t target = engine->physicsStepCount() + n;
        while (engine->physicsStepCount() < target) engine->RunFrame();
    }
    static float StepSeconds() { return 0.02f; }

    engine::GameObject* Zone(const char* name, Vec2 center, Vec2 size) {
        engine::GameObject* zone = scene().CreateObject(name);
        zone->transform().localPosition = center;
        auto* box = zone->AddComponent<engine::BoxCollider2D>();
        box->size = size;
        box->isTrigger = true;
        return zone;
    }
    engine::Rigidbody2D* Body(morvessa::BallController* ball) {
        return ball->gameObject()->GetComponent<engine::Rigidbody2D>();
    }
    morvessa::BallController* ChildBall(engine::GameObject* parent, const char* name, Vec2 at,
                                        morvessa::BallColor color = morvessa::BallColor::BLUE) {
        morvessa::BallController* ball = SpawnBall(color, at);
        ball->gameObject()->name = name;
        ball->gameObject()->transform().SetParent(&parent->transform());
        return ball;
    }
};

inline void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 2e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace structuretest
