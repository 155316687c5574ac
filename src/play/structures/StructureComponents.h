#pragma once

namespace engine {
class ComponentRegistry;
}

namespace morvessa {

// The moving structures and edge zones level templates may name, with
// their settings.
void RegisterStructureComponents(engine::ComponentRegistry& registry);

}  // namespace morvessa
