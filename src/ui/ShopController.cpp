/*
 * Builds the shop view and runs it: diamonds for gold, the store's products and the day's
 * missions, stacked in one scrolling column. Build lays out empty cards, and each card fills
 * itself in its Start, from the store's catalog or from the numbers it was given. A tap on a
 * product card only starts a purchase. The answer comes back as a store event, which the shop
 * listens for while it is enabled, so the shop and not the card hides the loader, passes the
 * result to PurchaseManager and shows the dialog. Gold exchanges skip the store and change the
 * inventory directly.
 */
#include "ui/ShopController.h"

#include <regex>

#include "content/LocalizationManager.h"
#include "content/SpriteProvider.h"
#include "core/GlobalState.h"
#include "core/LogUtil.h"
#include "core/MyColors.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIText.h"
#include "meta/InventoryModel.h"
#include "meta/PurchaseManager.h"
#include "persistence/SaveManager.h"
#include "ui/DialogKeys.h"
#include "ui/GenericPanel.h"
#include "ui/MissionPanelCoontroller.h"
#include "ui/UiDecorations.h"
#include "util/BehaviourExtensions.h"
#include "util/UiBuilder.h"
#include "ui/UiText.h"

namespace morvessa {

namespace ui = UiBuilder;
using engine::Color;

namespace {

// Content width shared by the columns, cards and viewport; it leaves 40 units on either side of
// the 960 wide panel.
constexpr float kWidth = 880.f;
constexpr engine::Vec2 kLeftMid{0.f, 0.5f};
constexpr Color kCardColor{0.f, 0.f, 0.f, 0.28f};
constexpr Color kGoldColor{1.f, 0.651f, 0.082f, 1.f};

// Makes a vertical stack for the scroll content, its sections and the mission list. The height of
// 10 is only a start value that fitting replaces. The parent must have its own layout before its
// inner columns are made, because that is how a column finds out whether it is an inner one.
engine::GameObject* Column(engine::GameObject* parent, const std::string& name, float spacing) {
    engine::GameObject* column = ui::CreateRect(parent, name, ui::kTop, {}, {kWidth, 10.f});
    auto* layout = column->AddComponent<engine::VerticalLayout>();
    layout->spacing = spacing;
    // The outer column fits itself; inner ones are fitted by the shop.
    layout->fitContent = parent->GetComponent<engine::VerticalLayout>() == nullptr;
    layout->childAlignment = engine::TextAlignment::UpperCenter;
    return column;
}

void Header(engine::GameObject* section, const std::string& key) {
    ui::CreateText(section, "Header", Text(key), 64.f, ui::kTop, {}, {kWidth, 100.f}, MyColors::LIGHT_TITLE)->bold =
        true;
}

// The store's ids in the order the gold section offers them; the ones after
// the first three wait behind "show more".
constexpr const char* kGoldProducts[] = {"mv_gold_xs", "mv_gold_s",  "mv_gold_m",         "mv_gold_l",
                                         "mv_gold_xl", "mv_gold_xxl", "mv_advanced_pack", "mv_expert_pack"};
// Counted over kGoldProducts only: mv_gold_xs, mv_gold_s and mv_gold_m show at once, the other
// five go to the hidden list. The beginner and apprentice packs are outside this count.
constexpr int kShownAtFirst = 3;
// Pairs of gold price and diamonds given. Larger offers are cheaper per diamond: 100, then 90 (450
// / 5), then 85 (850 / 10).
constexpr std::pair<std::int32_t, std::int32_t> kExchanges[] = {{100, 1}, {450, 5}, {850, 10}};

}  // namespace

// ---------------------------------------------------------------------------
// ShopController

float ShopController::SectionShare(Section section) {
    // Shares are measured from the bottom of the content: 1 is the top, where the diamonds are,
    // and 0 the end, where the missions are. They are fixed estimates and must be adjusted by hand
    // when sections move or change size much.
    switch (section) {
        case Section::GOLD: return 0.3f;
        case Section::DIAMONDS: return 1.f;
        case Section::MISSIONS: return 0.f;
    }
    // Reached only by a value outside the enum; it then acts like MISSIONS.
    return 0.f;
}

// Returns the shop closed. The view is switched off before any component is added, and Close and
// Hide take an inactive view to mean that there is nothing to close.
ShopController* ShopController::Build(engine::GameObject& parent) {
    engine::GameObject* view = ui::CreateRect(&parent, "ShopPanel", ui::kCenter, {}, {1080.f, 1920.f});
    view->SetActive(false);
    ui::CreateVeil(view, "Veil", 0.6f);
    engine::GameObject* panel =
        ui::CreateImage(view, "Panel", ui::kCenter, {0.f, -70.f}, {960.f, 1700.f}, MyColors::DARK_TITLE)->gameObject();
    ui::CreateText(panel, "Title", Text("shop"), 90.f, ui::kTop, {0.f, -30.f}, {700.f, 130.f}, MyColors::LIGHT_TITLE)
        ->bold = true;
    auto* shop = view->AddComponent<ShopController>();

    // No click handler here, because Awake adds it. The names "Panel" and "CloseButton" matter:
    // Awake searches for that path when the pointer is not set.
    shop->closeButton = ui::CreateButton(panel, "CloseButton", "X", ui::kTopRight, {-30.f, -30.f}, {120.f, 120.f},
                                         nullptr, MyColors::DANGER);

    engine::GameObject* viewport = ui::CreateRect(panel, "Scroll", ui::kTop, {0.f, -180.f}, {kWidth, 1490.f});
    auto* scroll = viewport->AddComponent<engine::UIScrollView>();
    engine::GameObject* content = Column(viewport, "Content", 36.f);
    scroll->content = content->GetComponent<engine::RectTransform>();
    shop->scrollRect = scroll;

    // Diamonds for gold.
    engine::GameObject* diamonds = Column(content, "DiamondsSection", 12.f);
    Header(diamonds, "diamonds");
    engine::GameObject* offers = ui::CreateRect(diamonds, "Offers", ui::kTop, {}, {kWidth, 300.f});
    // Centres of the three cards: -290, 0 and 290. At 270 wide they leave gaps of 20 and span 850
    // of the 880 available. A fourth exchange would need new positions.
    float x = -290.f;
    for (const auto& [gold, gems] : kExchanges) {
        GoldExchangeButtonController::Build(*offers, gold, gems, x);
        x += 290.f;
    }

    // The store's gold and packs.
    engine::GameObject* goldSection = Column(content, "GoldSection", 16.f);
    Header(goldSection, "gold");
    auto* gold = goldSection->AddComponent<ShopGoldPanelController>();
    // Both packs are built, but ShopGoldPanelController::OnEnable shows just one of them,
    // depending on whether the beginner's pack was bought.
    gold->beginnerPack = IAPPanel::Build(*goldSection, "mv_beginner_pack")->gameObject();
    gold->beginnerPackSubstitute = IAPPanel::Build(*goldSection, "mv_apprentice_pack")->gameObject();
    int index = 0;
    for (const char* id : kGoldProducts) {
        engine::GameObject* card = IAPPanel::Build(*goldSection, id)->gameObject();
        // The cards are only collected here; ShopGoldPanelController::Start switches them off.
        if (index++ >= kShownAtFirst) gold->hidden.push_back(card);
    }
    // ShowMore switches off the button's parent, so this holder must contain nothing but the
    // button.
    engine::GameObject* moreHolder = ui::CreateRect(goldSection, "ShowMore", ui::kTop, {}, {kWidth, 120.f});
    gold->button = ui::CreateButton(moreHolder, "ShowMoreButton", Text("show_more"), ui::kCenter, {}, {520.f, 110.f},
                                    nullptr, kGoldColor);
    shop->goldSection = goldSection;
    // Stands outside the gold section, since RefreshProducts shows one and hides the other.
    shop->goldSectionError = ui::CreateText(content, "GoldSectionError", Text("shop_not_available"), 48.f, ui::kTop,
                                            {}, {kWidth, 200.f})
                                 ->gameObject();

    // The day's missions.
    engine::GameObject* missions = Column(content, "MissionsSection", 16.f);
    Header(missions, "missions");
    engine::GameObject* list = Column(missions, "MissionList", 16.f);
    missions->AddComponent<MissionPanelCoontroller>()->listParent = list;

    // Played by OnStorePurchaseSucceed; gold exchanges do not use it.
    view->AddComponent<engine::AudioSource>()->clip = "coin";
    return shop;
}

void ShopController::Awake() {
    ViewContextFaderController::Awake();
    if (!closeButton)
        if (engine::Transform* t = transform().Find("Panel/CloseButton"))
            closeButton = t->gameObject().GetComponent<engine::UIButton>();
    if (closeButton) closeButton->onClick.Add([this] { Close(); }, this);
}

// The store is remembered in store_ so that OnDisable unsubscribes from the very object subscribed
// to here, even if Instance() returns something else by then.
void ShopController::OnEnable() {
    DialogKeys::Open(*this);
    store_ = StoreService::Instance();
    if (store_) {
        // The loader shown here stays up until the purchase is answered, so both the success and
        // the failure handler have to hide it.
        store_->OnPurchaseStarted.Add([this](const StoreProduct&) { LoaderPanel::Show(engine()); }, this);
        store_->OnPurchaseSucceeded.Add([this](const StoreProduct& p) { OnStorePurchaseSucceed(p); }, this);
        store_->OnPurchaseFailed.Add(
            [this](const StoreProduct& p, PurchaseFailureReason r) { OnStorePurchaseFailure(p, r); }, this);
    }
    // The store may have become ready, or gone away, while the shop was closed.
    RefreshProducts();
}

void ShopController::OnDisable() {
    DialogKeys::Close(*this);
    if (store_) {
        store_->OnPurchaseStarted.RemoveAll(this);
        store_->OnPurchaseSucceeded.RemoveAll(this);
        store_->OnPurchaseFailed.RemoveAll(this);
    }
    store_ = nullptr;
}

// Store events are dropped in OnDisable, but the click handler was added in Awake and holds this
// pointer, so it lasts until here.
void ShopController::OnDestroy() {
    if (closeButton) closeButton->onClick.RemoveAll(this);
}

// Heights are fitted again on each update, so a column follows when "show more" reveals cards or
// its content changes in another way. Inner columns go first, because a section's height is the
// sum of what it holds.
void ShopController::Update() {
    if (scrollRect && scrollRect->content) {
        for (engine::Transform* section : scrollRect->content->transform().children()) {
            for (engine::Transform* inner : section->children()) FitColumnHeight(inner->gameObject());
            FitColumnHeight(section->gameObject());
        }
    }
    if (DialogKeys::Poll(*this) == DialogKeys::Key::BACK) Close();
}

// Without a store the products count as unavailable, and the error text takes the place of the
// gold section. The diamond exchanges and missions stay usable either way.
void ShopController::RefreshProducts() {
    StoreService* store = StoreService::Instance();
    productsAvailable = store && store->ProductsAvailable();
    if (goldSection) goldSection->SetActive(productsAvailable);
    if (goldSectionError) goldSectionError->SetActive(!productsAvailable);
}

void ShopController::ScrollTo(Section section) {
    // The engine's scroll counts from the top.
    if (scrollRect) scrollRect->SetNormalizedPosition(1.f - SectionShare(section));
}

// Availability is read again after the store is ready, which can bring the gold section back while
// the shop is open.
void ShopController::OnStoreInitiated() {
    LoaderPanel::Hide();
    RefreshProducts();
}

void ShopController::RetryPurchaseInit() {
    LoaderPanel::Show(engine());
    BehaviourExtensions::Delay(*this, timeout, [] { LoaderPanel::Hide(); });
}

// A set onClose replaces Hide instead of adding to it. Such a callback has to call Hide itself if
// the view should fade and the close actions should run.
void ShopController::Close() {
    if (!gameObject()->activeSelf()) return;
    if (onClose) onClose();
    else Hide();
}

void ShopController::Hide() {
    if (!gameObject()->activeSelf()) return;
    // Keys go to what lies below from now on, even while the view fades.
    DialogKeys::Close(*this);
    // The base class does the fading. OnDidClose and the close actions follow right after this
    // call and do not wait for the view to be gone.
    ViewContextFaderController::Hide();
    OnDidClose.Raise();
    // Runs over a copy, because an action may call AddCloseAction, and growing the vector during
    // the loop would invalidate its iterators.
    auto actions = closeActions_;
    for (auto& action : actions) action();
}

void ShopController::AddCloseAction(std::function<void()> action) {
    // Empty functions are dropped here, since calling one in Hide would throw. Hide does not clear
    // the list, so an added action also runs at later closes.
    if (action) closeActions_.push_back(std::move(action));
}

void ShopController::OnStorePurchaseSucceed(const StoreProduct& product) {
    LoaderPanel::Hide();
    LogUtil::Log("Purchase of " + product.id + " after " +
                 std::to_string(static_cast<long long>(time().realtimeSinceStartup())) + " s of play");
    // Comes before the dialog and OnDidPurchase, so listeners find the purchase already handled.
    PurchaseManager::StorePurchaseSucceed(product);
    if (auto* sound = gameObject()->GetComponent<engine::AudioSource>()) sound->Play();
    // The dialog is given the shop's parent as its canvas, or null when the shop has no parent.
    engine::GameObject* canvas = transform().parent() ? &transform().parent()->gameObject() : nullptr;
    GenericPanel::SetUp(engine(), Text("buyed_content"), true, PurchaseManager::GetPurchaseSprite(product.id), true,
                        nullptr, nullptr, nullptr, canvas);
    OnDidPurchase.Raise();
    RefreshProducts();
}

void ShopController::OnStorePurchaseFailure(const StoreProduct& product, PurchaseFailureReason reason) {
    LoaderPanel::Hide();
    PurchaseManager::StorePurchaseFailure(product, reason);
}

// ---------------------------------------------------------------------------
// Product cards

std::string SubProductController::AmountText(const PurchasePayout& payout) {
    // Currencies show the bare number, for example "500".
    if (payout.type == PurchasePayout::GOLD || payout.type == PurchasePayout::DIAMONDS)
        return std::to_string(payout.amount);
    // The amount is in minutes: 45 reads "45m" and 120 reads "2h". From 60 on only whole hours are
    // shown.
    if (payout.type == PurchasePayout::INFINITE_LIVES)
        return payout.amount >= 60 ? std::to_string(payout.amount / 60) + "h" : std::to_string(payout.amount) + "m";
    // Everything else is counted in pieces, such as "x3".
    return "x" + std::to_string(payout.amount);
}

// A type matching none of the cases leaves the sprite empty. The image is then hidden, but the
// amount is still shown.
void SubProductController::SetUp(const PurchasePayout& payout) {
    payoutData = payout;
    engine::SpriteRef sprite;
    const std::string& t = payout.type;
    if (t == PurchasePayout::GOLD) sprite = SpriteProvider::GetCurrencySprite(CurrencyType::GOLD);
    else if (t == PurchasePayout::DIAMONDS) sprite = SpriteProvider::GetCurrencySprite(CurrencyType::DIAMOND);
    else if (t == PurchasePayout::BOMB) sprite = SpriteProvider::GetConsumableSprite(ConsumableType::BOMB);
    else if (t == PurchasePayout::RAINBOW) sprite = SpriteProvider::GetConsumableSprite(ConsumableType::RAINBOW);
    else if (t == PurchasePayout::AIM) sprite = SpriteProvider::GetConsumableSprite(ConsumableType::AIM);
    else if (t == PurchasePayout::TIME) sprite = SpriteProvider::GetConsumableSprite(ConsumableType::STOP_TIME);
    else if (t == PurchasePayout::INFINITE_LIVES) sprite = SpriteProvider::GetInfiniteLivesSprite();
    if (image) {
        image->sprite = sprite;
        image->gameObject()->SetActive(static_cast<bool>(sprite));
    }
    if (text) text->text = AmountText(payout);
}

// Removes the part in parentheses that a store may append to a title, and then the spaces left at
// the end. The match is greedy, from the first "(" to the last ")": "Gold (S) bag (App)" becomes
// "Gold".
std::string IAPPanel::CleanTitle(const std::string& title) {
    static const std::regex parentheses("\\(.*\\)");
    std::string clean = std::regex_replace(title, parentheses, "");
    while (!clean.empty() && clean.back() == ' ') clean.pop_back();
    return clean;
}

// Lays out the card with empty texts. Start fills in title, price and payout lines, so productId
// must be set before it runs.
IAPPanel* IAPPanel::Build(engine::GameObject& parent, const std::string& productId) {
    engine::UIImage* bg = ui::CreateImage(&parent, "Product_" + productId, ui::kTop, {}, {kWidth, 200.f}, kCardColor);
    engine::GameObject* card = bg->gameObject();
    auto* panel = card->AddComponent<IAPPanel>();
    panel->productId = productId;
    // The store's own picture when the game ships one, else what it mostly pays.
    const auto named = PurchaseManager::productSprites.find(productId);
    engine::UIImage* picture = ui::CreateImage(card, "Picture", kLeftMid, {20.f, 0.f}, {150.f, 150.f}, Color{});
    picture->raycastTarget = false;
    picture->preserveAspect = true;
    // The picture must be both listed for this product and present in the sheet. Otherwise ids
    // starting with "mv_gold" get the gold icon and the others, such as "mv_expert_pack", the
    // diamond.
    if (named != PurchaseManager::productSprites.end() &&
        engine::SpriteSheets::Has(PurchaseManager::kShopIconsSheet, named->second))
        picture->SetSprite(PurchaseManager::kShopIconsSheet, named->second);
    else
        picture->sprite = SpriteProvider::GetCurrencySprite(productId.rfind("mv_gold", 0) == 0 ? CurrencyType::GOLD
                                                                                             : CurrencyType::DIAMOND);
    panel->productTitle = ui::CreateText(card, "Title", "", 46.f, ui::kTopLeft, {190.f, -12.f}, {420.f, 64.f},
                                         MyColors::LIGHT_TITLE, engine::TextAlignment::MiddleLeft);
    panel->productTitle->bold = true;
    panel->subproductListParent = ui::CreateRect(card, "Lines", ui::kBottomLeft, {190.f, 10.f}, {440.f, 116.f});
    IAPPanel* self = panel;
    panel->purchaseButton = ui::CreateButton(card, "BuyButton", "", {1.f, 0.5f}, {-20.f, 0.f}, {220.f, 110.f},
                                             [self] { self->OnClick(); }, MyColors::OK);
    // The button was made with an empty label, which now serves as the price text.
    panel->priceText = panel->purchaseButton->gameObject()->GetComponentInChildren<engine::UIText>(true);
    return panel;
}

void IAPPanel::Start() {
    StoreService* store = StoreService::Instance();
    // Stays null without a store or for an unknown id. The card then keeps its empty texts, and
    // OnClick ignores taps.
    product = store ? store->catalog().Find(productId) : nullptr;
    if (!product) {
        LogUtil::Error("The product catalog has no product with the ID \"" + productId + "\"");
        return;
    }
    if (productTitle) productTitle->text = CleanTitle(product->title);
    if (priceText) {
        priceText->text = product->price;
        priceText->fontSize = 38.f;
    }
    if (!subproductListParent) return;
    // Two rows of four lines.
    int i = 0;
    for (const ProductPayoutLine& line : product->payouts) {
        // Columns are 110 apart, so four fill the 440 wide list. The sixth line (i = 5) lands at x
        // = 110, y = -62, second place in the lower row.
        const float x = static_cast<float>(i % 4) * 110.f;
        const float y = i < 4 ? -4.f : -62.f;
        ++i;
        engine::GameObject* row = ui::CreateRect(subproductListParent, "Line_" + line.subtype, ui::kTopLeft, {x, y},
                                                 {108.f, 54.f});
        auto* sub = row->AddComponent<SubProductController>();
        sub->image = ui::CreateImage(row, "Image", kLeftMid, {0.f, 0.f}, {46.f, 46.f}, Color{});
        sub->image->raycastTarget = false;
        sub->text = ui::CreateText(row, "Text", "", 32.f, kLeftMid, {48.f, 0.f}, {62.f, 50.f}, Color{},
                                   engine::TextAlignment::MiddleLeft);
        sub->SetUp(PurchasePayout::FromQuantity(line.subtype, line.quantity));
    }
}

// Only asks for the purchase. Nothing is granted here; the outcome arrives through the store
// events that ShopController handles.
void IAPPanel::OnClick() {
    StoreService* store = StoreService::Instance();
    if (!store || !product) return;
    store->Purchase(product->id);
}

// ---------------------------------------------------------------------------
// Gold section

void ShopGoldPanelController::Start() {
    // OnEnable does not repeat this, so cards revealed by ShowMore stay visible when the shop is
    // opened again.
    for (engine::GameObject* item : hidden) item->SetActive(false);
    if (button) button->onClick.Add([this] { ShowMore(); }, this);
}

void ShopGoldPanelController::OnEnable() {
    // Read again each time the section is enabled, so the choice between the two packs follows the
    // inventory.
    const bool bought = InventoryModel::HasBoughtBeginnersPack();
    if (beginnerPack) beginnerPack->SetActive(!bought);
    if (beginnerPackSubstitute) beginnerPackSubstitute->SetActive(bought);
}

void ShopGoldPanelController::ShowMore() {
    for (engine::GameObject* item : hidden) item->SetActive(true);
    if (button && button->transform().parent()) button->transform().parent()->gameObject().SetActive(false);
}

// ---------------------------------------------------------------------------
// Gold exchange

GoldExchangeButtonController* GoldExchangeButtonController::Build(engine::GameObject& parent, std::int32_t goldPrice,
                                                                  std::int32_t diamonds, float x) {
    // Built without a handler; Start connects Press. The button's own label is switched off below,
    // because the card has separate texts for reward and price.
    engine::UIButton* button = ui::CreateButton(&parent, "Exchange_" + std::to_string(diamonds), "", ui::kCenter,
                                                {x, 0.f}, {270.f, 290.f}, nullptr, MyColors::OK);
    engine::GameObject* object = button->gameObject();
    if (auto* label = object->GetComponentInChildren<engine::UIText>(true)) label->gameObject()->SetActive(false);
    auto* offer = object->AddComponent<GoldExchangeButtonController>();
    offer->goldPrice = goldPrice;
    offer->diamonds = diamonds;
    // The button's own image, which Refresh tints to show whether the player can pay.
    offer->background = object->GetComponent<engine::UIImage>();
    ui::CreateImage(object, "Diamond", ui::kTop, {0.f, -20.f}, {110.f, 110.f}, Color{}, "UI/ui_icons", "ui_diamond")
        ->raycastTarget = false;
    offer->reward = ui::CreateText(object, "Reward", "", 40.f, ui::kTop, {0.f, -135.f}, {260.f, 60.f});
    ui::CreateImage(object, "GoldIcon", ui::kBottom, {-60.f, 22.f}, {60.f, 60.f}, Color{}, "UI/ui_icons", "ui_gold")
        ->raycastTarget = false;
    offer->price = ui::CreateText(object, "Price", "", 44.f, ui::kBottom, {30.f, 22.f}, {130.f, 60.f}, Color{},
                                  engine::TextAlignment::MiddleLeft);
    offer->price->bold = true;
    return offer;
}

void GoldExchangeButtonController::Start() {
    if (auto* button = gameObject()->GetComponent<engine::UIButton>()) button->onClick.Add([this] { Press(); }, this);
    Refresh();
}

void GoldExchangeButtonController::OnEnable() {
    // Listens only while enabled; the Refresh after it catches up with balance changes missed in
    // the meantime.
    InventoryModel::OnChangeBalance().Add([this](CurrencyAmount) { Refresh(); }, this);
    Refresh();
}

void GoldExchangeButtonController::OnDisable() { InventoryModel::OnChangeBalance().RemoveAll(this); }

// The colour is only a hint: a card the player cannot afford stays clickable, and Press answers
// with a toast.
void GoldExchangeButtonController::Refresh() {
    if (price) price->text = std::to_string(goldPrice);
    if (reward) reward->text = std::to_string(diamonds) + " " + Text("diamonds");
    if (background)
        background->color = InventoryModel::CanPay({goldPrice, CurrencyType::GOLD}) ? MyColors::OK : MyColors::DANGER;
}

void GoldExchangeButtonController::Press() {
    // Checked again at the tap, before anything is taken, so a refused exchange changes nothing.
    if (!InventoryModel::CanPay({goldPrice, CurrencyType::GOLD})) {
        Toast::Show(engine(), "not_enough_money", 2.f);
        return;
    }
    // Both balances change before the writes below, so the save holds the whole exchange. With 500
    // gold, the 450 offer leaves 50 gold and adds 5 diamonds.
    InventoryModel::SubstractGold(goldPrice);
    InventoryModel::AddDiamonds(diamonds);
    SaveManager::WriteInventory();
    SaveManager::Save();
}

}  // namespace morvessa
