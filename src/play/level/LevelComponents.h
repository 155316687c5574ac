#pragma once

namespace engine {
class ComponentRegistry;
}

namespace morvessa {

// Registers the level-play components that templates may name: "Level",
// "TimerController" and "StarScoreManager". The HUD's own pieces are
// registered by the screens (RegisterHudComponents).
void RegisterLevelComponents(engine::ComponentRegistry& registry);

}  // namespace morvessa

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"

namespace morvessa {

// The level scene's one instance of T, looked up in the running engine's
// scenes on first use and cached in `slot` (the component clears the slot in
// its OnDestroy). Null when the scene has none.
template <class T>
T* FindLevelComponent(T*& slot) {
    if (slot) return slot;
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return nullptr;
    slot = engine->scenes().activeScene().FindObjectOfType<T>(true);
    return slot;
}

}  // namespace morvessa
