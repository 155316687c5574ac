/*
 * Runs the panel that sells lives for gold, from its opening to the fade that closes it. Awake
 * registers the scene's panel as the shared instance, finds its parts and hides it; Show later
 * brings it back through that instance. A purchase pays, saves, locks the button and starts a
 * timer that hides the panel. Two routine handles, one for the fade and one for the timer, are
 * stopped at every showing and hiding so that an old one cannot act on the new state.
 */
#include "ui/RefillLivesPanelController.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/FieldList.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "core/GlobalState.h"
#include "meta/InventoryModel.h"
#include "meta/LifeManager.h"
#include "persistence/SaveManager.h"
#include "util/BehaviourExtensions.h"
#include "core/LogUtil.h"
#include "ui/DialogKeys.h"

namespace morvessa {

void RefillLivesPanelController::DeclareFields(engine::FieldList<RefillLivesPanelController>& fields) {
    fields.Add("animate", &RefillLivesPanelController::animate);
    fields.Add("priceText", &RefillLivesPanelController::priceTextPath);
    fields.Add("button", &RefillLivesPanelController::buttonPath);
    fields.Add("shopAnimator", &RefillLivesPanelController::shopPanelPath);
}

void RefillLivesPanelController::Show() {
    if (instance == nullptr) {
        LogUtil::Error("RefillLivesPanelController: no refill panel in this scene");
        return;
    }
    instance->ShowPanel();
}

// Parts that were set directly win; a path is searched only for a part that is still null. Text
// and button must lie below the panel, while the shop is looked for in ever wider circles.
void RefillLivesPanelController::Awake() {
    instance = this;
    engine::Transform& self = transform();
    if (priceText == nullptr && !priceTextPath.empty())
        if (engine::Transform* t = self.Find(priceTextPath)) priceText = t->gameObject().GetComponent<engine::UIText>();
    if (button == nullptr && !buttonPath.empty())
        if (engine::Transform* t = self.Find(buttonPath)) button = t->gameObject().GetComponent<engine::UIButton>();
    if (shopPanel == nullptr && !shopPanelPath.empty()) {
        // The shop usually sits beside the panel (or at the top of the
        // scene), not inside it.
        engine::Transform* t = self.Find(shopPanelPath);
        if (t == nullptr && self.parent() != nullptr) t = self.parent()->Find(shopPanelPath);
        if (t == nullptr) {
            // Last resort: each root is compared by its own name first, then searched below; the
            // first hit ends the loop.
            for (engine::GameObject* root : gameObject()->scene().rootObjects()) {
                if (root->name == shopPanelPath) t = &root->transform();
                else t = root->transform().Find(shopPanelPath);
                if (t != nullptr) break;
            }
        }
        if (t != nullptr) shopPanel = &t->gameObject();
        else LogUtil::Error("RefillLivesPanelController: no shop panel at " + shopPanelPath);
    }
    if (button != nullptr) button->onClick.Add([this] { TryToBuyLives(); }, this);
    else LogUtil::Error("RefillLivesPanelController: no buy button");
    sound_ = gameObject()->GetComponent<engine::AudioSource>();
    group_ = gameObject()->GetComponent<engine::CanvasGroup>();

    // Set here as well as in Start, so that ShowPanel has a price to write even if Start has not
    // run yet.
    price = CurrencyAmount{GlobalState::fillLivesPrice, CurrencyType::GOLD};
    gameObject()->SetActive(false);  // shown only when asked for
}

void RefillLivesPanelController::Start() {
    price = CurrencyAmount{GlobalState::fillLivesPrice, CurrencyType::GOLD};
    if (priceText != nullptr) priceText->text = std::to_string(price.amount);
}

void RefillLivesPanelController::OnDestroy() {
    DialogKeys::Close(*this);
    if (button != nullptr) button->onClick.RemoveAll(this);
    // Cleared only if it still points here: another panel's Awake may have taken the place in the
    // meantime.
    if (instance == this) instance = nullptr;
}

bool RefillLivesPanelController::visible() const { return gameObject()->activeSelf(); }

void RefillLivesPanelController::ShowPanel() {
    gameObject()->SetActive(true);
    DialogKeys::Open(*this);
    // Without this, reopening the panel within the 1.5 seconds after a purchase would let the
    // earlier timer close it again.
    StopRoutine(hideLater_);
    StopRoutine(fade_);
    if (button != nullptr) button->interactable = true;
    if (priceText != nullptr) priceText->text = std::to_string(price.amount);
    if (group_ != nullptr) {
        group_->interactable = true;
        group_->blocksRaycasts = true;
        if (animate) {
            // Set at once, so the panel is not seen at its old opacity before the fade's first
            // step.
            group_->alpha = 0.f;
            fade_ = BehaviourExtensions::AnimateRealtime(*this, 0.f, 1.f, kFadeSeconds, EaseUtil::EaseMode::OUT,
                                                         [this](float a) { group_->alpha = a; });
        } else {
            group_->alpha = 1.f;
        }
    }
}

void RefillLivesPanelController::Update() {
    switch (DialogKeys::Poll(*this)) {
        case DialogKeys::Key::BACK: Hide(); break;
        case DialogKeys::Key::CONFIRM:
            // Enter obeys the button's lock, so it cannot buy a second time while the panel waits
            // to close.
            if (button == nullptr || button->interactable) TryToBuyLives();
            break;
        case DialogKeys::Key::NONE: break;
    }
}

// May be called in any state: on a hidden panel it only releases the keys and stops the routines.
// The object stays active until the fade ends, because the fade runs on it.
void RefillLivesPanelController::Hide() {
    DialogKeys::Close(*this);
    StopRoutine(hideLater_);
    StopRoutine(fade_);
    if (!gameObject()->activeSelf()) return;
    if (group_ != nullptr && animate) {
        // Input is cut off at the start of the fade, so a panel on its way out takes no more
        // presses.
        group_->interactable = false;
        group_->blocksRaycasts = false;
        // Starts from the current opacity, so closing during the fade-in does not jump to full
        // first.
        fade_ = BehaviourExtensions::AnimateRealtime(
            *this, group_->alpha, 0.f, kFadeSeconds, EaseUtil::EaseMode::IN, [this](float a) { group_->alpha = a; },
            [this](float) { gameObject()->SetActive(false); });
        // An empty handle means the fade did not start; the panel is then hidden directly below.
        if (fade_) return;
    }
    gameObject()->SetActive(false);
}

void RefillLivesPanelController::TryToBuyLives() {
    if (InventoryModel::AreLivesFilled()) {
        // The timer refilled them while the panel was open: nothing to sell.
        Hide();
        return;
    }
    if (!InventoryModel::CanPay(price)) {
        // Set before either way of opening the shop, so the shop can already read it while
        // opening. The refill panel itself stays open.
        GlobalState::shopContext = kShopContext;
        if (const auto& open = openShop()) open();
        else if (shopPanel != nullptr) shopPanel->SetActive(true);
        else LogUtil::Error("RefillLivesPanelController: no shop to open");
        return;
    }
    // Lives and gold are both changed before the one save, so they are written together.
    InventoryModel::AddLives(5);
    InventoryModel::SubstractPrice(price);
    SaveManager::WriteInventory();
    SaveManager::Save();
    if (sound_ != nullptr) sound_->Play();
    if (button != nullptr) button->interactable = false;  // one purchase per showing
    hideLater_ = BehaviourExtensions::Delay(*this, kHideDelay, [this] { Hide(); });
    if (auto& report = LifeManager::services().reportLivesRefilled) report();
}

}  // namespace morvessa
