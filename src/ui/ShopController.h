#pragma once

// The shop, a fading view of the main screen (and, when gold runs short, of
// the level's game-over panel): gold-for-diamonds offers, the store's gold
// and packs, and the day's missions, in one scrolling column.

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "meta/ProductCatalog.h"
#include "meta/PurchasePayout.h"
#include "meta/StoreService.h"
#include "ui/ViewContext.h"

namespace engine {
class GameObject;
class UIButton;
class UIImage;
class UIScrollView;
class UIText;
}  // namespace engine

namespace morvessa {

class ShopController : public ViewContextFaderController {
public:
    static constexpr const char* CTX_SHOP_OPENED = "shop_opened";
    static constexpr const char* CTX_LIVE_REFILL = "life_refill";
    static constexpr const char* CTX_AD_PANEL = "ad_panel";
    static constexpr const char* CTX_GAME_CONTINUE = "game_continue";
    enum class Section { MISSIONS = 0, DIAMONDS = 1, GOLD = 2 };

    engine::UIScrollView* scrollRect = nullptr;
    engine::GameObject* goldSection = nullptr;
    engine::GameObject* goldSectionError = nullptr;
    engine::UIButton* closeButton = nullptr;
    bool productsAvailable = false;
    float timeout = 2.f;

    static inline engine::Event<> OnDidClose;
    static inline engine::Event<> OnDidPurchase;

    // Builds the view (hidden) under `parent`.
    static ShopController* Build(engine::GameObject& parent);

    // Unity's scroll share: 1 at the top (diamonds), 0 at the bottom (missions).
    static float SectionShare(Section section);
    void ScrollTo(Section section);
    void RefreshProducts();
    void OnStoreInitiated();
    void RetryPurchaseInit();
    void Hide() override;
    void AddCloseAction(std::function<void()> action);
    // The close button and Esc: `onClose` when set (the main screen goes
    // back through its views), else Hide.
    std::function<void()> onClose;
    void Close();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnStorePurchaseSucceed(const StoreProduct& product);
    void OnStorePurchaseFailure(const StoreProduct& product, PurchaseFailureReason reason);
    StoreService* store_ = nullptr;
    std::vector<std::function<void()>> closeActions_;
};

// One payout line of a product card: picture and amount.
class SubProductController : public engine::Component {
public:
    engine::UIImage* image = nullptr;
    engine::UIText* text = nullptr;
    PurchasePayout payoutData;

    static std::string AmountText(const PurchasePayout& payout);
    void SetUp(const PurchasePayout& payout);
};

// The card of one store product; its button starts the purchase.
class IAPPanel : public engine::Component {
public:
    engine::UIText* productTitle = nullptr;
    engine::GameObject* subproductListParent = nullptr;
    engine::UIButton* purchaseButton = nullptr;
    engine::UIText* priceText = nullptr;
    std::string productId;
    const StoreProduct* product = nullptr;

    static IAPPanel* Build(engine::GameObject& parent, const std::string& productId);
    // "Bag of gold (Morvessa)" -> "Bag of gold".
    static std::string CleanTitle(const std::string& title);
    void Start() override;
    void OnClick();
};

// The gold section: more offers behind a button, the beginner pack until bought.
class ShopGoldPanelController : public engine::Component {
public:
    std::vector<engine::GameObject*> hidden;
    engine::UIButton* button = nullptr;
    engine::GameObject* beginnerPack = nullptr;
    engine::GameObject* beginnerPackSubstitute = nullptr;

    void Start() override;
    void OnEnable() override;
    void ShowMore();
};

// Diamonds for gold.
class GoldExchangeButtonController : public engine::Component {
public:
    std::int32_t goldPrice = 100;
    std::int32_t diamonds = 1;
    engine::UIText* reward = nullptr;
    engine::UIText* price = nullptr;
    engine::UIImage* background = nullptr;

    static GoldExchangeButtonController* Build(engine::GameObject& parent, std::int32_t goldPrice,
                                               std::int32_t diamonds, float x);
    void Refresh();
    void Press();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace morvessa
