#pragma once

#include "engine/Math.h"

namespace engine {

// The level board: everything the player must see, in world units.
inline constexpr float kBoardWidth = 6.75f;
inline constexpr float kBoardHeight = 12.f;
// Width / height of the board and of the reference canvas (1080 x 1920).
inline constexpr float kBoardAspect = 0.5625f;

// Largest rectangle of the given aspect (width / height) centred in a screen of
// screenW x screenH pixels; the rest of the screen becomes bars.
Rect LetterboxRect(float screenW, float screenH, float aspect);

// Orthographic half-height that keeps the whole board visible on a view of the
// given aspect: a view narrower than `optimAspect` fits the board's width, any
// other fits its height. Phones with a notch get a little extra room (0.6 units).
float BoardOrthographicSize(float aspect, bool hasSafeArea = false, float optimAspect = kBoardAspect,
                            float boardWidth = kBoardWidth, float boardHeight = kBoardHeight);

// An orthographic view: world centre and half-height mapped onto a screen rectangle.
// Screen space is pixels with y growing downwards; world space has y upwards.
struct ViewTransform {
    Vec2 center;                // world point at the middle of the viewport
    float halfHeight = 6.f;     // world units from the middle to the top edge
    Rect viewport{0, 0, 540, 960};  // screen pixels

    float PixelsPerUnit() const { return viewport.h / (2.f * halfHeight); }
    float HalfWidth() const { return halfHeight * viewport.w / viewport.h; }
    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    // World rectangle seen through the viewport (x, y = lower-left corner).
    Rect VisibleWorld() const;
};

}  // namespace engine
