#pragma once

#include "engine/Component.h"
#include "engine/ui/UIRaycast.h"

namespace engine {

class RectTransform;

// A vertical list window: its own rectangle is the viewport (children are clipped
// to it), `content` is the tall child that moves. The scroll view anchors the
// content to its top edge, full width; contentOffset is how far the content has
// been pushed up (0 = top row visible). Drags move it, and a flick keeps moving
// with decaying speed (in real time, so lists scroll while the game is paused).
// The mouse wheel scrolls the innermost scroll view under the pointer.
class UIScrollView : public Component, public UIPointerTarget {
public:
    RectTransform* content = nullptr;
    bool clip = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // speed kept after one second
    float wheelStep = 150.f;          // canvas units per wheel notch
    // A scroll view switched off for scrolling (an animation drives it)
    // ignores drags and the wheel; SetContentOffset still moves it.
    bool vertical = true;

    float contentOffset() const { return offset_; }
    void SetContentOffset(float offset);
    // 0 at the top, 1 at the bottom.
    float normalizedPosition() const;
    void SetNormalizedPosition(float t);
    float maxOffset() const;

    void Awake() override;
    void Update() override;
    bool AcceptsPointer() const override { return isActiveAndEnabled(); }
    void OnUIPointerDown(const UIPointerEvent& e) override;
    void OnUIPointerDrag(const UIPointerEvent& e) override;
    void OnUIPointerUp(const UIPointerEvent& e) override;

private:
    void ApplyOffset();
    float PixelsPerUnit() const;
    void ApplyWheel();

    float offset_ = 0.f;
    float velocity_ = 0.f;  // canvas units per second
    bool dragging_ = false;
    float dragAccum_ = 0.f;
};

}  // namespace engine
