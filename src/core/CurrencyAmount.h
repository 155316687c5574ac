#pragma once

#include <cstdint>
#include <string>

#include "core/Enumerations.h"

namespace engine {
template <class T>
class FieldList;
}

namespace morvessa {

// One amount of one currency: a price, a reward, or a change of balance.
// In balance-change events the amount is negative for spending.
struct CurrencyAmount {
    std::int32_t amount = 0;
    CurrencyType currency = CurrencyType::GOLD;

    CurrencyAmount() = default;
    CurrencyAmount(std::int32_t amount, CurrencyType currency) : amount(amount), currency(currency) {}

    bool operator==(const CurrencyAmount&) const = default;

    // Template settings: {"amount": 100, "currency": "DIAMOND"}.
    static void DeclareFields(engine::FieldList<CurrencyAmount>& fields);

    // "CurrencyAmount[amount: 5; currency: GOLD]" — for logs only.
    std::string ToString() const;
};

}  // namespace morvessa
