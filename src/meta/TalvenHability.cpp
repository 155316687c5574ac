/*
 * Tracks one ability's level and derives from it the price of the next level and the localized
 * name. Both ways of gaining a level in play, ObtainIt and LevelUp(), end in the reporting hook,
 * while LevelUp(savedLevel) only restores a value.
 */
#include "meta/TalvenHability.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "content/LocalizationManager.h"
#include "core/LogUtil.h"

namespace morvessa {

TalvenHability::TalvenHability(HabilityType type, std::string id, HabilitySubtype subtype,
                               std::int32_t maxLevel, std::int32_t initialPrice,
                               CurrencyType initialCurrency, std::int32_t levelPrice,
                               float levelPriceMultiplier, CurrencyType levelCurrency,
                               bool availableInStoryMode)
    : type(type),
      subtype(subtype),
      id(std::move(id)),
      maxLevel(maxLevel),
      initialPrice(initialPrice),
      levelPrice(levelPrice),
      initialCurrency(initialCurrency),
      levelCurrency(levelCurrency),
      levelPriceMultiplier(levelPriceMultiplier),
      availableInStoryMode(availableInStoryMode) {}

std::string TalvenHability::GetNameKey() const {
    std::string key = "hability_";
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char c : id) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::string TalvenHability::GetName() const {
    const std::string key = GetNameKey();
    if (const auto& text = localize()) return text(key);
    // The player's texts; a key without a text reads as the key itself.
    return LocalizationManager::GetLocalizedValue(key);
}

CurrencyAmount TalvenHability::GetPrice() const {
    if (level <= 0) return {initialPrice, initialCurrency};
    if (level == 1) return {levelPrice, levelCurrency};
    // Keep every step in float: (multiplier * (n - 1)) * levelPrice.
    const float factor = levelPriceMultiplier * static_cast<float>(level - 1);
    // The rounding goes up, so a float product a hair above 1800 costs 1801; regrouping the
    // factors or using double can change prices. At level 3 with multiplier 1.5 and levelPrice
    // 200, factor is 3 and the price 600.
    const float price = std::ceil(factor * static_cast<float>(levelPrice));
    // Casting a float of 2^31 or more to int32 is undefined, so prices from this bound up become
    // the int32 maximum.
    constexpr float kMax = 2147483520.0f;  // largest float below 2^31
    const std::int32_t amount =
        price >= kMax ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(price);
    return {amount, levelCurrency};
}

void TalvenHability::LevelUp(std::int32_t savedLevel) {
    // A negative saved level becomes 0. The clamp requires maxLevel to be at least 0.
    level = std::clamp(savedLevel, 0, maxLevel);
}

void TalvenHability::LevelUp() {
    if (level >= maxLevel) {
        LogUtil::Error("Cannot level up more");
        level = maxLevel;
    } else {
        ++level;
    }
    // Called after the change, so the hook sees the new level.
    if (const auto& report = reportLevelUp()) report(*this);
}

void TalvenHability::ObtainIt() {
    if (level != 0) {
        LogUtil::Log("Already obtained");
        return;
    }
    LevelUp();
}

std::string TalvenHability::ToString() const {
    return fmt::format("TalvenHability[id: {0}, type: {1}, maxLevel: {2}, level: {3}]", id,
                       morvessa::ToString(type), maxLevel, level);
}

}  // namespace morvessa
