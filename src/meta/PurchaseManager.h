#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "engine/Installed.h"
#include "engine/render/SpriteSheets.h"
#include "meta/ProductCatalog.h"
#include "meta/PurchasePayout.h"
#include "meta/StoreService.h"

namespace morvessa {

// What a completed store purchase pays, and what a failed one tells the player.
class PurchaseManager {
public:
    PurchaseManager() = delete;

    // Product id -> picture in "UI/shop_icons".
    static const std::map<std::string, std::string> productSprites;
    static constexpr const char* kShopIconsSheet = "UI/shop_icons";

    // Kept by the game's services.
    struct State {
        PurchasePayout::InfiniteLivesSink setInfiniteLives;
        std::function<void(const std::string& text, float seconds)> showToast;
    };
    static State& state() { return engine::Installed<State>::Get(); }
    // Where infinite lives go; unset means LifeManager::SetInfiniteLives.
    static PurchasePayout::InfiniteLivesSink& setInfiniteLives() { return state().setInfiniteLives; }
    // Shows a short message (the toast); unset: logged only.
    static std::function<void(const std::string& text, float seconds)>& showToast() { return state().showToast; }
    static constexpr float kToastSeconds = 2.f;

    // Pays every payout line in catalog order (quantities truncated), marks
    // the beginner pack bought when it is that product, counts the purchase,
    // then WriteInventory and Save.
    static void StorePurchaseSucceed(const StoreProduct& product);
    // Shows the failure's message: "product_not_available", nothing for a
    // cancelled purchase, "payment_declined", else "something_wrong".
    // Returns the key shown ("" when none).
    static std::string StorePurchaseFailure(const StoreProduct& product, PurchaseFailureReason reason);
    static std::string FailureMessageKey(PurchaseFailureReason reason);
    // One payout line into the inventory (no save); false for an unknown subtype.
    static bool AddToInventory(const PurchasePayout& payout);
    static engine::SpriteRef GetPurchaseSprite(const std::string& productId);
};

}  // namespace morvessa
