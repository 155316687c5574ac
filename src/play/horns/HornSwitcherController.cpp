#include "play/horns/HornSwitcherController.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "play/horns/HornPreviewController.h"
#include "play/horns/HornSpawnerController.h"
#include "play/level/GameController.h"
#include "core/GlobalState.h"
#include "meta/InventoryModel.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

void HornSwitcherController::Start() {
    if (InventoryModel::CanSwitch()) return;
    // The switch is taught from level 3 on; before that (trials included,
    // their ids are negative) the control is not there at all.
    if (GlobalState::levelID < GlobalState::switchInitialLevel)
        gameObject()->SetActive(false);
    else
        InventoryModel::SetSwitch(true);
}

void HornSwitcherController::Switch() {
    // A control hidden for this level must not swap either: its tap area may
    // live on the HUD, outside the hidden object, and still take taps.
    if (!isActiveAndEnabled()) return;
    if (!active || HornSpawnerController::AvailableHorns() <= 1) return;
    const auto& askRunning = isGameRunning();
    const bool running = askRunning ? askRunning() : GameController::IsGameRunning(engine());
    if (!running) return;

    OnHornSwitchClick.Raise();
    active = false;
    StopRoutine(reactivate_);
    reactivate_ = BehaviourExtensions::Delay(*this, GlobalState::switchTime + 0.1f, [this] { active = true; });
    Animate();
}

float HornSwitcherController::ControlTurn(engine::Vec2 c, engine::Vec2 a, engine::Vec2 b) {
    const float angle = -engine::Vec2::SignedAngle(a - c, b - c);
    return std::nearbyint(angle / 45.f) * 45.f;
}

void HornSwitcherController::Animate() {
    if (!preview1 || !preview2) return;
    const engine::Vec2 c = transform().position();
    preview1->ReadPlaces();
    preview2->ReadPlaces();
    const engine::Vec2 a = preview1->initialPos;
    const engine::Vec2 b = preview2->initialPos;
    const float beta = ControlTurn(c, a, b);

    StopRoutine(turn_);
    turn_ = BehaviourExtensions::AnimateValue(
        *this, 0.f, beta, GlobalState::switchTime, EaseMode::IN_OUT,
        [this](float angle) { transform().localRotation = angle; },
        [this](float) { transform().localRotation = 0.f; });

    const float scale1 = preview1->initialScale.x;
    const float scale2 = preview2->initialScale.x;
    preview1->AnimateSwitch(c, b, scale2);
    preview2->AnimateSwitch(c, a, scale1);
}

}  // namespace morvessa
