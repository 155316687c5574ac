/*
 * Shows a bubble with the current horn's color as a symbol, for players with the color blindness
 * setting. The spawner's change and replace events both end in HornChanged, which looks only at
 * the first horn of the list. Colored horns show the bubble and others hide it, with a scale
 * animation around the size remembered in Awake.
 */
#include "play/horns/ColorblindPreviewController.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "play/horns/HornSpawnerController.h"
#include "core/HornTypeExtensions.h"
#include "persistence/LocalStorage.h"
#include "content/SpriteProvider.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

// Read before any animation runs, since the animations scale this value and come back to it.
void ColorblindPreviewController::Awake() { baseScale_ = transform().localScale; }

void ColorblindPreviewController::OnEnable() {
    if (listening_) return;
    listening_ = true;
    auto changed = [this](const std::vector<HornPtr>& horns) { HornChanged(horns); };
    HornSpawnerController::OnChangedHorn.Add(changed, this);
    HornSpawnerController::OnReplacedHorn.Add(changed, this);
}

void ColorblindPreviewController::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    HornSpawnerController::OnChangedHorn.RemoveAll(this);
    HornSpawnerController::OnReplacedHorn.RemoveAll(this);
}

void ColorblindPreviewController::Start() {
    // The setting is read once here; a later change is not picked up by this object.
    if (!LocalStorage::GetSetting(SettingType::COLOR_BLINDNESS)) gameObject()->SetActive(false);
}

void ColorblindPreviewController::HornChanged(const std::vector<HornPtr>& horns) {
    // An empty list counts as having no colored horn, so the bubble hides.
    const HornPtr current = horns.empty() ? nullptr : horns.front();
    if (current && HornTypeExtensions::IsColored(current->type)) {
        if (!isShown) Show(true);
        // The first change shows the bubble without animation; later colored horns make it pop in
        // again, even when it is already visible.
        if (count > 0) PlayShow();
        SetColor(current->color);
    } else if (isShown) {
        // Cleared at once, though the sprites stay on until the shrink ends, so a further
        // uncolored horn does not restart the hiding.
        isShown = false;
        PlayHide();
    }
    ++count;
}

void ColorblindPreviewController::Show(bool show) {
    isShown = show;
    if (gift) gift->SetEnabled(show);
    if (dialog) dialog->SetEnabled(show);
}

void ColorblindPreviewController::SetColor(BallColor color) {
    if (gift) gift->sprite = SpriteProvider::GetColorblindScoreSprite(color);
}

void ColorblindPreviewController::PlayShow() {
    // Stops a hide still running, whose end would switch the sprites off under the new horn.
    StopRoutine(anim_);
    // Starts at zero right away, so the bubble is not seen at full size before the first animation
    // step.
    transform().localScale = baseScale_ * 0.f;
    anim_ = BehaviourExtensions::AnimateValue(
        *this, 0.f, 1.f, animationTime, EaseMode::OUT, [this](float v) { transform().localScale = baseScale_ * v; },
        [this](float) { transform().localScale = baseScale_; });
}

void ColorblindPreviewController::PlayHide() {
    StopRoutine(anim_);
    // An inactive object skips the animation and switches its sprites off directly.
    if (!isActiveAndEnabled()) {
        Show(false);
        return;
    }
    // The bubble shrinks away first; the sprites go off when it is gone.
    anim_ = BehaviourExtensions::AnimateValue(
        *this, 1.f, 0.f, animationTime, EaseMode::IN, [this](float v) { transform().localScale = baseScale_ * v; },
        [this](float) {
            Show(false);
            // The scale is restored once nothing is visible, so a later show without animation has
            // the right size.
            transform().localScale = baseScale_;
        });
}

}  // namespace morvessa
