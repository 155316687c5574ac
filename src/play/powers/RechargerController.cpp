/*
 * Keeps the launcher's charge between 0 and 1: Update raises it until it is full, and each horn
 * the spawner announces lowers it through Fire. The slider follows the value, while the fill
 * colour switches when the bar becomes full and when a shot is taken.
 */
#include "play/powers/RechargerController.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISlider.h"
#include "play/horns/HornSpawnerController.h"
#include "play/powers/HabilityStatsProvider.h"

namespace morvessa {

void RechargerController::Start() {
    Show();
    if (fill) fill->color = fullColor;
}

void RechargerController::OnEnable() {
    if (listening_) return;
    listening_ = true;
    // The event is static and the callback holds `this`, so OnDisable must remove it.
    HornSpawnerController::OnSpawnedHorn.Add([this](const std::shared_ptr<HornSettings>& horn) { Fire(horn); },
                                             this);
}

void RechargerController::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    HornSpawnerController::OnSpawnedHorn.RemoveAll(this);
}

void RechargerController::Update() {
    if (value >= 1.f) return;
    // Game time: the bar stands still while the level is paused.
    value = std::min(1.f, value + time().deltaTime() * HabilityStatsProvider::GetVelocity());
    Show();
    if (value >= 1.f && fill) fill->color = fullColor;
}

void RechargerController::Fire(const std::shared_ptr<HornSettings>& /*horn*/) {
    // CanFire is not tested here: a shot at 0.1 brings the bar to 0, not below.
    value = std::max(0.f, value - kShotCost);
    Show();
    if (fill) fill->color = loadingColor;
}

void RechargerController::Show() {
    if (slider) slider->SetValue(value, false);
}

}  // namespace morvessa
