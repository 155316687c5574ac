#pragma once

// What the player sees around the ads: a short notice (an ad is coming, an
// ad closed without its reward) and the panel after an interstitial.

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Installed.h"
#include "meta/StoreService.h"

namespace engine {
class GameObject;
class Scene;
class UIButton;
}  // namespace engine

namespace morvessa {

// A line of text over the screen that leaves by itself after some seconds
// of real time. One at a time per scene: a new one replaces the old.
class AdNotice : public engine::Component {
public:
    static AdNotice* Show(engine::Scene& scene, const std::string& text, float seconds);
    std::string text;
};

// The notice just before an interstitial ("pre_ad_notice"), under `canvas`
// or, without one, on a canvas of its own. Returns the object to remove.
engine::GameObject* CreatePreAdNotice(engine::Scene& scene, engine::GameObject* canvas);

// The panel after an interstitial: a word of thanks, an offer to buy
// (any purchase ends the interstitials), the shop, and close.
class PostAdPanelController : public engine::Component {
public:
    static constexpr const char* kShopContext = "ad_panel";
    static constexpr float kLeaveSeconds = 0.25f;

    engine::UIButton* closeButton = nullptr;
    engine::UIButton* shopButton = nullptr;
    engine::UIButton* buyButton = nullptr;
    // What the buy button sells.
    std::string productId;

    // Builds the panel under `canvas` or, without one, on a canvas of its own.
    // Returns the object to remove.
    static engine::GameObject* Create(engine::Scene& scene, engine::GameObject* canvas);

    // Fades the panel out and removes it.
    void Close();
    // Back one screen, where the main screen opens its shop.
    void VisitShop();
    void OnStorePurchaseSucceed(const StoreProduct& product);
    void OnStorePurchaseFailure(const StoreProduct& product, PurchaseFailureReason reason);
    // Starts the purchase of `productId`; the outcome comes back to the two above.
    void Buy();

    // Kept by the app's hook states (a test's own in tests).
    struct State {
        std::function<void(const std::string& productId, float playedTime)> reportPurchase;
    };
    static State& state() { return engine::Installed<State>::Get(); }
    // Analytics of a purchase made from here: the product and the total played time.
    static std::function<void(const std::string& productId, float playedTime)>& reportPurchase() {
        return state().reportPurchase;
    }

    void Start() override;
    void OnDestroy() override;

private:
    void ShowThanks(const StoreProduct& product);
    engine::GameObject* root_ = nullptr;  // what Close removes
    bool purchasing_ = false;
    bool closing_ = false;
};

}  // namespace morvessa
