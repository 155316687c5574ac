/*
 * Maps the pointer's x within the slider's screen rectangle to a value, and shows it by moving the
 * anchors of the fill and the handle.
 */
#include "engine/ui/UISlider.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UISlider::SetValue(float v, bool notify) {
    v = Clamp01(v);
    // Comparing after the clamp keeps a pointer held still, or dragged past an end, from raising
    // the event again.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Raise(value_);
}

bool UISlider::AcceptsPointer() const { return interactable && isActiveAndEnabled(); }

void UISlider::SetFromPointer(Vec2 screen) {
    RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->screenRect();
    if (r.w <= 0.f) return;
    // With the left edge at 100 and width 200, x = 150 gives 0.25; SetValue clamps points outside.
    SetValue((screen.x - r.x) / r.w);
}

void UISlider::UpdateVisuals() {
    if (fillRect) {
        // Only the x anchors follow the value; the y anchors keep their own setup.
        fillRect->anchorMin = {0.f, fillRect->anchorMin.y};
        fillRect->anchorMax = {value_, fillRect->anchorMax.y};
    }
    if (handleRect) {
        handleRect->anchorMin = {value_, handleRect->anchorMin.y};
        handleRect->anchorMax = {value_, handleRect->anchorMax.y};
    }
}

}  // namespace engine
