/*
 * Shows a lost level's goals with one way on, and carries out the button that is pressed. Show
 * picks the offer and its price, lists the goals and then lays out the canvas; Continue later
 * checks and charges the price stored there. The button handlers share leaving_: an accepted press
 * sets it, further presses are dropped, and Show clears it. A press that cannot be paid opens the
 * shop instead and leaves the offer standing. The panel and its header hang in separate branches
 * of the canvas, so fading and hiding have to be applied to both.
 */
#include "ui/GameOverPanelController.h"

#include "engine/Installed.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "play/level/ContinueDataManager.h"
#include "play/level/GameController.h"
#include "ui/GameOverItemController.h"
#include "core/GlobalState.h"
#include "play/level/Level.h"
#include "core/MyColors.h"
#include "play/level/ScoreManager.h"
#include "ui/DialogKeys.h"
#include "ui/ShopController.h"
#include "meta/InventoryModel.h"
#include "meta/LifeManager.h"
#include "persistence/SaveManager.h"
#include "content/LocalizationManager.h"
#include "content/SoundController.h"
#include "content/SpriteProvider.h"
#include "util/UiBuilder.h"
#include "engine/input/Input.h"
#include "ui/anim/AnimateActionUI.h"
#include "ui/anim/PanelAnimations.h"
#include "util/BehaviourExtensions.h"
#include "core/LogUtil.h"

namespace morvessa {

namespace ui = UiBuilder;
using engine::GameObject;
using engine::Vec2;

namespace {

// Length of the fade in and of the fade out, in real seconds.
constexpr float kFadeSeconds = 0.25f;
constexpr const char* kShopContextGameContinue = "game_continue";
constexpr const char* kCanvasTag = "Canvas";

// The texts file may lack a key; show readable words rather than the bare key.
std::string Localized(const char* key, const char* fallback) {
    // A missing key is recognised by the lookup handing back the key itself. A translation
    // identical to its key also yields the fallback, which makes no difference where both are the
    // same text, as with the title.
    std::string value = LocalizationManager::GetLocalizedValue(key);
    return value == key ? std::string(fallback) : value;
}

engine::VerticalLayout* VerticalLayoutOf(GameObject* obj) {
    return obj != nullptr ? obj->GetComponent<engine::VerticalLayout>() : nullptr;
}

void MatchBottomPaddingToTop(GameObject* obj) {
    if (engine::VerticalLayout* layout = VerticalLayoutOf(obj)) layout->padding.bottom = layout->padding.top;
}

// Gives null for a null object as well as for one without a parent, so calls can be chained up the
// hierarchy and checked once at the end.
GameObject* ParentObject(GameObject* obj) {
    if (obj == nullptr) return nullptr;
    engine::Transform* parent = obj->transform().parent();
    return parent != nullptr ? &parent->gameObject() : nullptr;
}

// The result is -1 for an object without a parent. SetSiblingIndex ignores negative positions, so
// the result can be passed straight on.
int SiblingIndex(const GameObject& obj) {
    const engine::Transform* parent = obj.transform().parent();
    if (parent == nullptr) return -1;
    const auto& kids = parent->children();
    for (std::size_t i = 0; i < kids.size(); ++i)
        if (kids[i] == &obj.transform()) return static_cast<int>(i);
    return -1;
}

// Moves `child` to position `index` among its siblings (drawing order). The
// transform has no reordering call, so every sibling from `index` on is taken
// out and appended again after it; local placement is kept.
void SetSiblingIndex(GameObject& child, int index) {
    // With siblings A, B, C, X and index 1, B and C are taken out and appended again, which gives
    // A, X, B, C. The child must already stand at `index` or later: one that stands earlier is not
    // moved back.
    engine::Transform* parent = child.transform().parent();
    if (parent == nullptr || index < 0) return;
    // The siblings are collected first because reparenting changes the very list that `kids`
    // refers to.
    std::vector<engine::Transform*> later;
    const auto& kids = parent->children();
    for (std::size_t i = static_cast<std::size_t>(index); i < kids.size(); ++i)
        if (kids[i] != &child.transform()) later.push_back(kids[i]);
    for (engine::Transform* t : later) {
        // Detaching before attaching puts the sibling at the end of the list. Going through
        // `later` from front to back keeps the siblings in their old order.
        t->SetParent(nullptr, false);
        t->SetParent(parent, false);
    }
}

// Adds the group on first use, so the fades also work on a panel or header that was wired by hand
// without one.
engine::CanvasGroup& GroupOf(GameObject& obj) {
    auto* group = obj.GetComponent<engine::CanvasGroup>();
    return group != nullptr ? *group : *obj.AddComponent<engine::CanvasGroup>();
}

void SetText(engine::UIText* text, const std::string& value) {
    if (text != nullptr) text->text = value;
}

void SetShown(GameObject* obj, bool shown) {
    if (obj != nullptr) obj->SetActive(shown);
}

// Turns a possibly unset component into a possibly null object, which SetShown then skips.
// Optional buttons need no check at the call.
GameObject* ObjectOf(engine::Component* c) { return c != nullptr ? c->gameObject() : nullptr; }

}  // namespace

GameOverPanelController::Hooks& GameOverPanelController::hooks() { return engine::Installed<Hooks>::Get(); }

// ---------------------------------------------------------------------------
// Building

GameOverPanelController* GameOverPanelController::Build(GameObject& canvas) {
    const engine::Color boxColor = engine::Color::FromBytes(37, 67, 103);
    const engine::Color buttonText = MyColors::WHITE;

    GameObject* root = canvas.scene().CreateObject("GameOverPanel", &canvas);
    root->AddComponent<engine::RectTransform>()->Stretch();
    root->AddComponent<engine::CanvasGroup>();
    ui::CreateVeil(root, "Veil", 0.7f);
    auto* panel = root->AddComponent<GameOverPanelController>();
    // The button callbacks hold this raw pointer. The buttons are created below the panel's own
    // object.
    GameOverPanelController* self = panel;

    // The box grows down from a fixed top edge to fit its content.
    engine::UIImage* box = ui::CreateImage(root, "Box", ui::kCenter, {0.f, 640.f}, {940.f, 1200.f}, boxColor);
    box->rectTransform()->pivot = {0.5f, 1.f};
    GameObject* content = box->gameObject();
    auto* column = content->AddComponent<engine::VerticalLayout>();
    column->padding = {40.f, 40.f, 170.f, 60.f};
    column->spacing = 30.f;
    column->childAlignment = engine::TextAlignment::UpperCenter;
    column->fitContent = true;

    panel->gameOverReasonText =
        ui::CreateText(content, "GameOverReason", "", 56.f, ui::kTopLeft, {}, {860.f, 150.f}, buttonText);
    panel->gameOverReasonText->bestFit = true;

    panel->scorePanel = ui::CreateRect(content, "ScorePanel", ui::kTopLeft, {}, {860.f, 270.f});
    auto* row = panel->scorePanel->AddComponent<engine::HorizontalLayout>();
    row->spacing = 20.f;
    row->childAlignment = engine::TextAlignment::MiddleCenter;

    // The continue offer: what it grants, then the button with its price.
    panel->continuePanel = ui::CreateRect(content, "ContinuePanel", ui::kTopLeft, {}, {860.f, 380.f});
    auto* offerColumn = panel->continuePanel->AddComponent<engine::VerticalLayout>();
    offerColumn->spacing = 20.f;
    offerColumn->childAlignment = engine::TextAlignment::UpperCenter;
    GameObject* aids = ui::CreateRect(panel->continuePanel, "Aids", ui::kTopLeft, {}, {860.f, 140.f});
    auto* aidRow = aids->AddComponent<engine::HorizontalLayout>();
    aidRow->spacing = 60.f;
    aidRow->childAlignment = engine::TextAlignment::MiddleCenter;
    GameObject* hornAid = ui::CreateRect(aids, "HornAid", ui::kTopLeft, {}, {280.f, 140.f});
    ui::CreateImage(hornAid, "Image", {0.f, 0.5f}, {10.f, 0.f}, {70.f, 130.f}, MyColors::WHITE, "horns", "red")
        ->raycastTarget = false;
    panel->hornNum = ui::CreateText(hornAid, "HornNum", "", 64.f, {1.f, 0.5f}, {}, {180.f, 120.f}, buttonText);
    panel->hornNum->bold = true;
    panel->clockAid = ui::CreateRect(aids, "ClockAid", ui::kTopLeft, {}, {280.f, 140.f});
    ui::CreateImage(panel->clockAid, "Image", {0.f, 0.5f}, {10.f, 0.f}, {120.f, 120.f}, MyColors::WHITE,
                    "player_sprites", "clock")
        ->raycastTarget = false;
    panel->clockNum =
        ui::CreateText(panel->clockAid, "ClockNum", "", 64.f, {1.f, 0.5f}, {}, {150.f, 120.f}, buttonText);
    panel->clockNum->bold = true;

    const Vec2 offerSize{620.f, 210.f};
    panel->continueButton = ui::CreateButton(panel->continuePanel, "ContinueButton", "", ui::kTopLeft, {},
                                             offerSize, [self] { self->Continue(); }, MyColors::OK);
    GameObject* continueObject = panel->continueButton->gameObject();
    // The label is found by name, so this depends on how CreateButton names it. If it is not
    // found, continueText stays null and later writes to it are skipped. When found, it is moved
    // into the top 100 of the button's 210 units to leave the lower part for the gold icon and the
    // price.
    if (engine::Transform* label = continueObject->transform().Find("ContinueButtonLabel")) {
        panel->continueText = label->gameObject().GetComponent<engine::UIText>();
        if (auto* rect = label->gameObject().GetComponent<engine::RectTransform>()) {
            rect->Place(ui::kTop, {0.f, -15.f}, {offerSize.x, 100.f});
        }
        if (panel->continueText != nullptr) panel->continueText->fontSize = 64.f;
    }
    const engine::SpriteRef gold = SpriteProvider::GetCurrencySprite(CurrencyType::GOLD);
    engine::UIImage* goldIcon = ui::CreateImage(continueObject, "GoldIcon", ui::kBottom, {-90.f, 20.f},
                                                {80.f, 80.f}, MyColors::WHITE);
    goldIcon->sprite = gold;
    goldIcon->preserveAspect = true;
    goldIcon->raycastTarget = false;
    // The name "Text" matters: ChooseOffer also looks this child up by it.
    panel->continuePrice = ui::CreateText(continueObject, "Text", "", 60.f, ui::kBottom, {50.f, 15.f},
                                          {200.f, 90.f}, MyColors::WHITE, engine::TextAlignment::MiddleLeft);
    panel->continuePrice->bold = true;

    panel->retryButton =
        ui::CreateButton(content, "RetryButton", Localized("retry", "Retry"), ui::kTopLeft, {}, {620.f, 180.f},
                         [self] { self->Retry(); }, MyColors::OK);
    panel->retryButton->gameObject()->SetActive(false);  // shown by the free retry only
    panel->giveUpButton =
        ui::CreateButton(content, "GiveUpButton", Localized("give_up", "Give up"), ui::kTopLeft, {},
                         {620.f, 140.f}, [self] { self->GiveUp(); }, MyColors::DANGER);
    // Beside the free retry, the way back to the map (the bought offers have
    // the give-up button for it).
    panel->backButton = ui::CreateButton(content, "BackButton", Localized("back", "Back"), ui::kTopLeft, {},
                                         {620.f, 140.f}, [self] { self->GiveUp(); });
    panel->backButton->gameObject()->SetActive(false);
    panel->boxAnimation = AddPanelPop(*content);

    // The header, in a group of its own after the panel.
    GameObject* headerGroup = canvas.scene().CreateObject("GameOverHeaderGroup", &canvas);
    headerGroup->AddComponent<engine::RectTransform>()->Stretch();
    // Uses the same height, 640, as the top edge of the box; moving one means moving the other.
    engine::UIImage* banner = ui::CreateImage(headerGroup, "GameOverHeader", ui::kCenter, {0.f, 640.f},
                                              {760.f, 200.f}, MyColors::THEME_RED);
    banner->raycastTarget = false;
    ui::CreateText(banner->gameObject(), "Title", Localized("Game Over!", "Game Over!"), 84.f, ui::kCenter, {},
                   {740.f, 180.f}, MyColors::WHITE)
        ->bold = true;
    panel->header = banner->gameObject();
    panel->header->AddComponent<engine::CanvasGroup>();
    // The header is not below the panel's root, so hiding the root does not hide it. It needs its
    // own switch here, in PlayShow and at the end of PlayLeave.
    panel->header->SetActive(false);

    root->SetActive(false);
    return panel;
}

// Only the references are dropped here; nothing is destroyed through them.
void GameOverPanelController::OnDestroy() {
    openShop_ = nullptr;
    items_.clear();
}

// ---------------------------------------------------------------------------
// Showing

void GameOverPanelController::Show(const ScoreManager& scoreManager, const std::string& gameOverReason) {
    // The level has to be known before ChooseOffer, which reads its number and its continue
    // setting. A level set beforehand is kept.
    if (level == nullptr) level = GameController::GetLevel(engine());
    leaving_ = false;
    gameObject()->SetActive(true);
    // Update compares against this frame, so a back press made in the frame that brings the panel
    // up does not also close it.
    shownFrame_ = time().frameCount();
    PlayShow();
    if (boxAnimation != nullptr) boxAnimation->Enter();
    SetText(gameOverReasonText, gameOverReason);
    ChooseOffer();
    ShowGoals(scoreManager);
    // Comes last because the offer and the goals decide which objects are active and so take up
    // room.
    RebuildLayout();
}

void GameOverPanelController::ChooseOffer() {
    if (level == nullptr) {
        // Without the level nothing can be priced; the free retry charges nothing.
        LogUtil::Error("GameOverPanelController: no level to choose the offer for; offering a retry");
    }
    // With a minimum of 10, for example, level 9 gets the free retry and level 10 goes on to the
    // bought offers. Free refers to gold only: Retry still takes a life.
    if (level == nullptr || level->levelID < GlobalState::minLevelToContinue) {
        offer_ = Offer::FREE_RETRY;
        SetShown(ObjectOf(retryButton), true);
        SetShown(continuePanel, false);
        SetShown(ObjectOf(giveUpButton), false);
        SetShown(ObjectOf(backButton), true);
        MatchBottomPaddingToTop(ParentObject(scorePanel));
        return;
    }
    SetShown(ObjectOf(backButton), false);
    if (level->canContinue) {
        offer_ = Offer::CONTINUE;
        // The count is the number of purchases made so far, so the first offer is worked out with
        // 0 and the one after a bought continue with 1.
        const ContinueData data = ContinueDataManager::GetContinueData(continuedTimes, level);
        SetText(hornNum, "x" + std::to_string(data.numHorns));
        SetText(clockNum, std::to_string(data.seconds) + "s");
        // Kept in the member because Continue checks and charges this same value, which ties the
        // charge to the price on display.
        amount = ContinueDataManager::GetContinuePrice(continuedTimes);
        const std::string price = std::to_string(amount.amount);
        SetText(continuePrice, price);
        // In a panel made by Build this child is continuePrice itself and the second write changes
        // nothing. It matters where the button was wired by hand and has a price text of its own.
        if (continueButton != nullptr)
            if (engine::Transform* t = continueButton->transform().Find("Text"))
                SetText(t->gameObject().GetComponent<engine::UIText>(), price);
        SetText(continueText, Localized("continue", "Continue"));
        // A level without a time limit has no use for extra seconds, so the clock is left out of
        // the offer.
        SetShown(clockAid, level->hasTime);
        return;
    }
    offer_ = Offer::PAID_RETRY;
    amount = ContinueDataManager::GetRetryPrice(continuedTimes);
    SetText(continuePrice, std::to_string(amount.amount));
    SetText(continueText, Localized("retry", "Retry"));
    // The bought retry is the continue button alone: it leaves the offer's
    // group (which goes away) for the group's place in the group's parent. Done once; a second Show finds it moved already.
    GameObject* button = ObjectOf(continueButton);
    GameObject* group = ParentObject(button);
    GameObject* outer = ParentObject(group);
    if (button != nullptr && group != nullptr && outer != nullptr && group == continuePanel) {
        // The position is read before the move, which appends the button at the end. In a panel
        // from Build the group is the third child, after the reason and the goals, so the place is
        // 2. The button ends up there, with the hidden group, the retry, give-up and back buttons
        // behind it.
        const int place = SiblingIndex(*group);
        button->transform().SetParent(&outer->transform(), false);
        SetSiblingIndex(*button, place);  // where the group stood: above the give-up button
        group->SetActive(false);
        MatchBottomPaddingToTop(outer);
    }
}

void GameOverPanelController::ShowGoals(const ScoreManager& scoreManager) {
    items_.clear();
    if (scorePanel == nullptr) return;
    // Walks a copy of the child list, so removing entries cannot disturb the loop.
    for (engine::Transform* child : std::vector<engine::Transform*>(scorePanel->transform().children())) {
        // Off at once so the layout rebuilt below no longer counts it.
        child->gameObject().SetActive(false);
        child->gameObject().Destroy();
    }
    // This goal replaces the whole list: one entry is added and the score targets are not looked
    // at.
    if (scoreManager.anyBadge) {
        AddItem(GoalType::ANY_BADGE, scoreManager.GetScore(GoalType::ANY_BADGE),
                scoreManager.GetTarget(GoalType::ANY_BADGE));
        return;
    }
    if (!scoreManager.scoreTarget) return;
    for (const auto& [goal, target] : *scoreManager.scoreTarget) {
        // A zero target is no goal. Listed, it would read 0/0 and carry a tick at once, since 0 >=
        // 0 counts as reached.
        if (target == 0) continue;
        AddItem(goal, scoreManager.GetScore(goal), target);
    }
}

void GameOverPanelController::AddItem(GoalType goal, std::int32_t value, std::int32_t target) {
    // Expects scorePanel to be set, which ShowGoals has checked. A template that returns null just
    // leaves that goal out.
    GameOverItemController* item =
        gameOverItemTemplate ? gameOverItemTemplate(*scorePanel) : GameOverItemController::Build(*scorePanel);
    if (item == nullptr) return;
    item->Setup(goal, value, target);
    items_.push_back(item);
}

void GameOverPanelController::RebuildLayout() {
    // Climbs to the top of the hierarchy and updates the canvas found there. A canvas nested
    // further down is passed over, and without one at the top nothing happens.
    for (engine::Transform* t = &transform(); t != nullptr; t = t->parent()) {
        if (auto* canvas = t->gameObject().GetComponent<engine::Canvas>(); canvas && t->parent() == nullptr) {
            canvas->UpdateLayout();
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Animations: fades in real time (the game is paused while the panel is up).

void GameOverPanelController::PlayShow() {
    // Ends a fade that is still running, so that it does not write the same alpha values as the
    // new one.
    StopRoutine(fade_);
    if (header != nullptr) header->SetActive(true);
    engine::CanvasGroup& group = GroupOf(*gameObject());
    // PlayLeave switches both of these off, so a panel shown again after a continue would ignore
    // presses without this.
    group.interactable = true;
    group.blocksRaycasts = true;
    engine::CanvasGroup* headerGroup = header != nullptr ? &GroupOf(*header) : nullptr;
    fade_ = BehaviourExtensions::AnimateRealtime(*this, 0.f, 1.f, kFadeSeconds, EaseUtil::EaseMode::OUT,
                                                 [&group, headerGroup](float a) {
                                                     group.alpha = a;
                                                     if (headerGroup != nullptr) headerGroup->alpha = a;
                                                 });
}

void GameOverPanelController::PlayLeave() {
    StopRoutine(fade_);
    leaving_ = true;
    engine::CanvasGroup& group = GroupOf(*gameObject());
    // No second press while it fades: the offer is spent.
    group.interactable = false;
    group.blocksRaycasts = false;
    engine::CanvasGroup* headerGroup = header != nullptr ? &GroupOf(*header) : nullptr;
    // Starts from the current alpha rather than 1. If the press comes while the panel is still
    // fading in at 0.6, it fades from 0.6 to 0 without a jump. The header follows the same value.
    const float from = group.alpha;
    fade_ = BehaviourExtensions::AnimateRealtime(
        *this, from, 0.f, kFadeSeconds, EaseUtil::EaseMode::IN,
        [&group, headerGroup](float a) {
            group.alpha = a;
            if (headerGroup != nullptr) headerGroup->alpha = a;
        },
        [this](float) {
            // Both objects go inactive only after the fade has finished, as they would otherwise
            // vanish at once.
            if (header != nullptr) header->SetActive(false);
            gameObject()->SetActive(false);
        });
}

// ---------------------------------------------------------------------------
// Buttons

void GameOverPanelController::Continue() {
    // Besides repeated presses, this turns away calls made while no offer was chosen or the free
    // retry is up, when `amount` holds no price set by the current offer.
    if (leaving_ || (offer_ != Offer::CONTINUE && offer_ != Offer::PAID_RETRY)) return;
    // Nothing has been changed at this point and leaving_ is still false, so the player can buy
    // gold and press the same button again.
    if (!InventoryModel::CanPay(amount)) {
        OpenShop();
        return;
    }
    // Raised before the hook runs, so the first purchase is reported as 1. It also feeds the price
    // if the level is lost again in this visit.
    ++continuedTimes;
    InventoryModel::SubstractGold(amount.amount);
    InventoryModel::AddLives(1);
    // Gold and life are both changed before the inventory is written, and the save comes before
    // the hook, the event and the scene load, so none of these runs ahead of the stored purchase.
    SaveManager::WriteInventory();
    SaveManager::Save();
    if (hooks().gameContinued) hooks().gameContinued(continuedTimes);

    if (offer_ == Offer::CONTINUE) {
        // Listeners are called while the panel is still active; only then does it begin to fade
        // and stop taking presses.
        OnContinueGame.Raise(ContinueDataManager::GetContinueData(continuedTimes, level));
        PlayLeave();
        SoundController::ResetVolume();
    } else {
        // PlayLeave is not used on this path, so the flag has to be set by hand to block a second
        // charge until the scene has been replaced.
        leaving_ = true;
        ReloadLevel();
    }
}

void GameOverPanelController::Update() {
    // Back leaves the lost level, whichever offer is on the panel; a shop
    // opened over the panel is not the panel's to close.
    auto* input = engine().GetSystem<engine::Input>();
    // Back is left alone while DialogKeys reports itself busy. The test on openShop_ holds from
    // the opening of the shop until its close action has run.
    if (input && input->backPressed() && !leaving_ && openShop_ == nullptr && time().frameCount() != shownFrame_ &&
        !DialogKeys::Busy(engine()))
        GiveUp();
}

// Also serves the back button beside the free retry and the back key, so each of these ways out
// costs a life.
void GameOverPanelController::GiveUp() {
    if (leaving_) return;
    // Set before anything else happens, so a repeated call cannot take a second life.
    leaving_ = true;
    InventoryModel::SetCurrentlyPlaying(false);
    LifeManager::LoseLife();
    if (hooks().exit) hooks().exit();
    else GameController::OnExit(engine());
}

void GameOverPanelController::Retry() {
    if (leaving_) return;
    leaving_ = true;
    LifeManager::LoseLife();
    // The life is taken first and the rest checked afterwards. A player on the last life is
    // therefore sent back, while one with two lives replays the level with one left.
    if (!LifeManager::HasLives()) GameController::NavigateBack(engine(), 1);
    else ReloadLevel();
}

void GameOverPanelController::ReloadLevel() {
    engine::SceneManager& scenes = engine().scenes();
    // Loading the active scene under its own name starts the level afresh. The panel belongs to
    // that scene, so its purchase count starts again from 0.
    scenes.LoadScene(scenes.activeScene().name());
}

// ---------------------------------------------------------------------------
// Shop

GameObject* GameOverPanelController::ShopParent() {
    if (GameObject* tagged = gameObject()->scene().FindWithTag(kCanvasTag)) return tagged;
    // No tagged canvas: the root canvas the panel hangs from.
    engine::Transform* t = &transform();
    while (t->parent() != nullptr) t = t->parent();
    return &t->gameObject();
}

void GameOverPanelController::OpenShop() {
    // Set before the shop is created and shown, so that it is in place for both.
    GlobalState::shopContext = kShopContextGameContinue;
    GameObject* canvas = ShopParent();
    ShopController* shop = shopTemplate ? shopTemplate(*canvas) : ShopController::Build(*canvas);
    // A failed shop leaves the panel as it was: openShop_ is not touched and the buttons still
    // answer.
    if (shop == nullptr) {
        LogUtil::Error("GameOverPanelController: the shop could not be opened");
        return;
    }
    // Below the header's group, so the header stays drawn over the shop.
    if (GameObject* headerGroup = ParentObject(header); headerGroup != nullptr && ParentObject(shop->gameObject()))
        SetSiblingIndex(*shop->gameObject(), SiblingIndex(*headerGroup));
    // Set before Show so that Update already leaves the back key alone while the shop comes up.
    openShop_ = shop;
    shop->Show();
    GameOverPanelController* self = this;
    shop->AddCloseAction([self, shop] {
        // The comparison keeps a late close of an earlier shop from clearing the pointer to a
        // newer one.
        if (self->openShop_ == shop) self->openShop_ = nullptr;
        // Gone once faded out; the offer's price colour follows the new balance.
        engine::GameObject* object = shop->gameObject();
        // The extra 0.05 seconds let the shop's own fade finish before its object is destroyed.
        // The delay runs on the panel, not on the shop that is about to go, and in real time
        // because the game is paused.
        BehaviourExtensions::DelayRealtime(*self, ShopController::kFadeSeconds + 0.05f,
                                           [object] { object->Destroy(); });
    });
    // The shop was added after the last layout pass, so the canvas has to be laid out once more.
    RebuildLayout();
}

}  // namespace morvessa
