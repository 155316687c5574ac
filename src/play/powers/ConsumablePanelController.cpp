/*
 * Carries a consumable from the button press to the saved stock. A button raises the static
 * OnClick, and the panel drops presses that come while the game is not running or with nothing in
 * stock. It then either applies the consumable at once through DirectUse or selects it and tells
 * the click detector, whose OnConsumableSpawned event reports the placement. Both ways meet in
 * ConsumeConsumable, which lowers the stock and saves. The panel checks stock in its own
 * consumables map while the buttons read the inventory, so a use has to lower both.
 */
#include "play/powers/ConsumablePanelController.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "content/SpriteProvider.h"
#include "core/EventManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "meta/InventoryModel.h"
#include "meta/TalvenHability.h"
#include "persistence/SaveManager.h"
#include "play/horns/ClickDetectorController.h"
#include "play/horns/DrawAimerController.h"
#include "play/horns/HornSpawnerController.h"
#include "play/level/TimerController.h"
#include "play/powers/ConsumableProvider.h"
#include "play/powers/ConsumableSpawnerController.h"
#include "play/powers/HabilityStatsProvider.h"
#include "play/powers/PowerHooks.h"
#include "util/BehaviourExtensions.h"
#include "util/EnumNames.h"

namespace morvessa {

namespace {

bool Obtained(ConsumableType consumable) {
    // A missing hability and one still at level 0 both count as not obtained, and Refresh then
    // hides the button.
    const TalvenHability* hability = InventoryModel::GetHability(ConsumableProvider::GetHability(consumable));
    return hability && hability->level > 0;
}

std::int32_t InventoryCount(ConsumableType consumable) {
    const auto counts = InventoryModel::GetConsumables();
    const auto it = counts.find(consumable);
    // A consumable without an entry in the inventory is one the player holds none of.
    return it == counts.end() ? 0 : it->second;
}

}  // namespace

// ---- button ----------------------------------------------------------------------

void ConsumableButtonController::Start() {
    if (image) image->sprite = SpriteProvider::GetConsumableSprite(consumable);
    // The resting scale is measured once, before the first pulse. Measured during a pulse it would
    // be a swollen value, and the text would settle too large. PulseCount takes it itself if it
    // runs before Start.
    if (text && !textScaleTaken_) {
        textOriginalScale = text->transform().localScale;
        textScaleTaken_ = true;
    }
    if (auto* button = gameObject()->GetComponent<engine::UIButton>())
        button->onClick.Add([this] { ToggleConsumable(); }, this);
    // A suggestion nobody took up is pointed at now and then.
    StartRoutine([this, elapsed = 0.f, next = 20.f](float dt) mutable {
        elapsed += dt;
        if (elapsed < next) return false;
        next += 10.f;
        if (isRecommended && !isUsed) Highlight();
        return false;
    });
}

void ConsumableButtonController::ToggleConsumable() {
    // Set by the press itself, before the panel decides, so even a refused press ends the
    // reminders.
    isUsed = true;
    OnClick.Raise(consumable);
}

void ConsumableButtonController::Refresh() {
    gameObject()->SetActive(Obtained(consumable));
    count = InventoryCount(consumable);
    // The count and the infinite sign exclude each other, and the text is rewritten only when it
    // is the one shown.
    if (text) text->gameObject()->SetActive(!isInfinite);
    if (infinite) infinite->SetActive(isInfinite);
    if (text && !isInfinite) text->text = std::to_string(count);
}

void ConsumableButtonController::SetSelected(bool value) {
    selected = value;
    if (selectedImg) selectedImg->SetActive(value);
}

void ConsumableButtonController::PulseCount() {
    if (!text || !gameObject()->activeInHierarchy()) return;
    if (!textScaleTaken_) {
        textOriginalScale = text->transform().localScale;
        textScaleTaken_ = true;
    }
    engine::Transform* shown = &text->transform();
    const engine::Vec2 original = textOriginalScale;
    // The sine over 0 to pi takes the scale from 1 up to 2 times the original halfway and back to
    // 1. The closing callback writes the exact original, as sin(pi) in floating point is not quite
    // zero.
    BehaviourExtensions::AnimateRealtime(
        *this, 0.f, std::numbers::pi_v<float>, animationTime, EaseMode::LINEAR,
        [shown, original](float v) { shown->localScale = original * (1.f + std::sin(v)); },
        [shown, original](float) { shown->localScale = original; });
}

void ConsumableButtonController::Highlight() {
    ++highlights;
    engine::Transform* shown = &transform();
    BehaviourExtensions::AnimateValue(
        *this, 0.f, std::numbers::pi_v<float>, 0.6f, EaseMode::LINEAR,
        [shown](float v) {
            // Peaks at 1.15 halfway through the 0.6 seconds. The end sets the scale to 1, so the
            // button is expected to rest at that size.
            const float s = 1.f + 0.15f * std::sin(v);
            shown->localScale = {s, s};
        },
        [shown](float) { shown->localScale = {1.f, 1.f}; });
}

// ---- panel -----------------------------------------------------------------------

void ConsumablePanelController::OnEnable() {
    // A second enable without a disable between would add the handlers twice, and one press would
    // then select and at once cancel a consumable.
    if (listening_) return;
    listening_ = true;
    ConsumableButtonController::OnClick.Add([this](ConsumableType c) { OnConsumableSelected(c); }, this);
    ClickDetectorController::OnConsumableSpawned.Add([this] { ConsumableSpawned(); }, this);
}

void ConsumablePanelController::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    ConsumableButtonController::OnClick.RemoveAll(this);
    ClickDetectorController::OnConsumableSpawned.RemoveAll(this);
}

void ConsumablePanelController::CollectButtons() {
    // The children are gathered once, whichever caller comes first. Buttons added under the panel
    // later are not picked up.
    if (collected_) return;
    collected_ = true;
    buttonConsumableList = gameObject()->GetComponentsInChildren<ConsumableButtonController>(true);
}

void ConsumablePanelController::FindParts() {
    engine::Scene& scene = gameObject()->scene();
    if (!hornSpawner) hornSpawner = scene.FindObjectOfType<HornSpawnerController>();
    if (!clickDetector) clickDetector = scene.FindObjectOfType<ClickDetectorController>();
    // Depends on the click detector having been looked up just above. Its own aimer is preferred,
    // so that both work on the same one.
    if (!aimer) aimer = clickDetector && clickDetector->aimer ? clickDetector->aimer : scene.FindObjectOfType<DrawAimerController>();
    if (!spawner) spawner = scene.FindObjectOfType<ConsumableSpawnerController>();
    if (!spawner) spawner = scene.CreateObject("ConsumableSpawner")->AddComponent<ConsumableSpawnerController>();
    // Only an empty slot is filled, so a placer already given to the detector stays. Sharing the
    // spawner lets Cancel hide the preview the detector shows.
    if (clickDetector && !clickDetector->consumableSpawner) clickDetector->consumableSpawner = spawner;
}

void ConsumablePanelController::Start() {
    CollectButtons();
    FindParts();
    Refresh();
}

void ConsumablePanelController::Refresh() {
    CollectButtons();
    // A fresh copy of the stock, which ConsumeConsumable then lowers alongside the inventory.
    consumables = InventoryModel::GetConsumables();
    for (ConsumableButtonController* button : buttonConsumableList) button->Refresh();
}

void ConsumablePanelController::SetRecommendedConsumables(const std::vector<ConsumableType>& types) {
    CollectButtons();
    bool marked = false;
    for (ConsumableButtonController* button : buttonConsumableList) {
        // At most one button is marked, and the order of the buttons decides, not that of types.
        // With buttons BOMB, AIM and types AIM, BOMB, only BOMB is marked. The other buttons lose
        // an earlier mark.
        const bool hit = !marked && std::find(types.begin(), types.end(), button->consumable) != types.end();
        button->isRecommended = hit;
        marked = marked || hit;
    }
}

bool ConsumablePanelController::IsInfinite(ConsumableType consumable) const {
    return std::find(infiniteConsumables.begin(), infiniteConsumables.end(), consumable) != infiniteConsumables.end();
}

std::int32_t ConsumablePanelController::CountOf(ConsumableType consumable) const {
    const auto it = consumables.find(consumable);
    return it == consumables.end() ? 0 : it->second;
}

ConsumableButtonController* ConsumablePanelController::GetButton(ConsumableType consumable) const {
    for (ConsumableButtonController* button : buttonConsumableList)
        if (button->consumable == consumable) return button;
    return nullptr;
}

void ConsumablePanelController::OnConsumableSelected(ConsumableType consumable) {
    if (!PowerHooks::GameRunning(engine())) return;
    // Pressing the selected button again deselects it. This comes before the stock check, so a
    // selection can be dropped whatever the count is.
    if (selectedConsumable == consumable) {
        Cancel();
        return;
    }
    if (CountOf(consumable) <= 0 && !IsInfinite(consumable)) return;
    if (audioSource) audioSource->Play();
    // Membership in directConsumables decides the path. A type added to that list also needs its
    // case in DirectUse, or it would be spent without effect.
    const bool direct =
        std::find(directConsumables.begin(), directConsumables.end(), consumable) != directConsumables.end();
    if (direct)
        DirectUse(consumable);
    else
        SelectButton(consumable);
}

void ConsumablePanelController::Cancel() {
    // The cleanup below runs even with nothing selected, so OnDeselect listeners must cope with
    // being called without a selection before it.
    if (selectedConsumable) {
        if (ConsumableButtonController* button = GetButton(*selectedConsumable)) button->SetSelected(false);
        selectedConsumable.reset();
    }
    if (spawner) spawner->Cancel();
    if (clickDetector) clickDetector->DeselectedConsumable();
    OnDeselect.Raise();
}

void ConsumablePanelController::SelectButton(ConsumableType consumable) {
    // Drops the former selection, which keeps at most one button lit. It has to come before the
    // assignment below because it resets selectedConsumable, and it means listeners hear
    // OnDeselect ahead of each OnSelect.
    Cancel();
    if (ConsumableButtonController* button = GetButton(consumable)) button->SetSelected(true);
    selectedConsumable = consumable;
    if (clickDetector) clickDetector->SelectedConsumable(consumable);
    OnSelect.Raise(consumable);
}

void ConsumablePanelController::ConsumeConsumable(ConsumableType consumable) {
    // Infinite consumables leave before the counter, the report and the save, so the callers raise
    // used for them.
    if (IsInfinite(consumable)) return;
    // Expects at least one in stock, which OnConsumableSelected has checked before a direct use or
    // a selection.
    consumables[consumable] = CountOf(consumable) - 1;
    ++used;
    const std::string name = ToString(consumable);
    if (const auto& report = PowerHooks::consumableItemUsed()) report(name.c_str());
    // The inventory is lowered before it is written, so the save holds the stock after this use.
    InventoryModel::ConsumeConsumable(consumable);
    SaveManager::WriteInventory();
    SaveManager::Save();
}

void ConsumablePanelController::RefreshConsumableButton(ConsumableType consumable) {
    for (ConsumableButtonController* button : buttonConsumableList) {
        if (button->consumable != consumable) continue;
        // Reads the count from the inventory, so this is called after ConsumeConsumable.
        button->Refresh();
        button->PulseCount();
    }
}

void ConsumablePanelController::DirectUse(ConsumableType consumable) {
    // Exactly one of this line and ConsumeConsumable counts the use, so it raises used by one
    // either way.
    if (IsInfinite(consumable)) ++used;
    ConsumeConsumable(consumable);
    RefreshConsumableButton(consumable);
    switch (consumable) {
        case ConsumableType::AIM:
            if (aimer) aimer->AddExtraAim(HabilityStatsProvider::GetExtraAim(), HabilityStatsProvider::GetExtraLength());
            if (glasses) glasses->SetActive(true);
            break;
        case ConsumableType::RAINBOW:
            if (hornSpawner) hornSpawner->AddRainbowConsumable(HabilityStatsProvider::GetExtraRainbowValue());
            break;
        case ConsumableType::STOP_TIME: {
            // One duration serves both the freeze effect and the delay before RESUME_TIME, so the
            // ice goes when the clock starts again.
            const float seconds = HabilityStatsProvider::GetClockTime();
            TimerController::Freeze(engine(), seconds);
            EventManager::TriggerEvent(engine(), EventManager::STOP_TIME);
            // Owned by the level's event bus object when there is one, so the
            // resume is dropped with the scene, not with this panel.
            BehaviourExtensions::Delay(*this, seconds, [this] { EventManager::TriggerEvent(engine(), EventManager::RESUME_TIME); });
            break;
        }
        default: break;
    }
}

void ConsumablePanelController::ConsumableSpawned() {
    if (!selectedConsumable) return;
    // Copied out because Cancel empties the optional.
    const ConsumableType placed = *selectedConsumable;
    if (IsInfinite(placed)) ++used;
    ConsumeConsumable(placed);
    RefreshConsumableButton(placed);
    // Ends the selection even with stock left, so the next placement needs another press.
    Cancel();
}

void ConsumablePanelController::AddInfiniteConsumable(ConsumableType consumable) {
    // Keeps the list free of duplicates when the same consumable is granted twice.
    if (IsInfinite(consumable)) return;
    infiniteConsumables.push_back(consumable);
    CollectButtons();
    // Only the flag changes here. The infinite sign takes the place of the count at the button's
    // next Refresh.
    for (ConsumableButtonController* button : buttonConsumableList)
        if (button->consumable == consumable) button->isInfinite = true;
}

}  // namespace morvessa
