#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/ui/UIRaycast.h"

namespace engine {

class UIElement;
class UIScrollView;

// A tappable control. It needs a graphic that takes the pointer (normally a UIImage
// on the same object, found automatically as targetGraphic). A completed tap raises
// onClick; while held the graphic is tinted with pressedColor. Inside a scroll view
// a drag is handed to the scroll view and cancels the tap, so lists scroll over
// their buttons.
class UIButton : public Component, public UIPointerTarget {
public:
    Event<> onClick;
    bool interactable = true;
    UIElement* targetGraphic = nullptr;
    Color normalColor{1.f, 1.f, 1.f, 1.f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Pointer travel (screen pixels) after which a press becomes a drag.
    float dragThreshold = 18.f;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    bool pressed() const { return pressed_; }
    bool AcceptsPointer() const override;
    void OnUIPointerDown(const UIPointerEvent& e) override;
    void OnUIPointerDrag(const UIPointerEvent& e) override;
    void OnUIPointerUp(const UIPointerEvent& e) override;
    void OnUIPointerClick(const UIPointerEvent& e) override;

private:
    void ApplyTint();
    UIScrollView* ParentScroll() const;

    bool pressed_ = false;
    bool dragging_ = false;
};

}  // namespace engine
