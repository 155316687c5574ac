#pragma once

#include "play/level/LevelScene.h"

namespace engine {
class Scene;
}

namespace morvessa {

class GameController;

// The "player1" scene: camera, event bus, ball registry, star score, the
// playfield background, the launcher, the HUD (score panel, timer, goal
// panel, exit dialog) and the level controller, which loads the level of
// GlobalState::levelID at its first frame.
void BuildLevelScene(engine::Scene& scene);
GameController* BuildLevelScene(engine::Scene& scene, const LevelSceneOptions& options);

}  // namespace morvessa
