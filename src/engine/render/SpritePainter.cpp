/*
 * Rasterizes shapes into a float buffer. Fill samples a distance function at each pixel centre,
 * turns the distance into coverage and blends the shade over what earlier fills left, so the order
 * of calls is the order of painting. The buffer holds colors already multiplied by alpha, which
 * ToRgba divides out again when it makes bytes. The static shape functions return distances that
 * are negative inside, ready for use in the functions handed to Fill.
 */
#include "engine/render/SpritePainter.h"

#include <cmath>

namespace engine {

// Sizes below 1 become 1, so pixel() cannot divide by zero; the buffer starts fully transparent.
SpritePainter::SpritePainter(int width, int height)
    : w_(width > 0 ? width : 1), h_(height > 0 ? height : 1), px_(static_cast<size_t>(w_) * h_ * 4, 0.f) {}

void SpritePainter::Fill(const Sdf& sdf, const Shade& shade, float soft) {
    const float pix = pixel();
    const float edge = pix + soft;
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            Vec2 p{(x + 0.5f) * pix, (y + 0.5f) * pix};
            float d = sdf(p);
            // Coverage is 0.5 on the outline and falls linearly: at width 100 with soft 0, edge is
            // 0.01, so d = 0.0025 gives 0.25 and d = 0.005 gives 0.
            float cov = std::clamp(0.5f - d / edge, 0.f, 1.f);
            if (cov <= 0.f) continue;
            Color c = shade(p);
            float a = std::clamp(c.a, 0.f, 1.f) * cov;
            float* dst = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
            dst[0] = c.r * a + dst[0] * (1.f - a);
            dst[1] = c.g * a + dst[1] * (1.f - a);
            dst[2] = c.b * a + dst[2] * (1.f - a);
            dst[3] = a + dst[3] * (1.f - a);
        }
    }
}

void SpritePainter::Fill(const Sdf& sdf, Color color, float soft) {
    Fill(sdf, [color](Vec2) { return color; }, soft);
}

std::vector<std::uint8_t> SpritePainter::ToRgba() const {
    std::vector<std::uint8_t> out(px_.size());
    for (size_t i = 0; i < px_.size(); i += 4) {
        float a = px_[i + 3];
        auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
        // An untouched pixel has alpha 0; skipping it avoids 0 / 0 and leaves its color bytes 0.
        if (a > 0.f) {
            out[i] = byte(px_[i] / a);
            out[i + 1] = byte(px_[i + 1] / a);
            out[i + 2] = byte(px_[i + 2] / a);
        }
        out[i + 3] = byte(a);
    }
    return out;
}

float SpritePainter::Circle(Vec2 p, Vec2 c, float r) { return (p - c).Length() - r; }

float SpritePainter::Ellipse(Vec2 p, Vec2 c, Vec2 radii, float angleDeg) {
    Vec2 q = (p - c).Rotated(-angleDeg);
    float k = std::sqrt((q.x * q.x) / (radii.x * radii.x) + (q.y * q.y) / (radii.y * radii.y));
    // Approximate distance: good enough near the edge, which is all the AA needs.
    return (k - 1.f) * std::min(radii.x, radii.y);
}

float SpritePainter::Ring(Vec2 p, Vec2 c, float r, float thickness) {
    return std::fabs((p - c).Length() - r) - thickness * 0.5f;
}

float SpritePainter::Box(Vec2 p, Vec2 c, Vec2 half, float corner) {
    // The box shrinks by `corner` and the final subtraction grows it back rounded. With half 0.3
    // and corner 0.1, a point 0.4 right of centre has d.x = 0.2 and ends at 0.1.
    Vec2 d{std::fabs(p.x - c.x) - half.x + corner, std::fabs(p.y - c.y) - half.y + corner};
    Vec2 outside{std::max(d.x, 0.f), std::max(d.y, 0.f)};
    return outside.Length() + std::min(std::max(d.x, d.y), 0.f) - corner;
}

float SpritePainter::Segment(Vec2 p, Vec2 a, Vec2 b, float radius) {
    Vec2 pa = p - a, ba = b - a;
    float len2 = Vec2::Dot(ba, ba);
    // A segment of zero length keeps h at 0 and becomes a circle around a.
    float h = len2 > 0.f ? std::clamp(Vec2::Dot(pa, ba) / len2, 0.f, 1.f) : 0.f;
    return (pa - ba * h).Length() - radius;
}

float SpritePainter::Polygon(Vec2 p, const std::vector<Vec2>& v) {
    // Fewer than three points enclose nothing; the huge distance gives zero coverage.
    if (v.size() < 3) return 1e9f;
    float d = Vec2::Dot(p - v[0], p - v[0]);
    float s = 1.f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i];
        Vec2 w = p - v[i];
        Vec2 b = w - e * std::clamp(Vec2::Dot(w, e) / Vec2::Dot(e, e), 0.f, 1.f);
        d = std::min(d, Vec2::Dot(b, b));
        // The sign flips for each edge that a horizontal ray from p crosses, so an odd count means
        // inside, whichever way the points wind.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

Color Shaded(Color c, float f) {
    // A factor of 1.25 goes a quarter of the way to white (0.4 becomes 0.55); 2 or more gives
    // white. Alpha is kept.
    if (f <= 1.f) return {c.r * f, c.g * f, c.b * f, c.a};
    float t = std::min(f - 1.f, 1.f);
    return {c.r + (1.f - c.r) * t, c.g + (1.f - c.g) * t, c.b + (1.f - c.b) * t, c.a};
}

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, std::clamp(t, 0.f, 1.f)); }

}  // namespace engine
