#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Installed.h"
#include "core/Enumerations.h"
#include "core/CurrencyAmount.h"

namespace morvessa {

// One of the hero's upgradable abilities and the level the player owns it at.
// Created only by HabilityProvider from its fixed catalogue; the inventory
// keeps the player's list.
class TalvenHability {
public:
    HabilityType type;
    HabilitySubtype subtype;
    std::string id;  // catalogue id; also the base of the localized name
    std::int32_t level = 0;  // 0 = not obtained
    std::int32_t maxLevel;
    std::int32_t initialPrice;  // price of level 1
    std::int32_t levelPrice;    // base price of the following levels
    CurrencyType initialCurrency;
    CurrencyType levelCurrency;
    float levelPriceMultiplier;
    bool availableInStoryMode;

    TalvenHability(HabilityType type, std::string id, HabilitySubtype subtype, std::int32_t maxLevel,
                   std::int32_t initialPrice, CurrencyType initialCurrency, std::int32_t levelPrice,
                   float levelPriceMultiplier, CurrencyType levelCurrency, bool availableInStoryMode);

    HabilityType GetType() const { return type; }
    const std::string& GetId() const { return id; }
    HabilitySubtype GetSubtype() const { return subtype; }
    std::int32_t GetLevel() const { return level; }
    std::int32_t GetMaxLevel() const { return maxLevel; }
    bool IsAvailableInStoryMode() const { return availableInStoryMode; }

    // Localization key "hability_" + id in lower case (GHOST_HORN's id is
    // "GHOST", so its key is "hability_ghost").
    std::string GetNameKey() const;
    // The localized name from the player's texts (the key itself while the
    // texts have none for it).
    std::string GetName() const;

    // Price of the next level. Computed in float on purpose: the shop has
    // always charged 1801 (not 1800) for the fifth consumable level, and
    // players' balances were planned around these exact numbers.
    CurrencyAmount GetPrice() const;

    bool IsObtained() const { return level > 0; }
    bool IsMaxLevel() const { return level == maxLevel; }
    bool CanLevelUp() const { return level < maxLevel; }

    // Restores a saved level, capped at maxLevel. Not a level-up: no analytics.
    void LevelUp(std::int32_t savedLevel);
    // One level more. At the maximum the level stays put (logged); analytics
    // hears about the attempt either way.
    void LevelUp();
    // First level only; an obtained hability keeps its level.
    void ObtainIt();

    // "TalvenHability[id: AIM, type: AIM, maxLevel: 3, level: 0]"
    std::string ToString() const;

    // Kept by the game's services.
    struct State {
        std::function<std::string(const std::string& key)> localize;
        std::function<void(const TalvenHability&)> reportLevelUp;
    };
    static State& state() { return engine::Installed<State>::Get(); }
    // Replaces the player's texts as the source of names when set.
    static std::function<std::string(const std::string& key)>& localize() { return state().localize; }
    // Installed at start-up by the analytics service, which lives above this layer.
    static std::function<void(const TalvenHability&)>& reportLevelUp() { return state().reportLevelUp; }
};

}  // namespace morvessa
