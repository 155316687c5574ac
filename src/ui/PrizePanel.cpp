/*
 * Builds and runs the prize panel, from creating its objects to reporting how the player took the
 * reward. SetUp finds the canvas, builds the panel inactive, activates it and calls Show, which
 * resets earlier state, fills the lines, picks the buttons and starts the animations. From there
 * either Collect, by button or back key, or OnAdRewarded settles the panel: resolved_ lets the
 * first one through and blocks the other. The panel pays nothing itself; it runs the action it was
 * given, and removal is a separate call to Close.
 */
#include "ui/PrizePanel.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "core/GlobalState.h"
#include "ui/CurrencyDisplayController.h"
#include "ui/PrizeLineController.h"
#include "ui/PrizePanelWidgets.h"
#include "content/LocalizationManager.h"
#include "content/SpriteProvider.h"
#include "util/BehaviourExtensions.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "ui/anim/AnimateActionUI.h"
#include "ui/anim/PanelAnimations.h"
#include "core/LogUtil.h"

namespace morvessa {

namespace pw = panelwidgets;

namespace {

constexpr float kHeaderStartY = 260.f;  // header waits above its place
constexpr float kCollectPairX = -200.f;

// Lays out one row from left to right: icon, amount, arrow, ad amount, ad icon. The last three are
// wired into the line so that it can hide them when the reward cannot be duplicated.
PrizeLineController* MakeLine(engine::GameObject& card, const std::string& name, float y, CurrencyType currency) {
    engine::GameObject* row = card.scene().CreateObject(name, &card);
    auto* rt = row->AddComponent<engine::RectTransform>();
    rt->anchoredPosition = {0.f, y};
    rt->sizeDelta = {760.f, 120.f};
    engine::UIImage* icon = pw::MakeImage(*row, "Icon", {-300.f, 0.f}, {100.f, 100.f});
    icon->sprite = SpriteProvider::GetCurrencySprite(currency);
    auto* line = row->AddComponent<PrizeLineController>();
    line->amountText = pw::MakeText(*row, "Amount", {-140.f, 0.f}, {200.f, 100.f}, "0");
    line->arrow = pw::MakeImage(*row, "Arrow", {20.f, 0.f}, {80.f, 40.f})->gameObject();
    line->adAmountText = pw::MakeText(*row, "AdAmount", {180.f, 0.f}, {200.f, 100.f}, "0");
    engine::UIImage* adIcon = pw::MakeImage(*row, "AdIcon", {320.f, 0.f}, {90.f, 90.f});
    adIcon->sprite = SpriteProvider::GetCurrencySprite(currency);
    line->adIcon = adIcon->gameObject();
    return line;
}

// The player's balance of one currency, live: the header shows the reward
// arriving. The display finds its "Image" and "Text" when it wakes, which is
// when the panel is first shown.
void MakeBalance(engine::GameObject& header, const std::string& name, CurrencyType currency, float x) {
    engine::GameObject* widget = header.scene().CreateObject(name, &header);
    auto* rt = widget->AddComponent<engine::RectTransform>();
    rt->anchoredPosition = {x, 0.f};
    rt->sizeDelta = {300.f, 100.f};
    engine::UIImage* icon = pw::MakeImage(*widget, "Image", {-90.f, 0.f}, {80.f, 80.f});
    // The icon is decoration and must not catch presses.
    icon->raycastTarget = false;
    pw::MakeText(*widget, "Text", {50.f, 0.f}, {190.f, 90.f}, "0")->alignment = engine::TextAlignment::MiddleLeft;
    widget->AddComponent<CurrencyDisplayController>()->currency = currency;
}

}  // namespace

PrizePanel* PrizePanel::Build(engine::GameObject& parent) {
    engine::GameObject* root = nullptr;
    engine::GameObject* card = pw::MakeModal(parent, "PrizePanel", {880.f, 1100.f}, &root);
    // Switched off before the component is added, so that Awake, which hooks up the buttons, runs
    // after the fields below are wired.
    root->SetActive(false);
    auto* panel = root->AddComponent<PrizePanel>();
    panel->cardAnimation = AddPanelPop(*card);

    // Hangs from the card's top edge, waiting above it until it slides in.
    engine::UIImage* header = pw::MakeImage(*card, "CurrencyHeader", {0.f, 0.f}, {700.f, 110.f},
                                            {0.1f, 0.15f, 0.25f, 1.f});
    panel->currencyHeader = header->gameObject()->GetComponent<engine::RectTransform>();
    // Anchor and pivot both sit at the top middle, so y = 0 puts the header flush with the card's
    // top edge and the starting 260 holds it that far above.
    panel->currencyHeader->anchorMin = panel->currencyHeader->anchorMax = {0.5f, 1.f};
    panel->currencyHeader->pivot = {0.5f, 1.f};
    panel->currencyHeader->anchoredPosition = {0.f, kHeaderStartY};
    MakeBalance(*header->gameObject(), "GoldBalance", CurrencyType::GOLD, -170.f);
    MakeBalance(*header->gameObject(), "DiamondBalance", CurrencyType::DIAMOND, 170.f);
    panel->titleCollected =
        pw::MakeText(*card, "TitleCollected", {0.f, 330.f}, {760.f, 90.f}, LocalizationManager::GetLocalizedValue("collected"))
            ->gameObject();
    panel->titleReward =
        pw::MakeText(*card, "TitleReward", {0.f, 200.f}, {760.f, 90.f}, LocalizationManager::GetLocalizedValue("reward"))
            ->gameObject();
    panel->rewardedGoldLine = MakeLine(*card, "GoldLine", 60.f, CurrencyType::GOLD);
    panel->rewardedDiamondLine = MakeLine(*card, "DiamondLine", -80.f, CurrencyType::DIAMOND);
    // The label's pointer is kept because Show changes its text when there is no reward.
    panel->collectBtn = pw::MakeButton(*card, "CollectButton", {kCollectPairX, -400.f}, {340.f, 130.f},
                                       LocalizationManager::GetLocalizedValue("collect"), &panel->collectBtnText);
    panel->adBtn = pw::MakeButton(*card, "AdButton", {200.f, -400.f}, {340.f, 130.f},
                                  LocalizationManager::GetLocalizedValue("watch_video"));
    return panel;
}

PrizePanel* PrizePanel::SetUp(engine::Engine& engine, const CurrencyPouch& collectedPouch,
                              const CurrencyPouch& rewardPouch, Action collectAction, Action viewAdAction,
                              bool canDuplicate, int index) {
    engine::GameObject* canvas = pw::FindCanvas(engine);
    if (canvas == nullptr) {
        LogUtil::Error("PrizePanel: the scene has no object tagged Canvas");
        return nullptr;
    }
    PrizePanel* panel = Build(*canvas);
    if (index != -1) pw::SetSiblingIndex(*panel->gameObject(), index);
    // Activation comes before Show, which needs the canvas group made in Awake and an active card
    // for the entrance animation.
    panel->gameObject()->SetActive(true);
    panel->Show(collectedPouch, rewardPouch, std::move(collectAction), std::move(viewAdAction), canDuplicate);
    return panel;
}

void PrizePanel::Awake() {
    group_ = gameObject()->GetComponent<engine::CanvasGroup>();
    if (group_ == nullptr) group_ = gameObject()->AddComponent<engine::CanvasGroup>();
    if (collectBtn != nullptr) collectBtn->onClick.Add([this] { Collect(); }, this);
    if (adBtn != nullptr) {
        // The hook is read at the press, so it may be installed after the panel was built.
        // Pressing does not settle the panel; only the reward event does, so collecting stays
        // possible if the ad pays nothing.
        adBtn->onClick.Add(
            [] {
                if (const auto& show = showRewardedAd()) show();
            },
            this);
    }
}

void PrizePanel::OnEnable() {
    // Registered under `this`, which is how OnDisable finds and removes it; a disabled panel does
    // not react to rewards.
    if (engine::Event<>* rewarded = adRewardedEvent()) rewarded->Add([this] { OnAdRewarded(); }, this);
}

void PrizePanel::OnDisable() {
    if (engine::Event<>* rewarded = adRewardedEvent()) rewarded->RemoveAll(this);
}

// Brings a panel that was shown before back to its starting state: parts hidden last time are
// visible again, the counters are at zero and resolved_ is cleared, without which Collect would
// return at once.
void PrizePanel::ResetState() {
    collectedPouch.Empty();
    rewardPouch.Empty();
    collectAction = nullptr;
    viewAdAction = nullptr;
    resolved_ = false;
    for (PrizeLineController* line : {rewardedGoldLine, rewardedDiamondLine}) {
        if (line == nullptr) continue;
        line->gameObject()->SetActive(true);
        line->Reset();
    }
    if (titleReward != nullptr) titleReward->SetActive(true);
    if (adBtn != nullptr) adBtn->gameObject()->SetActive(true);
}

void PrizePanel::SetButtonsInteractable(bool interactable) {
    if (collectBtn != nullptr) collectBtn->interactable = interactable;
    if (adBtn != nullptr) adBtn->interactable = interactable;
}

void PrizePanel::Show(const CurrencyPouch& collected, const CurrencyPouch& reward, Action collect, Action viewAd,
                      bool canDuplicate) {
    ResetState();
    collectedPouch = collected;
    rewardPouch = reward;
    collectAction = std::move(collect);
    viewAdAction = std::move(viewAd);
    SetButtonsInteractable(true);
    // Asked once per Show: an ad that finishes loading later does not bring the button up.
    const auto& loaded = rewardedAdLoaded();
    const bool adLoaded = loaded && loaded();
    if (adBtn != nullptr) adBtn->gameObject()->SetActive(adLoaded);

    // The ad side still counts at twice the base step whatever the multiplier. A reward of 100
    // with multiplier 3 steps by 2 and 4, reaching 100 after 50 frames and 300 after 75.
    const std::int32_t multiplier = GlobalState::adMultiplier;
    if (rewardedGoldLine != nullptr)
        rewardedGoldLine->SetUp(reward.gold, reward.gold * multiplier, canDuplicate);
    if (rewardedDiamondLine != nullptr)
        rewardedDiamondLine->SetUp(reward.diamonds, reward.diamonds * multiplier, canDuplicate);

    // With nothing to multiply, the ad offer goes away even if an ad is loaded, and the button
    // merely acknowledges.
    if (reward.IsEmpty()) {
        if (adBtn != nullptr) adBtn->gameObject()->SetActive(false);
        if (collectBtnText != nullptr) collectBtnText->text = LocalizationManager::GetLocalizedValue("ok");
    } else if (!canDuplicate) {
        if (adBtn != nullptr) adBtn->gameObject()->SetActive(false);
    }
    // Alone, the collect button takes the middle; beside the ad button, the left.
    if (collectBtn != nullptr) {
        // Read after the choices above, since they decide whether the ad button is still showing.
        const bool pair = adBtn != nullptr && adBtn->gameObject()->activeSelf();
        if (auto* rt = collectBtn->gameObject()->GetComponent<engine::RectTransform>())
            rt->anchoredPosition.x = pair ? kCollectPairX : 0.f;
    }

    // Remembered so that a back press from the frame in which the panel appeared does not also
    // collect the reward.
    shownFrame_ = time().frameCount();
    if (cardAnimation != nullptr && cardAnimation->gameObject()->activeInHierarchy()) cardAnimation->Enter();
    if (group_ != nullptr) {
        // Made transparent at once, so the panel does not flash at full opacity before the fade
        // begins.
        group_->alpha = 0.f;
        BehaviourExtensions::AnimateRealtime(*this, 0.f, 1.f, kFadeSeconds, EaseMode::LINEAR,
                                             [this](float a) { group_->alpha = a; });
    }
    if (currencyHeader != nullptr) {
        BehaviourExtensions::DelayRealtime(*this, kHeaderDelay, [this] {
            // Read when the delay ends, so the slide starts from where the header is then: 260 to
            // 0 on the first showing, while a header already in place stays at 0.
            const float from = currencyHeader->anchoredPosition.y;
            BehaviourExtensions::AnimateRealtime(*this, from, 0.f, kHeaderSlideSeconds, EaseMode::OUT,
                                                 [this](float y) { currencyHeader->anchoredPosition.y = y; });
        });
    }
}

void PrizePanel::Update() {
    // Back takes the reward and leaves, as the collect button does.
    auto* input = engine().GetSystem<engine::Input>();
    // The interactable check makes the key follow the button, so it stops working once the panel
    // is settled.
    if (input && input->backPressed() && time().frameCount() != shownFrame_ && collectBtn != nullptr &&
        collectBtn->interactable)
        Collect();
}

void PrizePanel::Collect() {
    if (resolved_) return;
    // Set before the action runs, so a reward event or a second press arriving from inside it
    // finds the panel settled.
    resolved_ = true;
    SetButtonsInteractable(false);
    if (collectAction) collectAction();
}

// Runs viewAdAction instead of collectAction, not on top of it, so that action has to cover the
// full payout.
void PrizePanel::OnAdRewarded() {
    if (resolved_) return;
    LogUtil::Log("AD VIEWED!");
    resolved_ = true;
    SetButtonsInteractable(false);
    if (viewAdAction) viewAdAction();
}

// The component sits on the panel's root, so this removes the card and everything under it.
void PrizePanel::Close() { gameObject()->Destroy(); }

}  // namespace morvessa
