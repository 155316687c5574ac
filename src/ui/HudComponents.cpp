/*
 * Ties the names of the HUD components to their classes in the engine's registry, along with the
 * fields that are open to data.
 */
#include "ui/HudComponents.h"

#include "engine/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "ui/ElementCurrencyController.h"
#include "ui/ElementScoreController.h"
#include "ui/GoalItemController.h"
#include "ui/GoalMainPanelController.h"
#include "ui/ScorePanelController.h"

namespace morvessa {

// The strings are what templates refer to, so they must stay the same even if a class is renamed.
void RegisterHudComponents(engine::ComponentRegistry& registry) {
    registry.Register<ElementScoreController>("ElementScoreController",
                                              [](engine::FieldList<ElementScoreController>& f) {
                                                  // The one field declared for this component, with 0
                                                  // as its lower bound.
                                                  f.Add("animationTime", &ElementScoreController::animationTime).Min(0.f);
                                              });
    registry.Register<ElementCurrencyController>("ElementCurrencyController",
                                                 [](engine::FieldList<ElementCurrencyController>& f) {
                                                     f.Add("fadeTime", &ElementCurrencyController::fadeTime).Min(0.f);
                                                 });
    // The null in place of a field function means that this component and the two below declare no
    // fields.
    registry.Register<ScorePanelController>("ScorePanelController", nullptr);
    registry.Register<GoalMainPanelController>("GoalMainPanelController", nullptr);
    registry.Register<GoalItemController>("GoalItemController", nullptr);
}

}  // namespace morvessa
