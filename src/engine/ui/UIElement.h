#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Canvas;
class RenderDevice;
class RectTransform;

struct UIDrawContext {
    RenderDevice& device;
    const Canvas& canvas;
    Rect screenRect;   // the element's rectangle on screen
    float alpha = 1.f; // CanvasGroup alpha from above
    float scale = 1.f; // screen pixels per canvas unit (times the element's scale)
    // Counter-clockwise turn on screen about `pivot` (pixels from the top-left
    // corner of screenRect); elements that cannot turn draw upright, moved.
    float angle = 0.f;
    Vec2 pivot;
};

// Base of drawn UI elements (images, texts). Gives the object a RectTransform.
class UIElement : public Component {
public:
    Color color;
    // Whether the element takes the pointer (blocks it from what lies below).
    bool raycastTarget = true;
    // Set by a UIButton on its target graphic (pressed / disabled tint).
    Color tintMultiplier{1.f, 1.f, 1.f, 1.f};

    void Awake() override;
    RectTransform* rectTransform();
    // Nearest canvas up the hierarchy, or null.
    Canvas* canvas();
    Color EffectiveColor(float alpha) const;

    virtual void DrawUI(const UIDrawContext&) {}

private:
    RectTransform* rect_ = nullptr;
};

}  // namespace engine
