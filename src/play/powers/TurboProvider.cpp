/*
 * Maps a hability to its turbo with a switch whose default catches every value not named.
 */
#include "play/powers/TurboProvider.h"

namespace morvessa {

TurboType TurboProvider::GetTurbo(HabilityType hability) {
    switch (hability) {
        case HabilityType::LIGHTNING: return TurboType::LIGHTNING;
        case HabilityType::LASER: return TurboType::LASER;
        default: return TurboType::DEBACLE;
    }
}

}  // namespace morvessa
