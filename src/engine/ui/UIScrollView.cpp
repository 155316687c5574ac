/*
 * Scrolls by keeping one offset, clamped to the content's overhang, and writing it into the
 * content's anchored position. Wheel, drag, glide and direct calls all go through
 * SetContentOffset, so the limits hold for each of them. Drags also build up a speed, which Update
 * uses to keep the content moving after the lift.
 */
#include "engine/ui/UIScrollView.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UIScrollView::Awake() {
    if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    ApplyOffset();
}

float UIScrollView::maxOffset() const {
    RectTransform* own = gameObject()->GetComponent<RectTransform>();
    if (!own || !content) return 0.f;
    // Content 1500 tall in a window of 600 gives 900; shorter content gives 0 and cannot scroll.
    // Both sizes come from the last layout pass, so a new sizeDelta counts only after the next
    // one.
    return std::max(0.f, content->size().y - own->size().y);
}

void UIScrollView::SetContentOffset(float offset) {
    offset_ = std::clamp(offset, 0.f, maxOffset());
    ApplyOffset();
}

float UIScrollView::normalizedPosition() const {
    float m = maxOffset();
    // The guard avoids dividing by zero when everything fits.
    return m > 0.f ? offset_ / m : 0.f;
}

void UIScrollView::SetNormalizedPosition(float t) { SetContentOffset(Clamp01(t) * maxOffset()); }

void UIScrollView::ApplyOffset() {
    if (!content) return;
    content->anchorMin = {0.f, 1.f};
    content->anchorMax = {1.f, 1.f};
    content->pivot = {0.5f, 1.f};
    // With the anchors spanning the full width, 0 means exactly as wide as the window.
    content->sizeDelta.x = 0.f;
    content->anchoredPosition = {0.f, offset_};
}

float UIScrollView::PixelsPerUnit() const {
    Canvas* c = gameObject()->GetComponentInParent<Canvas>();
    return c && c->scaleFactor() > 0.f ? c->scaleFactor() : 1.f;
}

void UIScrollView::ApplyWheel() {
    Input* input = engine().GetSystem<Input>();
    // Leaving early matters for cost too: the raycast below lays out and walks the canvases.
    if (!input || input->wheelDelta() == 0.f || !vertical) return;
    // Only the innermost scroll view under the pointer turns, and nothing
    // turns under a dialog that covers it.
    const UIRaycastHit hit = UIRaycast::Raycast(engine(), input->wheelPosition());
    if (!hit.gameObject) return;
    UIScrollView* under = hit.gameObject->GetComponentInParent<UIScrollView>();
    if (under != this) return;
    // Stops a glide in progress, so it does not carry on from the wheel's new position.
    velocity_ = 0.f;
    // A positive delta scrolls towards the top: offset 400 with delta 1 and step 150 becomes 250.
    SetContentOffset(offset_ - input->wheelDelta() * wheelStep);
}

void UIScrollView::Update() {
    ApplyWheel();
    if (!vertical) velocity_ = 0.f;
    if (!dragging_ && inertia && velocity_ != 0.f) {
        float dt = time().unscaledDeltaTime();
        SetContentOffset(offset_ + velocity_ * dt);
        // Raising the rate to dt makes the decay independent of frame length: at 0.135, a speed of
        // 1000 is about 367 after half a second and 135 after one.
        velocity_ *= std::pow(decelerationRate, dt);
        // Ends the glide when it is too slow to matter or has reached either end.
        if (std::fabs(velocity_) < 1.f || offset_ <= 0.f || offset_ >= maxOffset()) velocity_ = 0.f;
    } else {
        // Content may have changed size: keep the offset inside the new range.
        SetContentOffset(offset_);
    }
}

void UIScrollView::OnUIPointerDown(const UIPointerEvent&) {
    if (!vertical) return;
    dragging_ = true;
    velocity_ = 0.f;
    dragAccum_ = 0.f;
}

void UIScrollView::OnUIPointerDrag(const UIPointerEvent& e) {
    if (!vertical || !dragging_) return;
    // Finger up (screen y decreasing) pushes the content up.
    float delta = -e.delta.y / PixelsPerUnit();
    // Pixels were divided by the canvas scale, so the content keeps up with the finger: 10 pixels
    // at scale 0.5 are 20 units.
    SetContentOffset(offset_ + delta);
    float dt = gameObject() ? time().unscaledDeltaTime() : 0.f;
    // Averaging with the previous speed smooths uneven events: from rest, 10 units in 0.02 s is
    // 500 and stores 250, and a second such move stores 375.
    if (dt > 0.f) velocity_ = velocity_ * 0.5f + (delta / dt) * 0.5f;
    dragAccum_ += delta;
}

void UIScrollView::OnUIPointerUp(const UIPointerEvent&) {
    // Lets Update start the glide with the speed left by the drag.
    dragging_ = false;
    if (!inertia) velocity_ = 0.f;
}

}  // namespace engine
