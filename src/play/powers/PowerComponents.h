#pragma once

#include <optional>

#include "engine/Component.h"
#include "core/Enumerations.h"

namespace engine {
class ComponentRegistry;
}

namespace morvessa {

// Placed in a level: the level gives `consumable` without limit (its button
// shows the infinite sign and a use takes nothing from the stock).
class InfiniteConsumableGrant : public engine::Component {
public:
    ConsumableType consumable = ConsumableType::BOMB;

    void Start() override;
};

// The template components of turbos and consumables.
void RegisterPowerComponents(engine::ComponentRegistry& registry);

}  // namespace morvessa
