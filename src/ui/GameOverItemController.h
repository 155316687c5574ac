#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "core/Enumerations.h"

namespace engine {
class GameObject;
class UIImage;
class UIText;
}  // namespace engine

namespace morvessa {

// One goal of the game-over panel: the goal's sprite, what was reached
// (red while short of the target, green once reached, with a checkmark) and
// the target. The empty-the-field goal shows only its count, in red.
class GameOverItemController : public engine::Component {
public:
    engine::UIText* text = nullptr;
    engine::UIImage* image = nullptr;
    engine::GameObject* checkmark = nullptr;

    // The entry as the panel's item template: image, label and checkmark
    // under `parent`.
    static GameOverItemController* Build(engine::GameObject& parent);

    void Setup(GoalType goal, std::int32_t amount, std::int32_t target);

    // The label Setup writes, rich-text color tags included.
    static std::string FormatText(GoalType goal, std::int32_t amount, std::int32_t target);
};

}  // namespace morvessa
