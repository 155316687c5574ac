/*
 * Builds the ad notices and the panel after an interstitial, and carries that panel through
 * purchase and closing. CanvasFor settles where a panel is placed and what has to be destroyed to
 * remove it. Buy raises purchasing_ and the answer arrives through the store events that Start
 * subscribes to; a success leads to ShowThanks, whose button ends in Close like the panel's own.
 * closing_ makes the fade run once.
 */
#include "ui/AdPanels.h"

#include "content/LocalizationManager.h"
#include "core/GlobalState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "meta/PurchaseManager.h"
#include "persistence/SaveManager.h"
#include "ui/PrizePanelWidgets.h"
#include "util/BehaviourExtensions.h"
#include "util/UiBuilder.h"

namespace morvessa {

namespace pw = panelwidgets;

namespace {

// Over the screens, under the full-screen ads.
constexpr int kOverlayOrder = 500;

// `canvas`, or a canvas of its own when the scene offers none; `root` is what
// removing the panel must remove. The own canvas stands in for the scene's
// tagged one while it lives, so the store's dialogs find a place on it.
engine::GameObject* CanvasFor(engine::Scene& scene, engine::GameObject* canvas, const std::string& name,
                              engine::GameObject*& root) {
    // A canvas passed in belongs to the caller: root stays null, which tells the callers to remove
    // just their panel.
    if (canvas != nullptr) {
        root = nullptr;
        return canvas;
    }
    engine::GameObject* own = UiBuilder::CreateCanvas(scene, name + "Canvas", kOverlayOrder);
    // Tagged only when the scene has no such canvas, so a lookup by tag never has to choose
    // between this one and the scene's.
    if (scene.FindWithTag("Canvas") == nullptr) own->tag = "Canvas";
    root = own;
    return own;
}

}  // namespace

// ---- notices ----------------------------------------------------------------

AdNotice* AdNotice::Show(engine::Scene& scene, const std::string& text, float seconds) {
    // The component sits on the notice's canvas root, so destroying its object takes the band and
    // the text along.
    for (AdNotice* old : scene.FindObjectsOfType<AdNotice>()) old->gameObject()->Destroy();
    // One above the panels' own canvases (501 against 500), so a notice is drawn over them.
    engine::GameObject* root = UiBuilder::CreateCanvas(scene, "AdNotice", kOverlayOrder + 1);
    auto* notice = root->AddComponent<AdNotice>();
    notice->text = text;
    engine::UIImage* band = pw::MakeImage(*root, "Band", {0.f, -600.f}, {960.f, 260.f}, {0.08f, 0.1f, 0.16f, 0.92f});
    // The band only informs, so touches pass through to what lies below it.
    band->raycastTarget = false;
    pw::MakeText(*band->gameObject(), "Text", {0.f, 0.f}, {900.f, 220.f}, text, 46.f);
    // Counted in real time, so the notice also leaves while game time stands still.
    BehaviourExtensions::DelayRealtime(*notice, seconds, [root] { root->Destroy(); });
    return notice;
}

// Has neither a timer nor a button: it stays until the caller destroys the returned object.
engine::GameObject* CreatePreAdNotice(engine::Scene& scene, engine::GameObject* canvas) {
    engine::GameObject* root = nullptr;
    engine::GameObject* parent = CanvasFor(scene, canvas, "PreAdNotice", root);
    engine::GameObject* panel = nullptr;
    engine::GameObject* card = pw::MakeModal(*parent, "PreAdNotice", {860.f, 420.f}, &panel);
    pw::MakeText(*card, "Text", {0.f, 0.f}, {780.f, 340.f}, LocalizationManager::GetLocalizedValue("pre_ad_notice"),
                 52.f);
    return root != nullptr ? root : panel;
}

// ---- the panel after an interstitial ----------------------------------------

engine::GameObject* PostAdPanelController::Create(engine::Scene& scene, engine::GameObject* canvas) {
    engine::GameObject* root = nullptr;
    engine::GameObject* parent = CanvasFor(scene, canvas, "PostAdPanel", root);
    engine::GameObject* panelObject = nullptr;
    engine::GameObject* card = pw::MakeModal(*parent, "PostAdPanel", {900.f, 1100.f}, &panelObject);
    // Close fades this group; without it the panel would vanish at once.
    panelObject->AddComponent<engine::CanvasGroup>();
    auto* panel = panelObject->AddComponent<PostAdPanelController>();
    // With a canvas of its own the whole canvas must go: destroying just the panel would leave an
    // empty one behind, perhaps still carrying the "Canvas" tag.
    panel->root_ = root != nullptr ? root : panelObject;
    // Copied when the panel is built, so a later change of the global id does not alter what this
    // panel sells.
    panel->productId = GlobalState::beginnerPackId;
    const auto text = [](const char* key) { return LocalizationManager::GetLocalizedValue(key); };
    pw::MakeText(*card, "Title", {0.f, 400.f}, {820.f, 140.f}, text("post_ad_title"), 72.f)->bold = true;
    pw::MakeText(*card, "Text", {0.f, 190.f}, {820.f, 260.f}, text("post_ad_text"), 48.f);
    panel->buyButton = pw::MakeButton(*card, "BuyButton", {0.f, -60.f}, {620.f, 130.f}, text("post_ad_buy"));
    panel->shopButton = pw::MakeButton(*card, "ShopButton", {0.f, -220.f}, {620.f, 130.f}, text("post_ad_shop"));
    panel->closeButton = pw::MakeButton(*card, "CloseButton", {0.f, -380.f}, {620.f, 130.f}, text("close"));
    panel->buyButton->onClick.Add([panel] { panel->Buy(); }, panel);
    panel->shopButton->onClick.Add([panel] { panel->VisitShop(); }, panel);
    panel->closeButton->onClick.Add([panel] { panel->Close(); }, panel);
    return panel->root_;
}

void PostAdPanelController::Start() {
    GlobalState::shopContext = kShopContext;
    if (StoreService* store = StoreService::Instance()) {
        // The event also reports purchases begun elsewhere, so both handlers act only while this
        // panel's own purchase is under way.
        store->OnPurchaseSucceeded.Add(
            [this](const StoreProduct& product) {
                if (purchasing_) OnStorePurchaseSucceed(product);
            },
            this);
        store->OnPurchaseFailed.Add(
            [this](const StoreProduct& product, PurchaseFailureReason reason) {
                if (purchasing_) OnStorePurchaseFailure(product, reason);
            },
            this);
    }
}

// The handlers capture this; left in the store's events, they would run on a destroyed panel.
void PostAdPanelController::OnDestroy() {
    if (StoreService* store = StoreService::Instance()) {
        store->OnPurchaseSucceeded.RemoveAll(this);
        store->OnPurchaseFailed.RemoveAll(this);
    }
}

void PostAdPanelController::Buy() {
    StoreService* store = StoreService::Instance();
    if (store == nullptr || purchasing_) return;
    // Raised before the call, because a store that answers from inside Purchase would otherwise
    // find it false and the outcome would be ignored. It stays up until an outcome arrives, and
    // further taps do nothing meanwhile.
    purchasing_ = true;
    store->Purchase(productId);
}

void PostAdPanelController::Close() {
    // The close button and the OK of the thanks can both lead here; a second call would start
    // another fade.
    if (closing_) return;
    closing_ = true;
    // root_ is filled in by Create, so a component added in another way removes its own object.
    engine::GameObject* root = root_ != nullptr ? root_ : gameObject();
    auto* group = gameObject()->GetComponent<engine::CanvasGroup>();
    if (group == nullptr) {
        root->Destroy();
        return;
    }
    // Alpha goes from 1 to 0 in a quarter of a second of real time. The root is destroyed only in
    // the final callback, since it holds both the group and the component that runs the animation.
    BehaviourExtensions::AnimateRealtime(
        *this, 1.f, 0.f, kLeaveSeconds, EaseMode::IN, [group](float a) { group->alpha = a; },
        [root](float) { root->Destroy(); });
}

void PostAdPanelController::VisitShop() {
    // Until the navigation keeps a stack, one screen back from the map is the main screen.
    engine().scenes().LoadScene("main");
    GlobalState::mainScreenContext = ScreenContext::SHOP;
}

// The report goes out before the purchase is applied, and is skipped when no hook is set. The
// panel stays open beneath the thanks until OK is pressed.
void PostAdPanelController::OnStorePurchaseSucceed(const StoreProduct& product) {
    purchasing_ = false;
    if (const auto& report = reportPurchase()) report(product.id, SaveManager::GetPlayedTime());
    PurchaseManager::StorePurchaseSucceed(product);
    ShowThanks(product);
}

void PostAdPanelController::OnStorePurchaseFailure(const StoreProduct& product, PurchaseFailureReason reason) {
    // The panel remains open, and with the flag down the buy button can be tried again.
    purchasing_ = false;
    PurchaseManager::StorePurchaseFailure(product, reason);
}

// The thanks are built inside the panel's own object, so a single Close removes both.
void PostAdPanelController::ShowThanks(const StoreProduct& product) {
    engine::GameObject* panel = nullptr;
    engine::GameObject* card = pw::MakeModal(*gameObject(), "PurchaseThanks", {760.f, 760.f}, &panel);
    pw::MakeText(*card, "Text", {0.f, 230.f}, {680.f, 200.f}, LocalizationManager::GetLocalizedValue("buyed_content"),
                 50.f);
    engine::UIImage* image = pw::MakeImage(*card, "Product", {0.f, 0.f}, {220.f, 220.f});
    image->sprite = PurchaseManager::GetPurchaseSprite(product.id);
    image->preserveAspect = true;
    pw::MakeButton(*card, "OkButton", {0.f, -260.f}, {420.f, 130.f}, LocalizationManager::GetLocalizedValue("ok"))
        ->onClick.Add([this] { Close(); }, this);
}

}  // namespace morvessa
