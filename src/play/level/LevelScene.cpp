/*
 * Gathers what a level scene needs from code that lives elsewhere. Two function-local statics hold
 * the launcher builder and the list of extra scene parts; both are handed out by reference, so
 * other code can replace or extend them and a later reader sees the change. The registration
 * function ties component names to their types and declares the fields a template may set, passing
 * the lessons on to RegisterLevelTutorials.
 */
#include "play/level/LevelScene.h"

#include "engine/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "play/level/AidController.h"
#include "play/level/AidTutorials.h"
#include "play/level/ExitOverrider.h"
#include "play/level/ImportantObjectController.h"
#include "play/level/LevelAlertController.h"
#include "play/level/LevelTutorials.h"
#include "play/horns/HornSpawnerController.h"

namespace morvessa {

using engine::Vec2;

// The default is created on the first call, so static initialisation order does not matter.
// Assigning through the returned reference swaps the launcher for later callers too.
LauncherBuilder& LevelSceneLauncher() {
    static LauncherBuilder builder = [](engine::Scene& scene, Vec2 position, engine::GameObject* hudCanvas) {
        return static_cast<ILevelHornQueue*>(HornSpawnerController::BuildLauncher(scene, position, hudCanvas));
    };
    return builder;
}

// Starts empty and is not deduplicated: code that pushes its part twice has it listed twice.
std::vector<LevelScenePart>& LevelSceneParts() {
    static std::vector<LevelScenePart> parts;
    return parts;
}

// Kept next to its registration, the only place the settings are read.
void ExitOverrider::DeclareFields(engine::FieldList<ExitOverrider>& fields) {
    fields.Add("condition", &ExitOverrider::condition, ParseExitCondition);
    fields.Add("action", &ExitOverrider::action, ParseExitAction);
}

void RegisterLevelSceneComponents(engine::ComponentRegistry& registry) {
    registry.Register<ExitOverrider>("ExitOverrider");
    registry.Register<ImportantObjectController>("ImportantObjectController");
    registry.Register<LevelAlertController>("LevelAlertController");
    registry.Register<Tutorial_1ControllerB>("Tutorial_1ControllerB", [](engine::FieldList<Tutorial_1ControllerB>& f) {
        f.Add("ball1", &Tutorial_1ControllerB::ball1);
        f.Add("ball2", &Tutorial_1ControllerB::ball2);
    });
    RegisterLevelTutorials(registry);
    registry.Register<FewHornsAidController>("FewHornsAidController", [](engine::FieldList<FewHornsAidController>& f) {
        // Zero is within the declared range here, while hornsToWait, threshold and
        // maxHornsReviewed below start at 1.
        f.Add("minHorns", &FewHornsAidController::minHorns).Min(0);
    });
    registry.Register<TurboAidController>("TurboAidController", [](engine::FieldList<TurboAidController>& f) {
        f.Add("hornsToWait", &TurboAidController::hornsToWait).Min(1);
    });
    registry.Register<HornsMissedAidController>("HornsMissedAidController",
                                                [](engine::FieldList<HornsMissedAidController>& f) {
                                                    f.Add("threshold", &HornsMissedAidController::threshold).Min(1);
                                                    f.Add("missPercent", &HornsMissedAidController::missPercent);
                                                    f.Add("maxHornsReviewed", &HornsMissedAidController::maxHornsReviewed).Min(1);
                                                });
}

}  // namespace morvessa
