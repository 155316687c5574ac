#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/UIRaycast.h"

namespace engine {

class RectTransform;

// A horizontal 0..1 value: the fill stretches from the left to the value, the
// handle sits at it. Dragging on the slider sets the value from the pointer.
class UISlider : public Component, public UIPointerTarget {
public:
    Event<float> onValueChanged;
    bool interactable = true;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;

    float value() const { return value_; }
    // Clamped to 0..1; raises onValueChanged when it changes (unless silent).
    void SetValue(float v, bool notify = true);

    void Awake() override { UpdateVisuals(); }
    bool AcceptsPointer() const override;
    void OnUIPointerDown(const UIPointerEvent& e) override { SetFromPointer(e.position); }
    void OnUIPointerDrag(const UIPointerEvent& e) override { SetFromPointer(e.position); }

private:
    void SetFromPointer(Vec2 screen);
    void UpdateVisuals();
    float value_ = 0.f;
};

}  // namespace engine
