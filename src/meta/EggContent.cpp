/*
 * Maps an item's type to what it grants and to the sprite that shows it. Currencies and
 * consumables go to InventoryModel with amount as a count, while infinite lives read amount as
 * minutes. A new EggContentType needs a case in both switches.
 */
#include "meta/EggContent.h"

#include <fmt/format.h>

#include "meta/InventoryModel.h"
#include "meta/LifeManager.h"
#include "content/SpriteProvider.h"

namespace morvessa {

void EggContent::GiveContent() const {
    switch (type) {
        case EggContentType::GOLD: InventoryModel::Add({amount, CurrencyType::GOLD}); break;
        case EggContentType::DIAMONDS: InventoryModel::Add({amount, CurrencyType::DIAMOND}); break;
        case EggContentType::CONSUMABLE_BOMB: InventoryModel::AddConsumable(ConsumableType::BOMB, amount); break;
        case EggContentType::CONSUMABLE_RAINBOW: InventoryModel::AddConsumable(ConsumableType::RAINBOW, amount); break;
        case EggContentType::CONSUMABLE_CLOCK: InventoryModel::AddConsumable(ConsumableType::STOP_TIME, amount); break;
        case EggContentType::CONSUMABLE_AIM: InventoryModel::AddConsumable(ConsumableType::AIM, amount); break;
        case EggContentType::INFINITE_LIVES:
            // An empty std::function tests false, so LifeManager is the fallback when no hook is
            // set. An amount of 30 becomes 30 minutes on either path.
            if (const auto& grant = setInfiniteLives()) grant(std::chrono::minutes(amount));
            else LifeManager::SetInfiniteLives(std::chrono::minutes(amount));
            break;
    }
}

engine::SpriteRef EggContent::GetSprite() const {
    switch (type) {
        case EggContentType::GOLD: return SpriteProvider::GetCurrencySprite(CurrencyType::GOLD);
        case EggContentType::DIAMONDS: return SpriteProvider::GetCurrencySprite(CurrencyType::DIAMOND);
        case EggContentType::CONSUMABLE_BOMB: return SpriteProvider::GetConsumableSprite(ConsumableType::BOMB);
        case EggContentType::CONSUMABLE_RAINBOW: return SpriteProvider::GetConsumableSprite(ConsumableType::RAINBOW);
        case EggContentType::CONSUMABLE_CLOCK: return SpriteProvider::GetConsumableSprite(ConsumableType::STOP_TIME);
        case EggContentType::CONSUMABLE_AIM: return SpriteProvider::GetConsumableSprite(ConsumableType::AIM);
        case EggContentType::INFINITE_LIVES: return SpriteProvider::GetInfiniteLivesSprite();
    }
    // A type without a case above ends here with a default SpriteRef; GiveContent likewise grants
    // nothing for it.
    return {};
}

std::string EggContent::ToString() const {
    return fmt::format("[type: {0}, amount: {1}]", morvessa::ToString(type), amount);
}

}  // namespace morvessa
