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

}  // namespace morvessa
