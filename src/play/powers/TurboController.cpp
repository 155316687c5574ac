/*
 * Runs the turbo bar from combos to turbo horns. Start hides the bar for a player without turbos,
 * and Update looks again until play begins; RefreshStart maps owned turbos to buttons and sets
 * turboMax. Combos pass through OnCombo and Increase into turboLevel, which decides the lit
 * buttons, and ExecTurbo spends it and hands the turbo to the horn spawner. The slider, the button
 * states and `charge` are all derived from turboLevel.
 */
#include "play/powers/TurboController.h"

#include <algorithm>
#include <string>

#include "content/LocalizationManager.h"
#include "content/SpriteProvider.h"
#include "core/GlobalState.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/render/SpriteSheets.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "meta/InventoryModel.h"
#include "meta/TalvenHability.h"
#include "play/balls/SpecialBalls.h"
#include "play/horns/HornController.h"
#include "play/horns/HornSpawnerController.h"
#include "play/level/GameController.h"
#include "play/powers/PowerHooks.h"
#include "play/powers/TurboProvider.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

namespace {

HornType HornOf(TurboType turbo) {
    switch (turbo) {
        case TurboType::LASER: return HornType::LASER;
        case TurboType::LIGHTNING: return HornType::LIGHTNING;
        default: return HornType::DEBACLE;
    }
}

}  // namespace

// An empty std::function tests false, so the level controller answers unless a hook is set.
bool PowerHooks::GameRunning(engine::Engine& engine) {
    const auto& running = isGameRunning();
    return running ? running() : GameController::IsGameRunning(engine);
}

void TurboController::OnEnable() {
    if (listening_) return;
    listening_ = true;
    // Both events are static, so callbacks holding `this` would outlast the component if OnDisable
    // did not remove them.
    HornController::OnDidCombo.Add([this](std::int32_t combo) { OnCombo(combo); }, this);
    // A chain of explosive balls is a combo of the shot that set it off.
    ExplosiveBallController::OnDidCombo.Add([this](std::int32_t combo) { OnCombo(combo); }, this);
}

void TurboController::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    HornController::OnDidCombo.RemoveAll(this);
    ExplosiveBallController::OnDidCombo.RemoveAll(this);
}

void TurboController::Start() {
    if (!hornSpawner) hornSpawner = gameObject()->scene().FindObjectOfType<HornSpawnerController>();
    if (InventoryModel::GetTurboCount() <= 0) {
        if (slider) slider->gameObject()->SetActive(false);
        if (turboBtnContainer) turboBtnContainer->SetActive(false);
        isActive = false;
        return;
    }
    isActive = true;
    RefreshStart();
}

void TurboController::Update() {
    if (settled_ || isActive) return;
    // settled_ is set before the count is read, so the first frame of play still gets one last
    // look; a turbo gained later no longer opens the bar.
    settled_ = PowerHooks::GameRunning(engine());
    if (InventoryModel::GetTurboCount() <= 0) return;
    isActive = true;
    RefreshStart();
}

void TurboController::SetWidth(engine::GameObject* object, float units) {
    if (!object) return;
    if (auto* rect = object->GetComponent<engine::RectTransform>()) rect->sizeDelta.x = units * unitWidth;
}

void TurboController::RefreshStart() {
    const std::vector<TalvenHability*> owned = InventoryModel::GetActiveTurbos();
    // Turbos past the third get no button and add no section.
    availableTurboCount = static_cast<std::int32_t>(std::min<std::size_t>(owned.size(), kButtons));
    // Each button fires the turbo the player owns in its place (shop order),
    // so a player with one power gets that power, whichever it is.
    for (std::int32_t i = 0; i < availableTurboCount; ++i)
        turbos[static_cast<std::size_t>(i)] = TurboProvider::GetTurbo(owned[static_cast<std::size_t>(i)]->type);
    for (std::int32_t i = 0; i < kButtons; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (engine::UIButton* button = turboButtons[at]) button->gameObject()->SetActive(i < availableTurboCount);
        if (engine::UIImage* icon = turboIcons[at]) icon->sprite = SpriteProvider::GetHornSprite(HornOf(turbos[at]), BallColor::BLUE);
    }
    // Undoes the hiding done in Start when the first turbo arrives after it.
    if (availableTurboCount > 0) {
        if (slider) slider->gameObject()->SetActive(true);
        if (turboBtnContainer) turboBtnContainer->SetActive(true);
    }
    // With three turbos the widths set in the scene stay. At the default unitWidth the bar is 9 x
    // 20 = 180 canvas units for one turbo and 17 x 20 = 340 for two.
    if (availableTurboCount == 1 || availableTurboCount == 2) {
        const bool one = availableTurboCount == 1;
        if (slider) SetWidth(slider->gameObject(), one ? 9.f : 17.f);
        SetWidth(turboBtnContainer, one ? 8.6f : 16.6f);
        if (fillAreaLightBackground) SetWidth(fillAreaLightBackground->gameObject(), one ? 8.6f : 16.6f);
    }
    const std::string colors = "turbo_colors_" + std::to_string(availableTurboCount);
    for (engine::UIImage* image : {fillAreaBackground, fillAreaLightBackground})
        if (image && engine::SpriteSheets::Has("UI/turbo_colors", colors)) image->SetSprite("UI/turbo_colors", colors);
    turboMax = availableTurboCount * GlobalState::turboLevelStep;
    Refresh();
}

void TurboController::Refresh() {
    if (slider) slider->SetValue(turboMax > 0 ? static_cast<float>(turboLevel) / static_cast<float>(turboMax) : 0.f, false);
    // Button i needs i + 1 sections: with a turboLevelStep of 10, a charge of 25 lights the first
    // two buttons.
    for (std::int32_t i = 0; i < kButtons; ++i)
        if (engine::UIButton* button = turboButtons[static_cast<std::size_t>(i)])
            button->interactable = turboLevel >= GlobalState::turboLevelStep * (i + 1);
}

bool TurboController::IsFull(std::int32_t turboIndex) const {
    const std::int32_t sections = turboIndex < 0 ? availableTurboCount : turboIndex + 1;
    // Without the turboMax test a bar with no turbos would count as full, since 0 sections need no
    // charge.
    return turboMax > 0 && turboLevel >= sections * GlobalState::turboLevelStep;
}

std::int32_t TurboController::RiseFor(std::int32_t combo) {
    // A combo at the minimum gives 1 and each step above it 2 more (1, 3, 5...), up to
    // maxTurboRise. Below the minimum the result would be negative, so OnCombo turns such combos
    // away first.
    return std::min(2 * (combo - GlobalState::comboMinInteractions) + 1, GlobalState::maxTurboRise);
}

void TurboController::OnCombo(std::int32_t combo) {
    if (combo < GlobalState::comboMinInteractions) return;
    const std::int32_t rise = RiseFor(combo);
    if (!isActive) return;
    // Only the text waits its turn: with the default times the first shows after 0.2 s, and a
    // second combo while that one is pending after 0.6 s. The charge itself rises at once, below.
    const float wait = baseDelay + animationTime * static_cast<float>(queuedAnimations);
    ++queuedAnimations;
    BehaviourExtensions::Delay(*this, wait, [this, rise] {
        if (text) text->text = LocalizationManager::GetLocalizedValue("turbo") + " +" + std::to_string(rise);
        if (text) {
            // The combo text pops in.
            engine::Transform* shown = &text->transform();
            BehaviourExtensions::AnimateValue(*this, 1.4f, 1.f, animationTime, EaseMode::OUT,
                                              [shown](float s) { shown->localScale = {s, s}; });
        }
        --queuedAnimations;
    });
    Increase(rise);
}

void TurboController::Increase(std::int32_t rise) {
    // Leaving here when full keeps OnTurboFilled from being raised again until a turbo has been
    // spent.
    if (IsFull()) return;
    const float from = turboMax > 0 ? static_cast<float>(turboLevel) / static_cast<float>(turboMax) : 0.f;
    turboLevel = std::min(turboMax, turboLevel + rise);
    charge = turboLevel / GlobalState::turboLevelStep;
    Refresh();
    AnimateBar(from, static_cast<float>(turboLevel) / static_cast<float>(turboMax), IsFull());
}

void TurboController::AnimateBar(float from, float to, bool filled) {
    // Without a slider there is no animation to carry the event, so it is raised at once.
    if (!slider) {
        if (filled) OnTurboFilled.Raise();
        return;
    }
    engine::UISlider* bar = slider;
    BehaviourExtensions::AnimateRealtime(
        *this, from, to, 0.3f, EaseMode::IN_OUT, [bar](float v) { bar->SetValue(v, false); },
        [filled](float) {
            if (filled) OnTurboFilled.Raise();
        });
}

void TurboController::ExecTurbo(std::int32_t turboIndex) {
    if (turboIndex < 0 || turboIndex >= kButtons) return;
    // IsFull also keeps out buttons without a turbo: index 2 with two owned needs three sections,
    // more than turboMax. It also proves turboMax above 0 for the divisions below.
    if (!PowerHooks::GameRunning(engine()) || !IsFull(turboIndex)) return;
    ++count;
    if (hornSpawner) hornSpawner->AddTurbo(turbos[static_cast<std::size_t>(turboIndex)]);
    const float from = static_cast<float>(turboLevel) / static_cast<float>(turboMax);
    // With a step of 10, index 1 costs 20, so a charge of 25 leaves 5.
    turboLevel = std::max(0, turboLevel - (turboIndex + 1) * GlobalState::turboLevelStep);
    AnimateBar(from, static_cast<float>(turboLevel) / static_cast<float>(turboMax), false);
    Refresh();
    OnTurboSelected.Raise();
    charge = turboLevel / GlobalState::turboLevelStep;
}

}  // namespace morvessa
