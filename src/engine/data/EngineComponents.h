#pragma once

namespace engine {

class ComponentRegistry;

// Registers the engine's own components under their class names
// ("CircleCollider2D", "SpriteRenderer", "RectTransform", ...) with their
// template settings. The game registers its components next to these.
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
