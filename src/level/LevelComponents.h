#pragma once

namespace engine {
class ComponentRegistry;
}

namespace morvessa {

// Registers the level-play components that templates may name: "Level" and
// the HUD pieces with settings ("TimerController", "ScorePanelController",
// "ElementScoreController", "ElementCurrencyController",
// "GoalMainPanelController", "GoalItemController", "StarScoreManager").
void RegisterLevelComponents(engine::ComponentRegistry& registry);

}  // namespace morvessa
