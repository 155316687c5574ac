/*
 * Maps each consumable to the hability that unlocks it; a type without its own case falls under
 * STOP_TIME.
 */
#include "play/powers/ConsumableProvider.h"

namespace morvessa {

HabilityType ConsumableProvider::GetHability(ConsumableType consumable) {
    switch (consumable) {
        case ConsumableType::BOMB: return HabilityType::BOMB;
        case ConsumableType::RAINBOW: return HabilityType::RAINBOW_EXTRA;
        case ConsumableType::AIM: return HabilityType::AIM_EXTRA;
        default: return HabilityType::STOP_TIME;
    }
}

}  // namespace morvessa
