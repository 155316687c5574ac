/*
 * Turns anchors, pivot, offset and size into a rectangle in the parent's space; the setters write
 * only those inputs, and the stored rectangles change at the canvas's next layout.
 */
#include "engine/ui/RectTransform.h"

namespace engine {

void RectTransform::Stretch(float inset) {
    anchorMin = {0.f, 0.f};
    anchorMax = {1.f, 1.f};
    anchoredPosition = {};
    // Negative because sizeDelta adds to the anchor span: inset 10 in a parent 200 wide gives 200
    // - 20 = 180.
    sizeDelta = {-2.f * inset, -2.f * inset};
}

void RectTransform::Place(Vec2 anchorAndPivot, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = anchorAndPivot;
    anchoredPosition = position;
    sizeDelta = size;
}

Rect RectTransform::ComputeLocalRect(const Rect& parent) const {
    float ax0 = parent.x + parent.w * anchorMin.x;
    float ay0 = parent.y + parent.h * anchorMin.y;
    float ax1 = parent.x + parent.w * anchorMax.x;
    float ay1 = parent.y + parent.h * anchorMax.y;
    float w = (ax1 - ax0) + sizeDelta.x;
    float h = (ay1 - ay0) + sizeDelta.y;
    // The pivot fraction also picks the reference point between the anchors: span 0 to 200 with
    // pivot 0.5 starts from 100.
    float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

}  // namespace engine
