/*
 * Shows the launcher's horn count by listening to the spawner's count event while enabled.
 * HornsChanged sets the text, picks a warning color when the count is low and starts the pop.
 */
#include "play/horns/NumHornsController.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/UIText.h"
#include "play/horns/HornSpawnerController.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

// Before the first key and after the last, the color of that end holds; without keys the result is
// white.
engine::Color ColorGradient::Evaluate(float t) const {
    if (keys.empty()) return {1.f, 1.f, 1.f, 1.f};
    t = engine::Clamp01(t);
    if (t <= keys.front().first) return keys.front().second;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            const float span = keys[i].first - keys[i - 1].first;
            const float u = span > 0.f ? (t - keys[i - 1].first) / span : 1.f;
            return engine::Color::Lerp(keys[i - 1].second, keys[i].second, u);
        }
    }
    return keys.back().second;
}

void NumHornsController::Awake() {
    if (!text) text = gameObject()->GetComponent<engine::UIText>();
}

void NumHornsController::OnEnable() {
    if (listening_) return;
    listening_ = true;
    // Registered under `this`, the key OnDisable removes it by.
    HornSpawnerController::OnHornCountChanged.Add([this](std::int32_t num) { HornsChanged(num); }, this);
}

void NumHornsController::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    HornSpawnerController::OnHornCountChanged.RemoveAll(this);
}

std::string NumHornsController::Format(std::int32_t num) { return num <= 100 ? std::to_string(num) : "+100"; }

void NumHornsController::HornsChanged(std::int32_t num) {
    if (!text) return;
    text->text = Format(num);
    // The check on minDanger also guards the division below. With minDanger 5, a count of 2
    // evaluates the gradient at 0.4.
    if (num < minDanger && minDanger > 0)
        text->color = dangerColor.Evaluate(static_cast<float>(num) / static_cast<float>(minDanger));
    Pop();
}

void NumHornsController::Pop() {
    if (!isActiveAndEnabled()) return;
    // Read only once: a pop cut short by the next change would otherwise leave its enlarged scale
    // as the base.
    if (!baseRead_) {
        baseRead_ = true;
        baseScale_ = transform().localScale;
    }
    StopRoutine(anim_);
    // Up and back down; real time, so a count shown under a paused game still pops.
    anim_ = BehaviourExtensions::AnimateRealtime(
        *this, 0.f, 1.f, popTime, EaseMode::LINEAR,
        [this](float v) {
            // Rises from 0 to 1 at the middle and falls back: v 0.25 gives 0.5, so with popScale
            // 1.3 the scale is 1.15 times the base.
            const float bump = v < 0.5f ? 2.f * v : 2.f * (1.f - v);
            transform().localScale = baseScale_ * (1.f + (popScale - 1.f) * bump);
        },
        [this](float) { transform().localScale = baseScale_; });
}

}  // namespace morvessa
