/*
 * Binds level-play component classes to the names that templates use, and lists the fields that
 * templates may set. Each Register call pairs one class with one string; where a field callback is
 * given, it maps names to member pointers and may add a lower bound.
 */
#include "level/LevelComponents.h"

#include "engine/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "level/ElementCurrencyController.h"
#include "level/ElementScoreController.h"
#include "level/GoalItemController.h"
#include "level/GoalMainPanelController.h"
#include "level/Level.h"
#include "level/ScorePanelController.h"
#include "level/StarScoreManager.h"
#include "level/TimerController.h"

namespace morvessa {

// The strings are the contract with the template data: a class or member can be renamed freely in
// C++, but changing a string here breaks the templates that use it.
void RegisterLevelComponents(engine::ComponentRegistry& registry) {
    registry.Register<Level>("Level");
    registry.Register<TimerController>("TimerController", [](engine::FieldList<TimerController>& f) {
        f.Add("iceAnimation", &TimerController::iceAnimation);
        f.Add("alertSeconds", &TimerController::alertSeconds).Min(0);
        f.Add("alertColor", &TimerController::alertColor);
        f.Add("alertClip", &TimerController::alertClip);
    });
    registry.Register<ElementScoreController>("ElementScoreController",
                                              [](engine::FieldList<ElementScoreController>& f) {
                                                  f.Add("animationTime", &ElementScoreController::animationTime).Min(0.f);
                                              });
    registry.Register<ElementCurrencyController>("ElementCurrencyController",
                                                 [](engine::FieldList<ElementCurrencyController>& f) {
                                                     f.Add("fadeTime", &ElementCurrencyController::fadeTime).Min(0.f);
                                                 });
    // These four pass no field callback, so no settings are listed for them here.
    registry.Register<ScorePanelController>("ScorePanelController", nullptr);
    registry.Register<GoalMainPanelController>("GoalMainPanelController", nullptr);
    registry.Register<GoalItemController>("GoalItemController", nullptr);
    registry.Register<StarScoreManager>("StarScoreManager", nullptr);
}

}  // namespace morvessa
