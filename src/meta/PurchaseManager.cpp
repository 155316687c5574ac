/*
 * Turns store outcomes into inventory changes or messages. A success pays the product's payout
 * lines, records the purchase and saves; a failure is logged, mapped to a text key and shown
 * through the installed toast. The infinite lives sink and the toast live in State, so they can be
 * replaced.
 */
#include "meta/PurchaseManager.h"

#include "core/GlobalState.h"
#include "meta/InventoryModel.h"
#include "meta/LifeManager.h"
#include "persistence/SaveManager.h"
#include "content/LocalizationManager.h"
#include "core/LogUtil.h"

namespace morvessa {

// The keys must equal the store's product ids; a product not listed here gets an empty sprite.
const std::map<std::string, std::string> PurchaseManager::productSprites{
    {"mv_gold_xs", "gold_xs"},          {"mv_gold_s", "gold_s"},
    {"mv_gold_m", "gold_m"},            {"mv_gold_l", "gold_l"},
    {"mv_gold_xl", "gold_xl"},          {"mv_gold_xxl", "gold_xxl"},
    {"mv_beginner_pack", "pack1"},      {"mv_apprentice_pack", "pack1"},
    {"mv_advanced_pack", "pack2"},      {"mv_expert_pack", "pack3"},
};

bool PurchaseManager::AddToInventory(const PurchasePayout& payout) {
    // An installed sink takes precedence; otherwise a lambda forwards the minutes to LifeManager.
    const PurchasePayout::InfiniteLivesSink lives =
        setInfiniteLives() ? setInfiniteLives()
                         : PurchasePayout::InfiniteLivesSink([](std::chrono::minutes m) { LifeManager::SetInfiniteLives(m); });
    const bool known = payout.Apply(lives);
    if (!known) LogUtil::Log("PurchaseManager: ignored payout " + payout.ToString());
    return known;
}

void PurchaseManager::StorePurchaseSucceed(const StoreProduct& product) {
    // The result is ignored on purpose of the loop: an unknown subtype is logged and the remaining
    // lines are still paid.
    for (const ProductPayoutLine& line : product.payouts)
        AddToInventory(PurchasePayout::FromQuantity(line.subtype, line.quantity));
    if (product.id == GlobalState::beginnerPackId) InventoryModel::BeginnersPackBought();
    InventoryModel::IncreaseNumPurchases();
    // Comes after the payouts, the beginner pack mark and the purchase count, so one save holds
    // them together.
    SaveManager::WriteInventory();
    SaveManager::Save();
}

std::string PurchaseManager::FailureMessageKey(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PRODUCT_UNAVAILABLE: return "product_not_available";
        // An empty key means that no message is shown.
        case PurchaseFailureReason::USER_CANCELLED: return "";
        case PurchaseFailureReason::PAYMENT_DECLINED: return "payment_declined";
        case PurchaseFailureReason::OTHER: return "something_wrong";
    }
    // Covers a value that matches no enumerator.
    return "something_wrong";
}

std::string PurchaseManager::StorePurchaseFailure(const StoreProduct& product, PurchaseFailureReason reason) {
    LogUtil::Log("Purchase of " + product.id + " failed: " + ToString(reason));
    const std::string key = FailureMessageKey(reason);
    if (key.empty()) return key;
    const std::string text = LocalizationManager::GetLocalizedValue(key);
    // The key is returned even when no toast is installed, so the result does not prove that a
    // message appeared.
    if (const auto& show = showToast()) show(text, kToastSeconds);
    return key;
}

engine::SpriteRef PurchaseManager::GetPurchaseSprite(const std::string& productId) {
    auto it = productSprites.find(productId);
    if (it == productSprites.end()) return {};
    return engine::SpriteSheets::Get(kShopIconsSheet, it->second);
}

}  // namespace morvessa
