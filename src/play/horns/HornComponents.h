#pragma once

namespace engine {
class ComponentRegistry;
class PhysicsLayers;
}

namespace morvessa {

// Registers the horns, needle, trails, shot input, aim line and hero
// components for templates.
void RegisterHornComponents(engine::ComponentRegistry& registry);

// Plugs the horns into the launcher's factory and the level's horn reports:
// the horn object is made from our templates ("Prefabs/Horn", "Prefabs/HornBlack",
// ...), set up with its settings, and OnHornUnlocked reaches the queue. Call
// once at start-up (safe to call again).
void InstallHornHooks();

// Horn bodies only meet the scenery: flying through balls is the needle's
// business. Applied to a world's table after the game's layers are defined
// (each horn applies it to its world when it wakes).
void ConfigureHornLayers(engine::PhysicsLayers& layers);

}  // namespace morvessa
