#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routines.h"
#include "core/Enumerations.h"

namespace engine {
class GameObject;
class UIImage;
class UIText;
}  // namespace engine

namespace morvessa {

// One goal entry of the score panel: the goal's sprite and what is still
// missing, replaced by a tick once the goal is met. Pulses on every change.
class ElementScoreController : public engine::Component {
public:
    GoalType goal = GoalType::ANY_BADGE;
    std::int32_t score = 0;
    engine::UIImage* image = nullptr;
    engine::UIText* text = nullptr;
    engine::GameObject* tick = nullptr;
    float animationTime = 0.6f;
    engine::Vec2 originalScale{1.f, 1.f};
    engine::Color originalColor{1.f, 1.f, 1.f, 1.f};
    bool complete = false;

    // An entry (sprite, number, tick) under a UI parent.
    static ElementScoreController* Create(engine::GameObject* parent);

    void Setup(GoalType goal, std::int32_t score);
    void ShowScore(std::int32_t value, bool complete);

private:
    void Refresh();
    void Pulse();

    engine::RoutineHandle pulse_;
};

}  // namespace morvessa
