#pragma once

#include <functional>

namespace engine {
class Engine;
}

namespace morvessa {

// What the turbo bar and the consumable panel ask of the running level.
struct PowerHooks {
    // Whether the level is being played now; unset, the level controller is
    // asked (GameController::IsGameRunning). Test scenes without a level set it.
    static inline std::function<bool()> isGameRunning;
    // Analytics: one consumable used (its name, "BOMB"...). Unset: not reported.
    static inline std::function<void(const char* consumable)> consumableItemUsed;

    static bool GameRunning(engine::Engine& engine);
};

}  // namespace morvessa
