/*
 * Shows one place of the horn queue and animates it as the queue moves. The spawner's events drive
 * it: an advance goes to Change, which slides or waits before Refresh draws the new horn, while an
 * edit in place goes to ForceRefresh, which draws at once. The slide and the swap carousel both
 * move the transform and finish in ResetPlace, so the resting place taken by ReadPlaces has to be
 * known before either starts.
 */
#include "play/horns/HornPreviewController.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "play/horns/HornSpawnerController.h"
#include "core/GlobalState.h"
#include "core/MyColors.h"
#include "play/powers/HabilityStatsProvider.h"
#include "content/SpriteProvider.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

void HornPreviewController::Awake() {
    if (!image) image = gameObject()->GetComponent<engine::SpriteRenderer>();
}

void HornPreviewController::OnEnable() {
    if (listening_) return;
    listening_ = true;
    HornSpawnerController::OnChangedHorn.Add([this](const std::vector<HornPtr>& horns) { Change(horns); }, this);
    HornSpawnerController::OnReplacedHorn.Add([this](const std::vector<HornPtr>& horns) { ForceRefresh(horns); },
                                              this);
    // Tests offset rather than isFirst, which is not set until ReadPlaces has run. The offset
    // therefore has to be in place before the component is enabled.
    if (offset == 0) HornSpawnerController::OnSpawnedHorn.Add([this](const HornPtr& h) { Hide(h); }, this);
}

void HornPreviewController::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    HornSpawnerController::OnChangedHorn.RemoveAll(this);
    HornSpawnerController::OnReplacedHorn.RemoveAll(this);
    HornSpawnerController::OnSpawnedHorn.RemoveAll(this);
}

void HornPreviewController::Start() { ReadPlaces(); }

void HornPreviewController::ReadPlaces() {
    // A second reading could catch this preview or its target in mid-slide and take that passing
    // position for the resting place.
    if (placesRead_) return;
    placesRead_ = true;
    initialPos = transform().position();
    initialScale = transform().localScale;
    if (moveTo) {
        targetPos = moveTo->position();
        targetScale = moveTo->localScale;
    } else {
        // Nowhere to slide to: the slide stays in place.
        targetPos = initialPos;
        targetScale = initialScale;
    }
    isFirst = offset == 0;
    // The slide must be over before the launcher can fire again.
    animationTime = std::min(animationTime, HabilityStatsProvider::GetVelocity());
}

void HornPreviewController::ResetPlace() {
    transform().SetPosition(initialPos);
    transform().localScale = initialScale;
}

void HornPreviewController::Refresh() {
    if (!image) return;
    if (horn) {
        image->color = MyColors::WHITE;
        image->sprite = SpriteProvider::GetHornSprite(horn->type, horn->color);
    } else {
        // The old sprite stays assigned; only the transparent color hides it.
        image->color = MyColors::TRANSPARENT;
    }
    if (!isFirst) return;
    // An empty place shows no turbo effect either.
    const HornType type = horn ? horn->type : HornType::NORMAL;
    if (lightningParticle) lightningParticle->SetActive(type == HornType::LIGHTNING);
    if (laserParticle) laserParticle->SetActive(type == HornType::LASER);
    if (debacleParticle) debacleParticle->SetActive(type == HornType::DEBACLE);
}

void HornPreviewController::Change(const std::vector<HornPtr>& horns) {
    ReadPlaces();
    if (!isFirst) Refresh();  // still the old horn: it is the one that slides
    // A place beyond the end of the queue holds no horn and is drawn empty, just like a null entry
    // in the list.
    horn = offset >= 0 && offset < static_cast<std::int32_t>(horns.size()) ? horns[offset] : nullptr;
    // The first list has no earlier horn to slide away, so it is shown without animation.
    if (!initiated) {
        initiated = true;
        Refresh();
        return;
    }
    StopRoutine(lastTimedAction);
    if (isFirst) {
        // The first place does not move. It waits as long as a slide takes, so the new current
        // horn appears when the one behind it would have arrived.
        lastTimedAction = BehaviourExtensions::DelayRealtime(*this, animationTime, [this] { Refresh(); });
        return;
    }
    lastTimedAction = BehaviourExtensions::AnimateValue(
        *this, 0.f, 1.f, animationTime, EaseMode::LINEAR,
        [this](float v) {
            transform().SetPosition(engine::Vec2::Lerp(initialPos, targetPos, v));
            transform().localScale = engine::Vec2::Lerp(initialScale, targetScale, v);
        },
        [this](float) {
            ResetPlace();
            Refresh();
            // No preview slides into the last place, so its new horn would pop up suddenly; it
            // fades in instead. The fade reuses lastTimedAction so that the next Change can stop
            // it.
            if (isLast && horn && image) {
                image->color = MyColors::TRANSPARENT;
                lastTimedAction = BehaviourExtensions::AnimateValue(
                    *this, 0.f, 1.f, animationTime, EaseMode::LINEAR,
                    [this](float alpha) { image->color = MyColors::WHITE.WithAlpha(alpha); });
            }
        });
}

// Needed even when the pointers are unchanged: a horn recolored in place keeps its old sprite on
// screen until Refresh picks a new one.
void HornPreviewController::ForceRefresh(const std::vector<HornPtr>& horns) {
    horn = offset >= 0 && offset < static_cast<std::int32_t>(horns.size()) ? horns[offset] : nullptr;
    Refresh();
}

void HornPreviewController::Hide(const HornPtr& /*spawned*/) {
    if (image) image->color = MyColors::TRANSPARENT;
    // A delayed Refresh may still be pending from the last advance, and it would draw the horn
    // that has just left.
    StopRoutine(lastTimedAction);
}

void HornPreviewController::AnimateSwitch(engine::Vec2 rotationCenter, engine::Vec2 endPosition, float endScale) {
    ReadPlaces();
    const engine::Vec2 center = rotationCenter;
    float alpha = engine::Vec2::SignedAngle(endPosition - center, initialPos - center);
    // Forces the angle into the range above -360 up to 0, so the swing keeps one direction. An
    // angle of 90 becomes -270: the preview starts 270 degrees ahead of its own place and the lead
    // shrinks to 0. The arm keeps its own length, so the start meets endPosition only if both
    // places are equally far from the center.
    if (alpha > 0.f) alpha -= 360.f;
    // Turning the own place back by alpha lands on endPosition, so the
    // preview starts where the other one was and swings home clockwise.
    const engine::Vec2 arm = initialPos - center;
    const float startScale = initialScale.x;
    StopRoutine(switchAnimation_);
    switchAnimation_ = BehaviourExtensions::AnimateValue(
        *this, 1.f, 0.f, GlobalState::switchTime, EaseMode::IN_OUT,
        [this, center, arm, alpha, startScale, endScale](float v) {
            transform().SetPosition(center + arm.Rotated(-alpha * v));
            const float s = startScale + v * (endScale - startScale);
            transform().localScale = {s, s};
        },
        [this](float) { ResetPlace(); });
}

}  // namespace morvessa
