#pragma once

#include <cstdint>

#include "core/Enumerations.h"
#include "core/CurrencyPouch.h"

namespace morvessa {

// The gold and diamonds collected during one level, and the rules by which a
// level pays at its end. One per level.
class PrizeManager {
public:
    CurrencyPouch pouch;

    void AccumulateCurrency(CurrencyType currency, std::int32_t amount) { pouch.Add(currency, amount); }
    const CurrencyPouch& GetPouch() const { return pouch; }
    CurrencyPouch& GetPouch() { return pouch; }
    std::int32_t GetAmount(CurrencyType currency) const { return pouch.Get(currency); }

    // One currency element collected in play: ceil(E x base), base 5 for
    // gold and 1 for diamonds, E the habilities' experience multiplier.
    // 0 for any other currency.
    static std::int32_t CollectedElementValue(CurrencyType currency, float experienceMultiplier);
    // Collects one element into the pouch; returns what it added.
    std::int32_t CollectElement(CurrencyType currency, float experienceMultiplier);

    // The level's reward multiplied by E (rounded up); an empty pouch when the
    // level was already complete before this play.
    static CurrencyPouch RewardPouch(const CurrencyPouch& levelReward, float experienceMultiplier,
                                     bool wasAlreadyComplete);
    // Whether the prize panel offers doubling by ad for this level.
    static bool CanDuplicate(std::int32_t levelID);

    // Collect: the collected pouch and the reward pouch into the inventory,
    // then WriteInventory and Save. Watched an ad: the same, each times
    // adMultiplier. `rewardPouch` is the one RewardPouch gave (empty for a
    // replay), so a replay pays only what was collected.
    static void PayCollect(const CurrencyPouch& collected, const CurrencyPouch& rewardPouch);
    static void PayWithAd(const CurrencyPouch& collected, const CurrencyPouch& rewardPouch);
    // Adds a pouch to the inventory (no save).
    static void AddToInventory(const CurrencyPouch& pouch);
};

}  // namespace morvessa
