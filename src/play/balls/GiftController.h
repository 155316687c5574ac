#pragma once

#include <optional>

#include "engine/Component.h"
#include "core/GiftData.h"

namespace engine {
class CircleCollider2D;
class SpriteRenderer;
}  // namespace engine

namespace morvessa {

// The gift a plain ball shows (a child of the ball, tag "Gift"). When the
// player breaks the ball it detaches and flies to the score panel, where the
// capture zone counts it once.
class GiftController : public engine::Component {
public:
    static constexpr const char* kTemplate = "Prefabs/Gift";
    // Seconds of flight per world unit to the score panel.
    static constexpr float kSecondsPerUnit = 0.13f;
    // Above the balls while flying.
    static constexpr int kFlyingSortingOrder = 2;
    // A MORE_TIME gift takes these seconds off the elapsed time and flies to the timer.
    static constexpr float kMoreTimeSeconds = 10.f;
    static constexpr float kTimerFlightTime = 0.5f;

    std::optional<GiftData> gift;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    engine::CircleCollider2D* circleCollider = nullptr;
    bool isDetached = false;
    bool isCollected = false;

    void Awake() override;

    void SetUp(const GiftData& gift);
    // The ball broke with a positive action: leave it and fly.
    void Detach();
    void Collect() { isCollected = true; }
};

}  // namespace morvessa
