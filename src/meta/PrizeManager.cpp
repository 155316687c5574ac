/*
 * Works out what a level pays and moves it to the inventory. Elements gather in the level's pouch
 * during play; at the end that pouch and the one from RewardPouch go to PayCollect or PayWithAd,
 * which add both and save once.
 */
#include "meta/PrizeManager.h"

#include <cmath>

#include "core/GlobalState.h"
#include "meta/InventoryModel.h"
#include "persistence/SaveManager.h"

namespace morvessa {

std::int32_t PrizeManager::CollectedElementValue(CurrencyType currency, float experienceMultiplier) {
    std::int32_t base = 0;
    if (currency == CurrencyType::GOLD) base = GlobalState::battleGoldPrizeBase;
    else if (currency == CurrencyType::DIAMOND) base = GlobalState::battleDiamondsPrizeBase;
    else return 0;
    const float value = experienceMultiplier * static_cast<float>(base);
    // Rounds up, so a fraction still pays a whole unit: base 5 with multiplier 1.1 gives 5.5,
    // which pays 6.
    return static_cast<std::int32_t>(std::ceil(value));
}

std::int32_t PrizeManager::CollectElement(CurrencyType currency, float experienceMultiplier) {
    const std::int32_t value = CollectedElementValue(currency, experienceMultiplier);
    AccumulateCurrency(currency, value);
    return value;
}

CurrencyPouch PrizeManager::RewardPouch(const CurrencyPouch& levelReward, float experienceMultiplier,
                                        bool wasAlreadyComplete) {
    if (wasAlreadyComplete) return CurrencyPouch();
    // Multiply changes the pouch it is called on, so the level's own reward is copied first.
    CurrencyPouch reward = levelReward.Clone();
    reward.Multiply(experienceMultiplier);
    return reward;
}

// The minimum level itself qualifies.
bool PrizeManager::CanDuplicate(std::int32_t levelID) { return levelID >= GlobalState::minLevelForDuplicate; }

void PrizeManager::AddToInventory(const CurrencyPouch& pouch) {
    if (pouch.gold != 0) InventoryModel::AddGold(pouch.gold);
    if (pouch.diamonds != 0) InventoryModel::AddDiamonds(pouch.diamonds);
}

void PrizeManager::PayCollect(const CurrencyPouch& collected, const CurrencyPouch& rewardPouch) {
    AddToInventory(collected);
    AddToInventory(rewardPouch);
    // Written after both pouches are added, so one save covers the whole payment.
    SaveManager::WriteInventory();
    SaveManager::Save();
}

void PrizeManager::PayWithAd(const CurrencyPouch& collected, const CurrencyPouch& rewardPouch) {
    const float factor = static_cast<float>(GlobalState::adMultiplier);
    // Scaling works on clones, leaving the caller's pouches at their original amounts.
    AddToInventory(collected.Clone().Multiply(factor));
    AddToInventory(rewardPouch.Clone().Multiply(factor));
    SaveManager::WriteInventory();
    SaveManager::Save();
}

}  // namespace morvessa
