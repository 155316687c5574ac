#pragma once

namespace engine {
class ComponentRegistry;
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
// business. Applied after the game's layers are defined (horns also apply it
// themselves when they find it missing).
void ConfigureHornLayers();

}  // namespace morvessa
