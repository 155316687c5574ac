#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "core/Enumerations.h"

namespace engine {
class GameObject;
class UIImage;
class UIText;
}  // namespace engine

namespace morvessa {

// One goal of the goal panel: its sprite and "x" + count. Pops in when its
// turn comes and shrinks away on "exit".
class GoalItemController : public engine::Component {
public:
    engine::UIImage* image = nullptr;
    engine::UIText* text = nullptr;

    static GoalItemController* Create(engine::GameObject* parent);

    void Setup(GoalType goal, std::int32_t count);
    // Animation triggers: the entrance, and "exit".
    void PlayEnter(float duration = 0.25f);
    void PlayExit(float duration = 0.15f);
};

}  // namespace morvessa
