/*
 * Finds or adds the object's RectTransform once, keeps the pointer for later calls, and combines
 * the colours that drawing uses.
 */
#include "engine/ui/UIElement.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UIElement::Awake() { rectTransform(); }

RectTransform* UIElement::rectTransform() {
    if (!rect_) {
        rect_ = gameObject()->GetComponent<RectTransform>();
        if (!rect_) rect_ = gameObject()->AddComponent<RectTransform>();
    }
    return rect_;
}

Canvas* UIElement::canvas() { return gameObject()->GetComponentInParent<Canvas>(); }

Color UIElement::EffectiveColor(float alpha) const {
    // The three alphas multiply: colour 0.5, tint 0.5 and group alpha 0.5 give 0.125.
    return {color.r * tintMultiplier.r, color.g * tintMultiplier.g, color.b * tintMultiplier.b,
            color.a * tintMultiplier.a * alpha};
}

}  // namespace engine
