/*
 * Small value types for 2D geometry, colors and rectangles, with the arithmetic other code builds
 * on. Angles go in and out in degrees and are converted to radians only around the trigonometric
 * calls. Interpolation and color construction do not clamp, so a caller that needs a bounded
 * factor can pass it through Clamp01 first.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

// A 2D vector in world units (or pixels for screen-space UI).
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact float comparison with no tolerance, so results of different computations may differ by
    // rounding.
    constexpr bool operator==(const Vec2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrLength() const { return x * x + y * y; }
    Vec2 Normalized() const {
        float len = Length();
        // A vector of length 1e-6 or less gives zero instead of a division by almost nothing; {3,
        // 4} has length 5 and gives {0.6, 0.8}.
        return len > 1e-6f ? Vec2{x / len, y / len} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // Positive when b lies counter-clockwise of a with y up: {1, 0} and {0, 1} give 1, swapped
    // they give -1.
    static constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    // t outside 0..1 extrapolates: from {0, 0} to {10, 0}, t = 1.5 gives {15, 0}.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    // Mirror `v` about a surface with unit normal `n`.
    static constexpr Vec2 Reflect(Vec2 v, Vec2 n) { return v - n * (2.f * Dot(v, n)); }
    // Signed angle in degrees from a to b, positive counter-clockwise.
    static float SignedAngle(Vec2 a, Vec2 b) {
        // Both arguments scale with the two lengths, so the inputs need not be normalized. From
        // {1, 0} to {0, -1}, cross is -1 and dot is 0, giving -90.
        return std::atan2(Cross(a, b), Dot(a, b)) * 180.f / std::numbers::pi_v<float>;
    }
    // Rotated counter-clockwise by `degrees`.
    Vec2 Rotated(float degrees) const {
        float r = degrees * std::numbers::pi_v<float> / 180.f;
        float c = std::cos(r), s = std::sin(r);
        // With 90 degrees c is about 0 and s is 1, so {1, 0} becomes about {0, 1}.
        return {x * c - y * s, x * s + y * c};
    }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

// RGBA color with components in 0..1.
struct Color {
    float r = 1.f;
    float g = 1.f;
    float b = 1.f;
    float a = 1.f;

    constexpr bool operator==(const Color&) const = default;

    // Only r, g and b are on the 0..255 scale; alpha is already 0..1. FromBytes(255, 0, 51) gives
    // {1, 0, 0.2, 1}.
    static constexpr Color FromBytes(int r, int g, int b, float a = 1.f) {
        return {r / 255.f, g / 255.f, b / 255.f, a};
    }
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// Axis-aligned rectangle: x, y is the lower-left corner in world space,
// the top-left corner in screen space.
struct Rect {
    float x = 0.f;
    float y = 0.f;
    float w = 0.f;
    float h = 0.f;

    // All four edges count as inside, so a point on the border shared by two touching rectangles
    // is in both. A negative w or h contains nothing.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;
inline constexpr float kRadToDeg = 180.f / std::numbers::pi_v<float>;

}  // namespace engine
