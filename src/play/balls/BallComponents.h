#pragma once

namespace engine {
class ComponentRegistry;
}

namespace morvessa {

// Registers the balls, glows, emitters, registry and gift components for
// templates, next to the engine's own (RegisterEngineComponents).
void RegisterBallComponents(engine::ComponentRegistry& registry);

}  // namespace morvessa
