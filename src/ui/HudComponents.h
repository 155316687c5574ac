#pragma once

namespace engine {
class ComponentRegistry;
}

namespace morvessa {

// Registers the level HUD's components that templates may name
// ("ScorePanelController", "ElementScoreController",
// "ElementCurrencyController", "GoalMainPanelController", "GoalItemController").
void RegisterHudComponents(engine::ComponentRegistry& registry);

}  // namespace morvessa
