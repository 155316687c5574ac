/*
 * Ties the type names that templates use to the component classes behind them, together with the
 * settings each accepts, and has to run on a registry before level templates are read through it.
 * Level declares its fields in its own class, while the timer and theme fields are declared here.
 */
#include "play/level/LevelComponents.h"

#include "engine/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "play/level/Level.h"
#include "play/level/LevelTheme.h"
#include "play/level/StarScoreManager.h"
#include "play/level/TimerController.h"

namespace morvessa {

void RegisterLevelComponents(engine::ComponentRegistry& registry) {
    registry.Register<Level>("Level");
    registry.Register<TimerController>("TimerController", [](engine::FieldList<TimerController>& f) {
        f.Add("iceAnimation", &TimerController::iceAnimation);
        f.Add("alertSeconds", &TimerController::alertSeconds).Min(0);
        f.Add("alertColor", &TimerController::alertColor);
        f.Add("alertClip", &TimerController::alertClip);
    });
    // Registered with no field function, so it declares no settings here.
    registry.Register<StarScoreManager>("StarScoreManager", nullptr);
    registry.Register<LevelTheme>("LevelTheme", [](engine::FieldList<LevelTheme>& f) {
        f.Add("world", &LevelTheme::world, ParseWorldID);
        f.Add("backdropTop", &LevelTheme::backdropTop);
        f.Add("backdropBottom", &LevelTheme::backdropBottom);
        f.Add("sky", &LevelTheme::sky);
    });
}

}  // namespace morvessa
