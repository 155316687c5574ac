/*
 * Writes the amount as text and registers its fields, the currency through a parser.
 */
#include "core/CurrencyAmount.h"

#include "engine/data/FieldList.h"

namespace morvessa {

std::string CurrencyAmount::ToString() const {
    // Unqualified, ToString would find this member, which hides the free function.
    return "CurrencyAmount[amount: " + std::to_string(amount) + "; currency: " +
           std::string(morvessa::ToString(currency)) + "]";
}

void CurrencyAmount::DeclareFields(engine::FieldList<CurrencyAmount>& fields) {
    fields.Add("amount", &CurrencyAmount::amount);
    fields.Add("currency", &CurrencyAmount::currency, ParseCurrencyType);
}

}  // namespace morvessa
