#pragma once

#include <vector>

#include "engine/render/Renderable.h"

namespace engine {

// A polyline of constant or tapering width with a color gradient along its length
// (the aim line, laser beams).
class LineRenderer : public Renderable {
public:
    std::vector<Vec2> points;
    bool useWorldSpace = true;  // false: points are local to the transform
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor;
    Color endColor;

    void SetPositions(std::vector<Vec2> p) { points = std::move(p); }
    void SetWidth(float w) { startWidth = endWidth = w; }
    void SetColors(Color start, Color end) { startColor = start; endColor = end; }
    int positionCount() const { return static_cast<int>(points.size()); }
    // Color at a fraction 0..1 of the total length.
    Color ColorAt(float fraction) const { return Color::Lerp(startColor, endColor, Clamp01(fraction)); }

    void Draw(RenderDevice& device, const ViewTransform& view) override;
};

}  // namespace engine
