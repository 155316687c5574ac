#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Placement of a UI element inside its parent's rectangle, in canvas units
// (reference pixels of the 1080 x 1920 canvas) with y growing upwards:
//   anchorMin/anchorMax  fractions of the parent rectangle the element hangs from
//                        (equal: a point; different: the element stretches),
//   pivot                the element's own reference point (0..1 of its size),
//   anchoredPosition     offset of the pivot from the anchor reference point,
//   sizeDelta            size, minus the anchor span when stretched.
// The transform's localScale scales the element about its pivot, children included.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100.f, 100.f};

    // Fills the parent: anchors 0..1, no offset.
    void Stretch(float inset = 0.f);
    void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min; anchorMax = max; }
    // Anchors and pivot at one point of the parent (e.g. {0.5, 1} = top centre), with a fixed size.
    void Place(Vec2 anchorAndPivot, Vec2 position, Vec2 size);

    // Results of the canvas's last layout pass.
    Rect localRect() const { return localRect_; }    // in the parent's local space, unscaled
    Rect canvasRect() const { return canvasRect_; }  // in canvas units, scale applied
    Rect screenRect() const { return screenRect_; }  // in screen pixels, top-left origin
    Vec2 size() const { return {localRect_.w, localRect_.h}; }

    // Local rectangle for a given parent rectangle (pure placement math).
    Rect ComputeLocalRect(const Rect& parent) const;

private:
    friend class Canvas;
    Rect localRect_;
    Rect canvasRect_;
    Rect screenRect_;
};

}  // namespace engine
