/*
 * Sorts horn types by a fixed list: the four named cases are colored, and a type not listed counts
 * as uncolored.
 */
#include "core/HornTypeExtensions.h"

namespace morvessa {

bool HornTypeExtensions::IsColored(HornType hornType) {
    switch (hornType) {
        case HornType::NORMAL:
        case HornType::PHANTOM:
        case HornType::MULTIPLE:
        case HornType::BOMB:
            return true;
        default:
            return false;
    }
}

}  // namespace morvessa
