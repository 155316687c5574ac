/*
 * Shows and hides views in three ways: at once, by fading and by sliding. The animated ones
 * activate the object before animating in, and deactivate it only in the completion callback of
 * animating out. Each keeps the handle of its running animation and stops it before starting
 * another, so two never write the same value. The object's own active flag serves as the shown
 * state and turns repeated calls into no-ops.
 */
#include "ui/ViewContext.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

namespace {

float EaseInOutCirc(float t) {
    if (t < 0.5f) return (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f;
    const float u = -2.f * t + 2.f;
    return (std::sqrt(1.f - u * u) + 1.f) / 2.f;
}

}  // namespace

void ViewContextController::Show() {
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
}

void ViewContextController::Hide() {
    if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

// ---- fading view -----------------------------------------------------------------------------

void ViewContextFaderController::Awake() {
    cGroup = gameObject()->GetComponent<engine::CanvasGroup>();
    if (!cGroup) cGroup = gameObject()->AddComponent<engine::CanvasGroup>();
}

void ViewContextFaderController::Fade(float from, float to, std::function<void()> done) {
    StopRoutine(fade_);
    // Set before the routine's first step, so the view does not appear for a moment at its
    // previous alpha.
    cGroup->alpha = from;
    fade_ = BehaviourExtensions::AnimateRealtime(
        *this, from, to, kFadeSeconds, EaseMode::LINEAR, [this](float a) { cGroup->alpha = a; },
        [this, to, done = std::move(done)](float) {
            cGroup->alpha = to;
            if (done) done();
        });
}

void ViewContextFaderController::Show() {
    if (gameObject()->activeSelf()) return;
    // Activation comes first because a view built inactive finds its canvas group only on waking,
    // and Fade writes to it.
    gameObject()->SetActive(true);
    Fade(0.f, 1.f, nullptr);
}

void ViewContextFaderController::Hide() {
    if (!gameObject()->activeSelf()) return;
    Fade(1.f, 0.f, [this] { gameObject()->SetActive(false); });
}

// ---- sliding view ----------------------------------------------------------------------------

void ViewContextSliderController::Awake() {
    pos = gameObject()->GetComponent<engine::RectTransform>();
    // The position held on waking becomes the shown one, so the view must be laid out in its final
    // place before then.
    if (pos) originalPos = pos->anchoredPosition;
}

void ViewContextSliderController::Slide(engine::Vec2 from, engine::Vec2 to, std::function<void()> done) {
    // With no rectangle there is nothing to move, but done still runs, so Hide still deactivates
    // the object.
    if (!pos) {
        if (done) done();
        return;
    }
    StopRoutine(slide_);
    pos->anchoredPosition = from;
    slide_ = BehaviourExtensions::AnimateRealtime(
        *this, 0.f, 1.f, kSlideSeconds, EaseMode::LINEAR,
        [this, from, to](float t) { pos->anchoredPosition = engine::Vec2::Lerp(from, to, EaseInOutCirc(t)); },
        [this, to, done = std::move(done)](float) {
            pos->anchoredPosition = to;
            if (done) done();
        });
}

void ViewContextSliderController::Show() {
    if (gameObject()->activeSelf()) return;
    gameObject()->SetActive(true);
    Slide(hiddenPos, originalPos, nullptr);
}

void ViewContextSliderController::Hide() {
    if (!gameObject()->activeSelf()) return;
    Slide(originalPos, hiddenPos, [this] { gameObject()->SetActive(false); });
}

}  // namespace morvessa
