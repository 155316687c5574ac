#pragma once

// What a player owns on reaching each level: the currency of a new record
// plus what every earlier level paid (won at the first try, the prize panel
// collected, the day's missions claimed), spent in the shop as a thrifty
// player would. It depends on nothing a play does, so every level can be
// played at once by its own process.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/CurrencyPouch.h"
#include "core/Enumerations.h"

namespace morvessa {

// One of the shop's offers of diamonds for gold.
struct GoldExchange {
    std::int32_t gold = 0;
    std::int32_t diamonds = 0;
};

struct EconomyLevel {
    std::int32_t id = 0;
    CurrencyPouch reward;  // the template's rewardPouch
    std::int32_t maxHorns = 0;  // the template's horn allowance (the report shows it)
};

struct EconomyInputs {
    CurrencyPouch start;               // a new record's balances
    std::vector<EconomyLevel> levels;  // in the order a player meets them
    // The endless trials: they pay nothing and are played with what a
    // player owns past the last story level.
    std::vector<EconomyLevel> trials;
    std::vector<GoldExchange> exchanges;
    // A player's sitting: the day's missions are claimed after this many
    // levels, then a new day brings the next three.
    int levelsPerDay = 5;
};

// The player on arriving at one level, after the shopping.
struct EconomyStep {
    std::int32_t id = 0;
    CurrencyPouch balance;  // left over after the shopping
    std::map<HabilityType, std::int32_t> habilities;  // obtained ones only (level > 0)
    bool operator==(const EconomyStep&) const = default;
};

// One step per level of `inputs.levels`, in that order, and one more (id 0)
// for a player past the last of them.
std::vector<EconomyStep> SimulateEconomy(const EconomyInputs& inputs);

// The cheapest way to get at least some diamonds out of the exchanges: the
// gold it takes (-1 when they offer none) and the diamonds it brings.
struct ExchangePlan {
    std::int64_t gold = -1;
    std::int64_t diamonds = 0;
};
ExchangePlan PlanExchanges(const std::vector<GoldExchange>& exchanges, std::int32_t diamonds);

// The game's own numbers: a new record's balances, each story level's reward
// from its template under `assetDir` (catalog order), and the shop's gold
// exchanges as its panel builds them. Builds a headless GameApp of its own,
// so none may be alive.
EconomyInputs GameEconomyInputs(const std::string& assetDir);

}  // namespace morvessa
