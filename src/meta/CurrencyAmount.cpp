/*
 * Formats an amount with its currency; the qualified call reaches the free ToString, which the
 * member of that name hides.
 */
#include "meta/CurrencyAmount.h"

namespace morvessa {

std::string CurrencyAmount::ToString() const {
    return "CurrencyAmount[amount: " + std::to_string(amount) + "; currency: " +
           std::string(morvessa::ToString(currency)) + "]";
}

}  // namespace morvessa
