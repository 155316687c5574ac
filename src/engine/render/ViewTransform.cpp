/*
 * Converts between world units and screen pixels with one scale for both axes and y flipped, and
 * works out the letterbox and half-height that fit the board to a screen.
 */
#include "engine/render/ViewTransform.h"

namespace engine {

Rect LetterboxRect(float screenW, float screenH, float aspect) {
    if (screenW <= 0.f || screenH <= 0.f || aspect <= 0.f) return {0.f, 0.f, screenW, screenH};
    float w = screenW;
    float h = screenW / aspect;
    // For aspect 0.5 on 1000 x 1000, full width would need height 2000, so the result is 500 x
    // 1000 with bars of 250 on both sides.
    if (h > screenH) {
        h = screenH;
        w = screenH * aspect;
    }
    return {(screenW - w) * 0.5f, (screenH - h) * 0.5f, w, h};
}

float BoardOrthographicSize(float aspect, bool hasSafeArea, float optimAspect, float boardWidth,
                            float boardHeight) {
    // At aspect 0.5, a width of 6.75 needs a half-height of 6.75 instead of 6.
    if (aspect > 0.f && optimAspect > aspect) {
        return boardWidth / aspect * 0.5f + (hasSafeArea ? 0.6f : 0.f);
    }
    return boardHeight * 0.5f + (hasSafeArea ? 0.6f : 0.f);
}

Vec2 ViewTransform::WorldToScreen(Vec2 world) const {
    float ppu = PixelsPerUnit();
    Vec2 mid = viewport.Center();
    return {mid.x + (world.x - center.x) * ppu, mid.y - (world.y - center.y) * ppu};
}

Vec2 ViewTransform::ScreenToWorld(Vec2 screen) const {
    float ppu = PixelsPerUnit();
    // Without a positive scale there is nothing to divide by, so the view's centre stands in.
    if (ppu <= 0.f) return center;
    Vec2 mid = viewport.Center();
    return {center.x + (screen.x - mid.x) / ppu, center.y - (screen.y - mid.y) / ppu};
}

Rect ViewTransform::VisibleWorld() const {
    float hw = HalfWidth();
    return {center.x - hw, center.y - halfHeight, 2.f * hw, 2.f * halfHeight};
}

}  // namespace engine
