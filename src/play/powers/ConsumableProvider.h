#pragma once

#include "core/Enumerations.h"

namespace morvessa {

// Which hability unlocks a consumable.
class ConsumableProvider {
public:
    ConsumableProvider() = delete;

    // BOMB -> BOMB, RAINBOW -> RAINBOW_EXTRA, AIM -> AIM_EXTRA, anything else STOP_TIME.
    static HabilityType GetHability(ConsumableType consumable);
};

}  // namespace morvessa
