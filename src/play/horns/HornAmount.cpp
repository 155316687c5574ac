/*
 * Formats a horn type and its amount as one line.
 */
#include "play/horns/HornAmount.h"

namespace morvessa {

std::string HornAmount::ToString() const {
    return "HornAmount(hotnType: " + morvessa::ToString(hornType_) + ", amount: " + std::to_string(amount_) + ")";
}

}  // namespace morvessa
