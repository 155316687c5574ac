#pragma once

#include <cstdint>
#include <string>

#include "core/Enumerations.h"

namespace engine {
template <class T>
class FieldList;
}

namespace morvessa {

// Gold and diamonds gathered during a level or granted as a prize. Holds no
// lives: operations given any other currency do nothing (Get reads 0).
class CurrencyPouch {
public:
    std::int32_t gold = 0;
    std::int32_t diamonds = 0;

    CurrencyPouch() = default;
    CurrencyPouch(std::int32_t gold, std::int32_t diamonds) : gold(gold), diamonds(diamonds) {}
    // Only the named currency is set.
    CurrencyPouch(std::int32_t amount, CurrencyType currency);

    void Add(CurrencyType currency, std::int32_t amount);
    void Add(const CurrencyPouch& pouch);
    void Set(CurrencyType currency, std::int32_t amount);
    std::int32_t Get(CurrencyType currency) const;
    // value = max(value, amount)
    void TopUp(CurrencyType currency, std::int32_t amount);
    void Empty();
    // Adds `pouch` into this one, then empties `pouch`.
    void Transfer(CurrencyPouch& pouch);
    // Each value times `factor` in float, rounded up (1.5 x 5 gold gives 8).
    CurrencyPouch& Multiply(float factor);
    CurrencyPouch Clone() const { return *this; }
    bool IsEmpty() const { return gold == 0 && diamonds == 0; }

    // "CurrencyPouch[gold: 5; diamonds: 1];"
    std::string ToString() const;

    bool operator==(const CurrencyPouch&) const = default;

    // Template settings: {"gold": 10, "diamonds": 1}.
    static void DeclareFields(engine::FieldList<CurrencyPouch>& fields);
};

}  // namespace morvessa
