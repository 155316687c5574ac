#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Routines.h"
#include "play/level/LevelPanels.h"

namespace engine {
class CanvasGroup;
class GameObject;
class UIText;
}  // namespace engine

namespace morvessa {

class GoalItemController;
class Level;

// The panel shown before play with the level's goals. It is up while the
// time scale is 0, so its whole sequence runs in real time; when it closes it
// calls onFinish (play starts).
class GoalMainPanelController : public engine::Component, public ILevelGoalPanel {
public:
    engine::UIText* text = nullptr;
    engine::GameObject* goalListGO = nullptr;
    engine::GameObject* itemContainer = nullptr;
    engine::CanvasGroup* group = nullptr;
    std::function<void()> onFinish;
    int goalCount = 0;
    std::vector<GoalItemController*> childAnimators;

    // Seconds from Setup until the items are told to leave.
    static float ShowTime(int goalCount) { return static_cast<float>(goalCount) * 0.2f + 1.8f; }
    static constexpr float kItemExitDelay = 0.15f;  // items' exit -> panel's exit
    static constexpr float kPanelExitTime = 0.5f;   // panel's exit -> closed

    // The panel (veil, title, goal row, text) as a child of a UI parent,
    // filling it.
    static GoalMainPanelController* Create(engine::GameObject* parent);

    // Lists the level's non-zero goals (YELLOW, BLUE, PINK, GREEN, RED badges,
    // then CORE_HIT), or the "empty_goal" text for an empty-the-field level,
    // runs the sequence and finally calls `finish`.
    void Setup(const Level& level, std::function<void()> finish) override;
    void SetVisible(bool visible) override;
    bool isOpen() const { return open_; }

private:
    void Close();

    bool open_ = false;
};

}  // namespace morvessa
