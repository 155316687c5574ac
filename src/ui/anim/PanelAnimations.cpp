/*
 * Builds the pop for a dialog card from paired scale and opacity animations, with a shorter pair
 * for leaving. The component only receives its lists here.
 */
#include "ui/anim/PanelAnimations.h"

#include "engine/GameObject.h"
#include "ui/anim/AnimateActionUI.h"

namespace morvessa {

namespace {

constexpr float kInSeconds = 0.18f;
constexpr float kOutSeconds = 0.12f;
constexpr float kSmallScale = 0.85f;

}  // namespace

// Runs past 1 and settles back: t = 0.5 gives about 1.09. Because c3 is c1 + 1, the terms cancel
// to 0 at t = 0, and both vanish at t = 1.
float EaseOutBack(float t) {
    constexpr float c1 = 1.70158f;
    constexpr float c3 = c1 + 1.f;
    const float u = t - 1.f;
    return 1.f + c3 * u * u * u + c1 * u * u;
}

float EaseInQuad(float t) { return t * t; }

AnimateActionUI* AddPanelPop(engine::GameObject& card) {
    auto* anim = card.AddComponent<AnimateActionUI>();
    AnimateActionConfig growIn{AnimationAttribute::SCALE, {kSmallScale, kSmallScale, 1.f}, kInSeconds, EaseOutBack};
    AnimateActionConfig fadeIn{AnimationAttribute::OPACITY, {0.f, 0.f, 0.f}, kInSeconds, nullptr};
    AnimateActionConfig shrinkOut{AnimationAttribute::SCALE, {kSmallScale, kSmallScale, 1.f}, kOutSeconds, EaseInQuad};
    AnimateActionConfig fadeOut{AnimationAttribute::OPACITY, {0.f, 0.f, 0.f}, kOutSeconds, EaseInQuad};
    anim->animationsIn = {growIn, fadeIn};
    anim->animationsOut = {shrinkOut, fadeOut};
    return anim;
}

}  // namespace morvessa
