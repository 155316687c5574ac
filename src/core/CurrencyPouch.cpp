/*
 * Does the arithmetic on a pair of gold and diamond balances. Adding, transferring and scaling
 * stop at the 32-bit limits, while Set stores what it is given. Calls that take a currency touch
 * one balance; a value that is neither GOLD nor DIAMOND changes nothing and reads as 0.
 */
#include "core/CurrencyPouch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/data/FieldList.h"

namespace morvessa {

namespace {

// Balances saturate instead of wrapping: a wrapped pouch would pay a huge
// negative prize.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    // Widened before the sum, since signed 32-bit overflow is undefined and the clamp would come
    // too late.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t CeilProduct(std::int32_t value, float factor) {
    // Rounds toward positive infinity: 5 times 1.5 is 7.5 and gives 8, while -5 gives -7.
    const float product = std::ceil(static_cast<float>(value) * factor);
    // NaN and out-of-range values must be caught before the cast, which is undefined for them. NaN
    // would fail both limit tests, so it needs its own.
    if (std::isnan(product)) return 0;
    constexpr float kMax = 2147483520.0f;  // largest float below 2^31
    if (product >= kMax) return std::numeric_limits<std::int32_t>::max();
    if (product <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(product);
}

}  // namespace

CurrencyPouch::CurrencyPouch(std::int32_t amount, CurrencyType currency) { Set(currency, amount); }

void CurrencyPouch::Add(CurrencyType currency, std::int32_t amount) {
    if (currency == CurrencyType::GOLD) gold = SaturatingAdd(gold, amount);
    else if (currency == CurrencyType::DIAMOND) diamonds = SaturatingAdd(diamonds, amount);
}

void CurrencyPouch::Add(const CurrencyPouch& pouch) {
    gold = SaturatingAdd(gold, pouch.gold);
    diamonds = SaturatingAdd(diamonds, pouch.diamonds);
}

void CurrencyPouch::Set(CurrencyType currency, std::int32_t amount) {
    if (currency == CurrencyType::GOLD) gold = amount;
    else if (currency == CurrencyType::DIAMOND) diamonds = amount;
}

std::int32_t CurrencyPouch::Get(CurrencyType currency) const {
    if (currency == CurrencyType::GOLD) return gold;
    if (currency == CurrencyType::DIAMOND) return diamonds;
    return 0;
}

void CurrencyPouch::TopUp(CurrencyType currency, std::int32_t amount) {
    // Raises the balance to the amount and does not add: topping up to 50 turns 30 into 50 and
    // leaves 80 alone.
    if (currency == CurrencyType::GOLD) gold = std::max(gold, amount);
    else if (currency == CurrencyType::DIAMOND) diamonds = std::max(diamonds, amount);
}

void CurrencyPouch::Empty() {
    gold = 0;
    diamonds = 0;
}

void CurrencyPouch::Transfer(CurrencyPouch& pouch) {
    if (&pouch == this) return;  // moving a pouch into itself must not empty it
    Add(pouch);
    pouch.Empty();
}

CurrencyPouch& CurrencyPouch::Multiply(float factor) {
    gold = CeilProduct(gold, factor);
    diamonds = CeilProduct(diamonds, factor);
    return *this;
}

void CurrencyPouch::DeclareFields(engine::FieldList<CurrencyPouch>& fields) {
    fields.Add("gold", &CurrencyPouch::gold);
    fields.Add("diamonds", &CurrencyPouch::diamonds);
}

std::string CurrencyPouch::ToString() const {
    return fmt::format("CurrencyPouch[gold: {0}; diamonds: {1}];", gold, diamonds);
}

}  // namespace morvessa
