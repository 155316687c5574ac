#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace morvessa {

class GameApp;

// Registers every scene the game has: "start" (loading), "main", "map" and
// "player1" (a level).
void RegisterScenes(GameApp& app);
// The names RegisterScenes registers.
std::vector<std::string> SceneNames();

// A scene builder that later code can replace (the level scene is registered
// by the level play code when it is linked in).
void SetLevelSceneBuilder(std::function<void(engine::Scene&)> builder);

}  // namespace morvessa
