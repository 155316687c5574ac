#pragma once

#include <vector>

#include "core/Enumerations.h"

namespace morvessa {

// The level's consumable buttons as the level controller sees them.
class IConsumablePanel {
public:
    virtual ~IConsumablePanel() = default;

    // Highlights the consumables the level suggests.
    virtual void SetRecommendedConsumables(const std::vector<ConsumableType>& types) = 0;
};

}  // namespace morvessa
