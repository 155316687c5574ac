#include "play/level/LevelScene.h"

#include "engine/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "play/level/ExitOverrider.h"
#include "play/horns/HornSpawnerController.h"

namespace morvessa {

using engine::Vec2;

LauncherBuilder& LevelSceneLauncher() {
    static LauncherBuilder builder = [](engine::Scene& scene, Vec2 position, engine::GameObject* hudCanvas) {
        return static_cast<ILevelHornQueue*>(HornSpawnerController::BuildLauncher(scene, position, hudCanvas));
    };
    return builder;
}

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
}

}  // namespace morvessa
