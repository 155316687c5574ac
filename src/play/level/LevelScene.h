#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class ComponentRegistry;
class GameObject;
class Scene;
}  // namespace engine

namespace morvessa {

class GameController;
class IGameOverPanel;
class ILevelHornQueue;
class ILevelInput;

// How one level scene is put together. The defaults are the game's own
// scene; test scenes swap pieces out.
struct LevelSceneOptions {
    // Template to load instead of the catalog's entry for GlobalState::levelID.
    std::string levelTemplate;
    // Build the launcher with its horn queue (off: `hornQueue` is used).
    bool buildLauncher = true;
    ILevelHornQueue* hornQueue = nullptr;
    ILevelInput* input = nullptr;
    IGameOverPanel* gameOverPanel = nullptr;
};

// Builds the launcher with its horn queue at `position` (world), its counter
// on `hudCanvas`. The horn queue's code installs it (the scene has no horn
// queue without it).
using LauncherBuilder =
    std::function<ILevelHornQueue*(engine::Scene& scene, engine::Vec2 position, engine::GameObject* hudCanvas)>;
LauncherBuilder& LevelSceneLauncher();

// More parts of the level scene (shot input, the hero at the launcher...),
// added by the code that owns them. Each runs once the controller exists and
// may fill its settings (e.g. `clickDetector`).
using LevelScenePart = std::function<void(engine::Scene& scene, GameController& controller)>;
std::vector<LevelScenePart>& LevelSceneParts();

// Template components of level play that live outside the catalog's data
// (the exit override of a level template).
void RegisterLevelSceneComponents(engine::ComponentRegistry& registry);

}  // namespace morvessa
