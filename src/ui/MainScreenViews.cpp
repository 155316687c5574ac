/*
 * Builds and drives the views around the main screen: hability rows, the second hero's offer, the
 * trials, the roulette's view and button, the refill-lives panel and the egg panel. Widgets are
 * made in code, and several components find their parts again by child name or path. A hability
 * row only raises a purchase event; the list that listens takes the payment, raises the level,
 * repaints its rows and saves. The roulette's view and button both follow the same closing event,
 * each in its own way. Listeners are added in OnEnable under the component itself and removed in
 * OnDisable with that same key, so the two must stay paired.
 */
#include "ui/MainScreenViews.h"

#include <algorithm>

#include "content/EggSpriteProvider.h"
#include "content/LocalizationManager.h"
#include "content/SpriteProvider.h"
#include "core/EventManager.h"
#include "core/GlobalState.h"
#include "core/LogUtil.h"
#include "core/MyColors.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "meta/HabilityProvider.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/LifeManager.h"
#include "meta/TalvenHability.h"
#include "persistence/SaveManager.h"
#include "ui/DialogKeys.h"
#include "ui/GenericPanel.h"
#include "ui/MainScreen.h"
#include "ui/MapController.h"
#include "ui/Navigation.h"
#include "ui/PrizePanelWidgets.h"
#include "ui/RefillLivesPanelController.h"
#include "ui/RouletteController.h"
#include "ui/TutorialController.h"
#include "ui/UiDecorations.h"
#include "ui/anim/AnimateAction.h"
#include "util/BehaviourExtensions.h"
#include "util/EaseUtil.h"
#include "util/UiBuilder.h"
#include "ui/UiText.h"

namespace morvessa {

namespace ui = UiBuilder;
using engine::Color;

namespace {

// Anchors as fractions of the parent. Offsets from kLeftMid run inwards with a positive x, those
// from kRightMid with a negative one, such as the -15 of the row's price button.
constexpr engine::Vec2 kLeftMid{0.f, 0.5f};
constexpr engine::Vec2 kRightMid{1.f, 0.5f};
constexpr Color kOrange{1.f, 0.651f, 0.082f, 1.f};

// Attaches `action` with `owner` as its listener key; a missing button is skipped, so callers can
// pass optional fields straight in.
void Bind(engine::UIButton* button, engine::Component* owner, std::function<void()> action) {
    if (button) button->onClick.Add(std::move(action), owner);
}

}  // namespace

// ---------------------------------------------------------------------------
// Starting a level

bool TryStartLevel(engine::Engine& engine, std::int32_t levelId, const char* scene, bool animated) {
    // Lives are checked before anything else changes: without one, levelID keeps its old value and
    // only the refill panel appears.
    if (!LifeManager::HasLives()) {
        RefillLivesPanelController::Show();
        return false;
    }
    // Set before the navigation starts, since the scene name alone does not tell which level to
    // play.
    GlobalState::levelID = levelId;
    NavigationController* nav = NavigationController::Instance(engine);
    if (!nav) return false;
    nav->NavigateToScene(scene, true, animated);
    return true;
}

// The child names given here are a contract: priceTextPath and buttonPath spell the route from the
// root, such as Card/BuyButton/Price. Renaming a part means changing its path too.
RefillLivesPanelController* BuildRefillLivesPanel(engine::GameObject& canvas) {
    engine::GameObject* root = ui::CreateRect(&canvas, "RefillLivesPanel", ui::kCenter, {}, {1080.f, 1920.f});
    // Kept inactive while it is built, so that the controller added further down does not wake
    // before its paths are filled in.
    root->SetActive(false);
    root->AddComponent<engine::CanvasGroup>();
    root->AddComponent<engine::AudioSource>()->clip = "coin";
    ui::CreateVeil(root, "Veil", 0.7f);
    engine::GameObject* card =
        ui::CreateImage(root, "Card", ui::kCenter, {}, {860.f, 820.f}, MyColors::DARK_TITLE)->gameObject();
    ui::CreateText(card, "Title", Text("refill_lives_title"), 70.f, ui::kTop, {0.f, -40.f}, {780.f, 110.f},
                   MyColors::LIGHT_TITLE)
        ->bold = true;
    ui::CreateImage(card, "Heart", ui::kTop, {0.f, -170.f}, {170.f, 170.f}, Color{}, "player_sprites", "ball_red")
        ->raycastTarget = false;
    ui::CreateText(card, "Message", Text("refill_lives_message"), 46.f, ui::kTop, {0.f, -370.f}, {760.f, 130.f});
    // Made with no action: the controller receives this button through buttonPath instead.
    engine::UIButton* buy = ui::CreateButton(card, "BuyButton", "", ui::kBottom, {-190.f, 60.f}, {340.f, 140.f},
                                             nullptr, MyColors::OK);
    // The gold icon and the price take the place of the built-in label. This has to run before
    // Price is created, because the search takes a text among the children and must find the
    // label, not the price.
    if (auto* label = buy->gameObject()->GetComponentInChildren<engine::UIText>(true)) label->gameObject()->SetActive(false);
    ui::CreateImage(buy->gameObject(), "GoldIcon", kLeftMid, {40.f, 0.f}, {80.f, 80.f}, Color{}, "UI/ui_icons",
                    "ui_gold")
        ->raycastTarget = false;
    ui::CreateText(buy->gameObject(), "Price", "", 58.f, kLeftMid, {135.f, 0.f}, {180.f, 100.f}, Color{},
                   engine::TextAlignment::MiddleLeft)
        ->bold = true;
    auto* panel = root->AddComponent<RefillLivesPanelController>();
    panel->priceTextPath = "Card/BuyButton/Price";
    panel->buttonPath = "Card/BuyButton";
    RefillLivesPanelController* self = panel;
    ui::CreateButton(card, "CloseButton", Text("close"), ui::kBottom, {190.f, 60.f}, {340.f, 140.f},
                     [self] { self->Hide(); }, MyColors::DANGER);
    // Wakes now, with its parts in place: it becomes the scene's panel and hides.
    root->SetActive(true);
    return panel;
}

// ---------------------------------------------------------------------------
// Habilities

HabilityButtonController* HabilityButtonController::Build(engine::GameObject& parent) {
    // Start looks the parts up by the names used here (Name, LevelLabel, PanelPrice/Price,
    // PanelPrice/Currency, Image, LevelParticles), so both have to change together. Texts are left
    // empty for Refresh to fill.
    engine::UIImage* bg =
        ui::CreateImage(&parent, "HabilityButton", ui::kTop, {}, {880.f, 150.f}, Color{0.f, 0.f, 0.f, 0.28f});
    engine::GameObject* row = bg->gameObject();
    engine::UIButton* info = ui::CreateButton(row, "Image", "", kLeftMid, {15.f, 0.f}, {124.f, 124.f}, nullptr,
                                              Color{1.f, 1.f, 1.f, 1.f});
    if (auto* label = info->gameObject()->GetComponentInChildren<engine::UIText>(true)) label->gameObject()->SetActive(false);
    ui::CreateText(row, "Name", "", 46.f, ui::kTopLeft, {160.f, -14.f}, {420.f, 66.f}, Color{},
                   engine::TextAlignment::MiddleLeft)
        ->bold = true;
    ui::CreateText(row, "LevelLabel", "", 40.f, ui::kBottomLeft, {160.f, 14.f}, {420.f, 60.f}, kOrange,
                   engine::TextAlignment::MiddleLeft);
    engine::UIButton* buy =
        ui::CreateButton(row, "PanelPrice", "", kRightMid, {-15.f, 0.f}, {260.f, 110.f}, nullptr, MyColors::OK);
    // Hidden before the Price text exists, so that the search can only meet the button's own
    // label.
    if (auto* label = buy->gameObject()->GetComponentInChildren<engine::UIText>(true)) label->gameObject()->SetActive(false);
    ui::CreateImage(buy->gameObject(), "Currency", kLeftMid, {18.f, 0.f}, {70.f, 70.f}, Color{})->raycastTarget = false;
    ui::CreateText(buy->gameObject(), "Price", "", 46.f, kLeftMid, {96.f, 0.f}, {150.f, 90.f}, Color{},
                   engine::TextAlignment::MiddleLeft)
        ->bold = true;
    engine::GameObject* particles = ui::CreateText(row, "LevelParticles", "+1", 60.f, kRightMid, {-290.f, 0.f},
                                                   {100.f, 100.f}, MyColors::OK)
                                        ->gameObject();
    // Stays off until ShowParticles turns it on after a purchase.
    particles->SetActive(false);
    return row->AddComponent<HabilityButtonController>();
}

// Turns the child names from Build into widget pointers and wires the two buttons. A part that is
// not found leaves its pointer null, and Refresh then skips it.
void HabilityButtonController::Start() {
    engine::Transform& self = transform();
    auto part = [&self](const char* path) -> engine::GameObject* {
        engine::Transform* t = self.Find(path);
        return t ? &t->gameObject() : nullptr;
    };
    if (auto* o = part("Name")) nameText = o->GetComponent<engine::UIText>();
    if (auto* o = part("LevelLabel")) levelText = o->GetComponent<engine::UIText>();
    if (auto* o = part("PanelPrice/Price")) priceText = o->GetComponent<engine::UIText>();
    if (auto* o = part("PanelPrice/Currency")) currencyImage = o->GetComponent<engine::UIImage>();
    if (auto* o = part("PanelPrice")) button = o->GetComponent<engine::UIButton>();
    if (auto* o = part("Image")) {
        image = o->GetComponent<engine::UIImage>();
        Bind(o->GetComponent<engine::UIButton>(), this, [this] { ShowInfo(); });
    }
    levelParticles = part("LevelParticles");
    Bind(button, this, [this] { TryToBuy(); });
    // SetHability may come before or after Start. If it came first it found no nameText and only
    // stored the hability, so the first painting happens here.
    if (hability) SetUp();
}

// Stores the address, not a copy: the hability must outlive the row, and the list later finds the
// row by comparing that address. Before Start has run nameText is null and the painting is left to
// Start.
void HabilityButtonController::SetHability(TalvenHability& h) {
    hability = &h;
    gameObject()->name = "hability_" + h.GetId();
    if (nameText) SetUp();
}

void HabilityButtonController::SetUp() {
    loaded = true;
    Refresh();
}

// Repaints the row from the hability's present state and changes nothing in it, so it can be
// called as often as needed. With no hability, or before the widgets are found, it does nothing to
// them.
void HabilityButtonController::Refresh() {
    if (!hability) return;
    const TalvenHability& h = *hability;
    if (nameText) nameText->text = h.GetName();
    if (image) image->sprite = SpriteProvider::GetHabilitySprite(h.GetType());
    const CurrencyAmount price = h.GetPrice();
    if (currencyImage) {
        // Anything other than GOLD gets the diamond icon. At the maximum level there is nothing
        // left to buy, so the icon is hidden and the price text emptied.
        currencyImage->SetSprite("UI/ui_icons", price.currency == CurrencyType::GOLD ? "ui_gold" : "ui_diamond");
        currencyImage->gameObject()->SetActive(!h.IsMaxLevel());
    }
    if (priceText) priceText->text = h.IsMaxLevel() ? "" : std::to_string(price.amount);
    // CanLevelUp decides whether the button can be pressed, while the balance read here only picks
    // the colour: grey at the maximum level, OK when the price can be paid, DANGER when it cannot.
    // The balance is checked again when the purchase is handled.
    if (button) {
        button->interactable = h.CanLevelUp();
        if (auto* bg = button->gameObject()->GetComponent<engine::UIImage>())
            bg->color = h.IsMaxLevel() ? Color{0.35f, 0.38f, 0.45f, 1.f}
                        : InventoryModel::CanPay(price) ? MyColors::OK
                                                        : MyColors::DANGER;
    }
    // Level 0 shows nothing. Level 1 of 1 reads "obtained", level 5 of 5 reads "max_level", and
    // level 2 of 5 reads the "lv" text followed by 2/5.
    if (levelText) {
        if (h.GetLevel() == 0) levelText->text = "";
        else if (h.IsMaxLevel()) levelText->text = Text(h.GetLevel() == 1 ? "obtained" : "max_level");
        else
            levelText->text =
                Text("lv") + " " + std::to_string(h.GetLevel()) + "/" + std::to_string(h.GetMaxLevel());
    }
}

// Only announces the wish to buy. Payment, level and saving belong to
// HabilityListController::OnPurchaseHandler, so nothing happens while no list is listening.
void HabilityButtonController::TryToBuy() {
    if (hability && hability->CanLevelUp()) OnPurchaseHability.Raise(*hability);
}

void HabilityButtonController::ShowInfo() {
    if (hability) InfoPanel::SetUp(engine(), *hability);
}

// Shows the "+1" for 0.8 real seconds, so the time does not depend on the game's clock.
void HabilityButtonController::ShowParticles() {
    if (!levelParticles) return;
    levelParticles->SetActive(true);
    engine::GameObject* particles = levelParticles;
    BehaviourExtensions::DelayRealtime(*this, 0.8f, [particles] { particles->SetActive(false); });
}

// Refresh adds and removes rows without touching the panels' height; this per-frame fit is what
// makes the columns follow.
void HabilityListController::Update() {
    for (engine::GameObject* panel : {generalHabilitiesPanel, infiniteHabilitiesPanel})
        if (panel) FitColumnHeight(*panel);
}

void HabilityListController::Start() {
    if (infiniteTitle) infiniteTitle->SetActive(showInfinte);
    Refresh();
}

// Purchases and SELECT_TALVEN go unheard while the list is disabled, so the existing rows are
// repainted here to catch up with the balance and levels. They are not rebuilt; that is left to
// Refresh.
void HabilityListController::OnEnable() {
    HabilityButtonController::OnPurchaseHability.Add([this](TalvenHability& h) { OnPurchaseHandler(h); }, this);
    EventManager::StartListening(engine(), EventManager::SELECT_TALVEN, this, [this] { Refresh(); });
    for (HabilityButtonController* button : buttons_) button->Refresh();
}

void HabilityListController::OnDisable() {
    HabilityButtonController::OnPurchaseHability.RemoveAll(this);
    EventManager::StopListening(engine(), EventManager::SELECT_TALVEN, this);
}

// Rebuilds the list from scratch: the old rows are destroyed and forgotten first, so buttons_
// never keeps a pointer to a row from the previous pass. Use RefreshButton when only the look of
// one row has changed.
void HabilityListController::Refresh() {
    for (HabilityButtonController* button : buttons_) button->gameObject()->Destroy();
    buttons_.clear();
    for (TalvenHability* h : HabilityProvider::GetShopHabilities(InventoryModel::GetHabilities())) {
        // Habilities that story mode lacks are listed only with showInfinte on, and then go to the
        // infinite panel; the others go to the general one. A hability whose panel is not set gets
        // no row.
        if (!showInfinte && !h->IsAvailableInStoryMode()) continue;
        engine::GameObject* parent = h->IsAvailableInStoryMode() ? generalHabilitiesPanel : infiniteHabilitiesPanel;
        if (!parent) continue;
        HabilityButtonController* button = HabilityButtonController::Build(*parent);
        button->SetHability(*h);
        buttons_.push_back(button);
    }
    // No title over an empty list.
    if (infiniteTitle)
        infiniteTitle->SetActive(showInfinte && std::any_of(buttons_.begin(), buttons_.end(), [this](auto* b) {
                                     return b->transform().parent() == &infiniteHabilitiesPanel->transform();
                                 }));
}

// Matches by address, so an equal copy of the hability would refresh nothing.
void HabilityListController::RefreshButton(const TalvenHability& h) {
    for (HabilityButtonController* button : buttons_)
        if (button->hability == &h) button->Refresh();
}

// Completes a purchase raised by a row. If the balance falls short, a toast is shown and neither
// money, level nor save is touched.
void HabilityListController::OnPurchaseHandler(TalvenHability& h) {
    // Taken before the level changes, so the amount checked and the amount charged are the same
    // even if the next level costs more.
    const CurrencyAmount price = h.GetPrice();
    if (!InventoryModel::CanPay(price)) {
        Toast::Show(engine(), "not_enough_money", 2.f);
        return;
    }
    InventoryModel::SubstractPrice(price);
    // The first purchase obtains the hability; later ones raise its level.
    if (h.IsObtained()) h.LevelUp();
    else h.ObtainIt();
    if (auto* sound = gameObject()->GetComponent<engine::AudioSource>()) sound->Play();
    // Every price colour follows the balance; the bought one also shows its level.
    for (HabilityButtonController* button : buttons_) button->Refresh();
    for (HabilityButtonController* button : buttons_)
        if (button->hability == &h) button->ShowParticles();
    // Comes after both the payment and the new level, so the save holds the two together.
    SaveManager::WriteInventory();
    SaveManager::Save();
}

// ---------------------------------------------------------------------------
// The light hero

void BuyTalvenPanelController::Show() {
    // The panel is filled before the base class shows it, and again at each Show, so the price
    // follows GlobalState. Each widget is optional.
    if (talvenImage) talvenImage->sprite = SpriteProvider::GetTalvenSprite(TalvenType::WHITE);
    if (title) {
        title->text = Text("light_talven_title");
        title->color = MyColors::LIGHT_TITLE;
    }
    if (description) description->text = Text("light_talven_description");
    if (priceText) priceText->text = Text("price") + ": " + std::to_string(GlobalState::secondTalvenPrice.amount);
    ViewContextFaderController::Show();
}

void BuyTalvenIcon::Start() {
    if (image) image->SetSprite("talvens_complete", "talvens_complete_light");
    // Besides resting after each press, the icon also rests once from Start, so it cannot be
    // pressed for about the first two seconds.
    if (auto* button = gameObject()->GetComponent<engine::UIButton>()) button->onClick.Add([this] { Rest(); }, this);
    Rest();
}

void BuyTalvenIcon::Rest() {
    auto* button = gameObject()->GetComponent<engine::UIButton>();
    if (!button) return;
    // The press opens the panel first; the rest starts after it.
    BehaviourExtensions::DelayRealtime(*this, 0.f, [button] { button->interactable = false; });
    // Counted from the press, not from the moment the button goes off, and in real time.
    BehaviourExtensions::DelayRealtime(*this, kRestSeconds, [button] { button->interactable = true; });
}

// ---------------------------------------------------------------------------
// Trials

void InfiniteSelectorController::Start() {
    // The handlers need only the engine, so they capture it and not the selector. Both trials use
    // TryStartLevel's default scene and its lives check: without a life the refill panel appears
    // and the level does not start.
    engine::Engine* eng = &engine();
    Bind(scoreTrialButton, this, [eng] { TryStartLevel(*eng, -2); });
    Bind(timeTrialButton, this, [eng] { TryStartLevel(*eng, -3); });
    // The versus scene is not part of this game yet.
    if (versusTrialButton) versusTrialButton->gameObject()->SetActive(false);
}

// ---------------------------------------------------------------------------
// Roulette

void RouletteViewController::Show() {
    // The wheel switches itself off when it closes, so it has to be activated again at each visit,
    // before the view is shown.
    if (roulette) roulette->gameObject()->SetActive(true);
    ViewContextFaderController::Show();
}

void RouletteViewController::OnEnable() {
    // The argument is ignored: the view steps back whether or not a spin was used. The context
    // check keeps a closing wheel from popping some other view that is on top by then.
    RouletteController::OnRouletteClosed.Add(
        [this](bool) {
            if (mainController && mainController->GetContext() == ScreenContext::ROULETTE) mainController->GoBack();
        },
        this);
    // Registers for the back key that Update polls; OnDisable must release it.
    DialogKeys::Open(*this);
}

void RouletteViewController::OnDisable() {
    RouletteController::OnRouletteClosed.RemoveAll(this);
    DialogKeys::Close(*this);
}

void RouletteViewController::Update() {
    if (DialogKeys::Poll(*this) != DialogKeys::Key::BACK) return;
    // The roulette's guide leads to the spin: back waits for it.
    if (TutorialController::AnyRunning(gameObject()->scene())) return;
    // Not in the middle of a spin: the prize is on its way.
    if (roulette && roulette->IsSpinning()) return;
    // With the wheel still open, back only hides it, and the closing event then does the GoBack.
    // Calling GoBack here as well could step back twice. It is called directly only when the wheel
    // is already off.
    if (roulette && roulette->gameObject()->activeSelf()) roulette->Hide();
    else if (mainController) mainController->GoBack();
}

// Remembers the laid-out place, then parks the button out of view and unpressable until an offer
// arrives. Without the required level it stays there and the time is not asked for.
void RouletteButtonController::Start() {
    started_ = true;
    auto* rect = gameObject()->GetComponent<engine::RectTransform>();
    if (!button) button = gameObject()->GetComponent<engine::UIButton>();
    if (!rect) return;
    originalPosition = rect->anchoredPosition;
    // The offset is subtracted, so the default of -300 parks the button to the right: an original
    // x of -40 gives a hidden x of 260.
    hiddenPosition = originalPosition - offset;
    rect->anchoredPosition = hiddenPosition;
    if (button) button->interactable = false;
    if (!LevelModel::IsAvailable(GlobalState::levelToShowRoulette)) return;
    // The answer may come after the button is gone, so the callback looks at `alive` before it
    // touches any member.
    RouletteController::QuerySoftTime([this, alive = gameObject()](DateTime serverNow, bool success) {
        if (alive->IsDestroyed()) return;
        const int utcOffset = engine().time().UtcOffsetSeconds();
        switch (RouletteController::OfferFor(true, success, serverNow, InventoryModel::GetLastRouletteSpin(),
                                             utcOffset)) {
            case RouletteController::Offer::NONE: break;
            case RouletteController::Offer::SHOW_AT_ONCE:
                // The first spin: no slide, pressable at once.
                if (auto* rect = gameObject()->GetComponent<engine::RectTransform>())
                    rect->anchoredPosition = originalPosition;
                if (button) button->interactable = true;
                // The first spin's guide starts now that there is a button to point at.
                if (auto* guide = gameObject()->scene().FindObjectOfType<Tutorial_Roulette>(true))
                    guide->SetEnabled(true);
                break;
            case RouletteController::Offer::SLIDE_IN:
                // One game second passes before the button slides in; it becomes pressable as the
                // slide begins, not when it ends.
                BehaviourExtensions::Delay(*this, 1.f, [this] {
                    if (button) button->interactable = true;
                    Slide(hiddenPosition, originalPosition, true);
                });
                break;
        }
    });
}

void RouletteButtonController::OnEnable() {
    RouletteController::OnRouletteClosed.Add(
        [this](bool used) {
            // Closing the wheel without spinning leaves the button in place. Before Start the two
            // positions are still zero, so sliding then would move the button to the wrong spot.
            if (!used || !started_) return;
            BehaviourExtensions::DelayRealtime(*this, 0.5f, [this] {
                // Switched off before the slide, so it cannot be pressed on its way out.
                if (button) button->interactable = false;
                Slide(originalPosition, hiddenPosition, false);
            });
        },
        this);
}

void RouletteButtonController::OnDisable() { RouletteController::OnRouletteClosed.RemoveAll(this); }

// Moves in a straight line over half a real second while v runs from 0 to 1. From x 260 to -40, v
// = 0.5 gives 260 + (-300) * 0.5 = 110. Arrivals ease out, departures ease in.
void RouletteButtonController::Slide(engine::Vec2 from, engine::Vec2 to, bool easeOut) {
    auto* rect = gameObject()->GetComponent<engine::RectTransform>();
    if (!rect) return;
    BehaviourExtensions::AnimateRealtime(*this, 0.f, 1.f, 0.5f, easeOut ? EaseUtil::EaseMode::OUT : EaseUtil::EaseMode::IN,
                                         [rect, from, to](float v) { rect->anchoredPosition = from + (to - from) * v; });
}

// ---------------------------------------------------------------------------
// Eggs

void EggPrizeBoxController::SetUp(const EggContent& item) {
    // Keeps its own copy of the item; an amount of 3 reads "x3".
    content = item;
    if (image) image->sprite = item.GetSprite();
    if (text) text->text = "x" + std::to_string(item.amount);
}

// Builds the panel and hands over the egg and the callback. Without a canvas it returns null and
// `cb` is not run, so a caller that must pay the prize has to check the result.
EggPanelController* EggPanelController::Show(engine::Engine& engine, const Egg& egg, std::function<void()> cb) {
    engine::GameObject* canvas = OverlayCanvas(engine);
    if (!canvas) {
        LogUtil::Error("EggPanelController: the scene has no canvas");
        return nullptr;
    }
    engine::GameObject* root = nullptr;
    engine::GameObject* card = panelwidgets::MakeModal(*canvas, "EggPanel", {900.f, 1200.f}, &root);
    auto* panel = root->AddComponent<EggPanelController>();
    // Start chooses the pictures from the egg and the widgets assigned from here on, so they have
    // to be set before it runs.
    panel->egg = egg;
    panel->cb = std::move(cb);
    panel->background = ui::CreateImage(card, "Background", ui::kCenter, {}, {900.f, 1200.f}, Color{});
    ui::CreateText(card, "Title", Text("egg_title"), 70.f, ui::kTop, {0.f, -40.f}, {800.f, 110.f},
                   MyColors::LIGHT_TITLE)
        ->bold = true;
    panel->eggImage = ui::CreateImage(card, "Egg", ui::kTop, {0.f, -180.f}, {300.f, 360.f}, Color{});
    panel->eggHead = ui::CreateImage(card, "EggHead", ui::kTop, {175.f, -150.f}, {270.f, 324.f}, Color{});
    panel->eggHead->raycastTarget = false;
    // Hidden until the egg opens, and shown then only if its picture exists.
    panel->eggHead->gameObject()->SetActive(false);
    panel->prizeListParent = ui::CreateRect(card, "Prizes", ui::kTop, {0.f, -600.f}, {820.f, 260.f});
    EggPanelController* self = panel;
    panel->closeButton = ui::CreateButton(card, "CloseButton", Text("collect"), ui::kBottom, {0.f, 60.f},
                                          {420.f, 140.f}, [self] { self->Close(); }, MyColors::OK);
    DialogKeys::Open(*panel);
    return panel;
}

void EggPanelController::Start() {
    // The art of eggs may not ship: a plain card and a golden ball then.
    const WorldID shown = BackgroundWorld();
    if (background) {
        // Has is asked before each egg sprite is fetched, so a missing picture leads to the
        // fallback.
        if (engine::SpriteSheets::Has("UI/egg_background", EggSpriteProvider::BackgroundName(shown)))
            background->sprite = EggSpriteProvider::GetBackground(shown);
        else
            background->color = MyColors::DARK_TITLE;
    }
    if (eggImage) {
        if (engine::SpriteSheets::Has(EggSpriteProvider::PanelSheet(egg.color()),
                                      "egg_closed_" + EggSpriteProvider::Suffix(egg.color())))
            eggImage->sprite = EggSpriteProvider::GetClosedSprite(egg.color());
        else
            eggImage->SetSprite("player_sprites", "ball_yellow");
        eggImage->preserveAspect = true;
    }
    // The opening waits 2.4 game seconds. Only then are the shell pictures swapped and the prize
    // boxes made, so boxes_ is empty until that moment.
    BehaviourExtensions::Delay(*this, kBoxesAfter, [this] {
        // Closing early has already paid and scheduled the panel's removal; boxes made now would
        // have no leaving animation scheduled.
        if (closed_) return;
        if (eggImage && engine::SpriteSheets::Has(EggSpriteProvider::PanelSheet(egg.color()),
                                                  "egg_open_base_" + EggSpriteProvider::Suffix(egg.color())))
            eggImage->sprite = EggSpriteProvider::GetOpenBaseSprite(egg.color());
        if (eggHead && engine::SpriteSheets::Has(EggSpriteProvider::PanelSheet(egg.color()),
                                                 "egg_open_head_" + EggSpriteProvider::Suffix(egg.color()))) {
            eggHead->sprite = EggSpriteProvider::GetOpenHeadSprite(egg.color());
            eggHead->preserveAspect = true;
            eggHead->transform().localRotation = -40.f;
            eggHead->gameObject()->SetActive(true);
        }
        const auto& items = egg.GetContent();
        const float width = 240.f;
        // Centres the row: three items start at -(3 - 1) * 240 * 0.5 = -240 and sit at -240, 0 and
        // 240, while a single one sits at 0. The size becomes a float before 1 is taken away, so
        // an empty egg cannot wrap around; the loop then makes no boxes.
        float x = -(static_cast<float>(items.size()) - 1.f) * width * 0.5f;
        for (std::size_t i = 0; i < items.size(); ++i, x += width) {
            engine::UIImage* boxBg = ui::CreateImage(prizeListParent, "PrizeBox" + std::to_string(i), ui::kCenter,
                                                     {x, 0.f}, {220.f, 240.f}, Color{0.f, 0.f, 0.f, 0.35f});
            engine::GameObject* box = boxBg->gameObject();
            auto* anim = box->AddComponent<AnimateAction>();
            anim->animationType = AnimationType::ZOOM_IN;
            // Staggers the boxes by 0.2 s each: the first zooms in at once, the third after 0.4 s.
            anim->delay = delayOffset * static_cast<float>(i);
            auto* prize = box->AddComponent<EggPrizeBoxController>();
            prize->image = ui::CreateImage(box, "Image", ui::kTop, {0.f, -20.f}, {130.f, 130.f}, Color{});
            prize->text = ui::CreateText(box, "Text", "", 50.f, ui::kBottom, {0.f, 15.f}, {200.f, 70.f});
            prize->SetUp(items[i]);
            boxes_.push_back(prize);
        }
    });
}

// Start reads this once, so `world` has to be set before then to have an effect. The map is asked
// even when `world` is set, because value_or's argument is evaluated first.
WorldID EggPanelController::BackgroundWorld() const {
    // An egg is opened from the map of its own world.
    return world.value_or(MapInstantiatorController::GetCurrentWorld());
}

void EggPanelController::Update() {
    // Every key that Poll reports closes the panel, not just back, and so collects the prize.
    if (DialogKeys::Poll(*this) != DialogKeys::Key::NONE) Close();
}

// Releases the keys when the panel is destroyed without Close, for example with its scene; `cb` is
// not run on that path. After a normal Close this is a second release.
void EggPanelController::OnDestroy() { DialogKeys::Close(*this); }

// Pays at once and then lets the panel leave. The collect button and the keys both end up here,
// and closed_ is set before anything else so that the prize is paid only once, even if `cb` itself
// leads back to Close.
void EggPanelController::Close() {
    if (closed_) return;
    closed_ = true;
    DialogKeys::Close(*this);
    if (closeButton) closeButton->interactable = false;
    // Moved out and cleared before the call, since a moved-from std::function has no specified
    // content; the panel no longer holds the callback while it runs.
    auto action = std::move(cb);
    cb = nullptr;
    if (action) action();
    // Boxes leave in the order they came, 0.2 real seconds apart. With three boxes they start at
    // 0, 0.2 and 0.4 s, and the panel is destroyed at 3 * 0.2 + 1 = 1.6 s; with none, after 1 s.
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        AnimateAction* anim = boxes_[i]->gameObject()->GetComponent<AnimateAction>();
        if (anim) BehaviourExtensions::DelayRealtime(*this, delayOffset * static_cast<float>(i), [anim] { anim->Leave(); });
    }
    engine::GameObject* object = gameObject();
    BehaviourExtensions::DelayRealtime(*this, static_cast<float>(boxes_.size()) * delayOffset + 1.f,
                                       [object] { object->Destroy(); });
}

}  // namespace morvessa
