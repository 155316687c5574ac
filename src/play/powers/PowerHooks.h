#pragma once

#include <functional>

#include "engine/Installed.h"

namespace engine {
class Engine;
}

namespace morvessa {

// What the turbo bar and the consumable panel ask of the running level.
struct PowerHooks {
    // Kept by whoever runs the level (the app's hook states, a test's own).
    struct State {
        std::function<bool()> isGameRunning;
        std::function<void(const char* consumable)> consumableItemUsed;
    };
    static State& state() { return engine::Installed<State>::Get(); }

    // Whether the level is being played now; unset, the level controller is
    // asked (GameController::IsGameRunning). Test scenes without a level set it.
    static std::function<bool()>& isGameRunning() { return state().isGameRunning; }
    // Analytics: one consumable used (its name, "BOMB"...). Unset: not reported.
    static std::function<void(const char* consumable)>& consumableItemUsed() { return state().consumableItemUsed; }

    static bool GameRunning(engine::Engine& engine);
};

}  // namespace morvessa
