#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Math.h"

namespace engine {

// A small vector painter for generated sprites: shapes are signed distance
// functions in normalized units (x in 0..1 across the width, y grows downwards,
// 0..height/width), filled with anti-aliased edges and composited "over".
class SpritePainter {
public:
    using Sdf = std::function<float(Vec2)>;
    using Shade = std::function<Color(Vec2)>;

    SpritePainter(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }
    // Height in normalized units (width is always 1).
    float aspectHeight() const { return static_cast<float>(h_) / static_cast<float>(w_); }
    float pixel() const { return 1.f / static_cast<float>(w_); }

    // Fill where sdf < 0; `soft` widens the edge (in normalized units) for glows.
    void Fill(const Sdf& sdf, const Shade& shade, float soft = 0.f);
    void Fill(const Sdf& sdf, Color color, float soft = 0.f);

    // Straight-alpha RGBA bytes, rows top to bottom.
    std::vector<std::uint8_t> ToRgba() const;

    // Shape helpers.
    static float Circle(Vec2 p, Vec2 c, float r);
    static float Ellipse(Vec2 p, Vec2 c, Vec2 radii, float angleDeg = 0.f);
    static float Ring(Vec2 p, Vec2 c, float r, float thickness);
    static float Box(Vec2 p, Vec2 c, Vec2 half, float corner = 0.f);
    static float Segment(Vec2 p, Vec2 a, Vec2 b, float radius);
    static float Polygon(Vec2 p, const std::vector<Vec2>& pts);

private:
    int w_, h_;
    std::vector<float> px_;  // premultiplied RGBA
};

// Color helpers for shading.
Color Shaded(Color c, float factor);           // factor < 1 darkens, > 1 lightens toward white
Color Mix(Color a, Color b, float t);

}  // namespace engine
