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

// The one instance of T in the level scene of `engine`, looked up in its
// active scene on first use and cached in `slot` (the component clears the
// slot in its OnDestroy); a slot holding another engine's instance is looked
// up again. Null when the scene has none.
template <class T>
T* FindLevelComponent(engine::Engine& engine, T*& slot) {
    if (slot && &slot->engine() == &engine) return slot;
    slot = engine.scenes().activeScene().FindObjectOfType<T>(true);
    return slot;
}

}  // namespace morvessa
