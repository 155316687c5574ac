#pragma once

// The three horns with a second tap: black (slow, aim, redirect), bomb
// (explodes) and multiple (splits in three).

#include <array>
#include <string>

#include "engine/Math.h"
#include "play/horns/HornController.h"

namespace engine {
class LineRenderer;
}

namespace morvessa {

// Breaks every colored ball it touches and flies on; bounces once. Pressing
// slows it and shows a line to the finger; releasing sends it there.
class BlackHornController : public SpecialHornController {
public:
    float aimVelocity = 2.f;
    bool slow = false;
    // Two-point line to the finger; null: made at the first frame.
    engine::LineRenderer* line = nullptr;

    void Start() override;
    void Update() override;
    void OnSecondClickPre(engine::Vec2 targetPosition) override;
    void OnSecondClick(engine::Vec2 targetPosition) override;

    // Where the line points while slow; unset: the engine's pointer.
    std::function<engine::Vec2()> pointerWorldPosition;
};

// Explodes on release, and in every way of dying: balls it can kill and
// explodable bars within `radius` go with it.
class BombHornController : public SpecialHornController {
public:
    float radius = 1.2f;

    void Die() override;
    void DestroyMe() override;
    void OnSecondClick(engine::Vec2 targetPosition) override;

private:
    void Explode();
};

// Splits into three plain horns of its color on release: straight ahead and
// 45 degrees to either side, at its own speed.
class MultipleHornController : public SpecialHornController {
public:
    // The child horn; same template as the plain horn by default.
    std::string instanceTemplate = "Prefabs/Horn";
    std::array<engine::Vec2, 3> directions{engine::Vec2{-1.f, 1.f}, engine::Vec2{1.f, 1.f}, engine::Vec2{0.f, 1.f}};

    void OnSecondClick(engine::Vec2 targetPosition) override;
};

}  // namespace morvessa
