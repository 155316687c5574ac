/*
 * Draws a polyline as two triangles per segment. Points go to screen space first, so width and
 * joints are worked out in pixels; each point then gets one left and one right edge point, which
 * neighbouring segments share. Width and colour both follow the distance travelled along the line,
 * not the point's index.
 */
#include "engine/render/LineRenderer.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

namespace {
SDL_Vertex Vertex(Vec2 p, Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return SDL_Vertex{SDL_FPoint{p.x, p.y}, SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a)}, SDL_FPoint{0, 0}};
}
}  // namespace

void LineRenderer::Draw(RenderDevice& device, const ViewTransform& view) {
    if (points.size() < 2) return;
    std::vector<Vec2> screen;
    screen.reserve(points.size());
    for (Vec2 p : points) screen.push_back(view.WorldToScreen(useWorldSpace ? p : transform().TransformPoint(p)));

    // Running length up to each point: segments of 30 and 10 pixels give 0, 30, 40, so the middle
    // point sits at 0.75.
    std::vector<float> along(screen.size(), 0.f);
    for (size_t i = 1; i < screen.size(); ++i) along[i] = along[i - 1] + Vec2::Distance(screen[i - 1], screen[i]);
    float total = along.back();
    float ppu = view.PixelsPerUnit();

    // One quad per segment, mitred at the joints so the line has no gaps.
    std::vector<Vec2> left(screen.size()), right(screen.size());
    for (size_t i = 0; i < screen.size(); ++i) {
        Vec2 dirIn = i > 0 ? (screen[i] - screen[i - 1]).Normalized() : Vec2{};
        Vec2 dirOut = i + 1 < screen.size() ? (screen[i + 1] - screen[i]).Normalized() : Vec2{};
        Vec2 dir = (dirIn + dirOut).Normalized();
        // At a full reversal the two directions cancel out; the outgoing one is used then.
        if (dir == Vec2{}) dir = dirOut == Vec2{} ? dirIn : dirOut;
        Vec2 normal{-dir.y, dir.x};
        float t = total > 0.f ? along[i] / total : 0.f;
        float half = (startWidth + (endWidth - startWidth) * t) * ppu * 0.5f;
        // Longer offset at sharp joints, capped so a reversal does not spike.
        Vec2 segNormal = dirIn == Vec2{} ? Vec2{-dirOut.y, dirOut.x} : Vec2{-dirIn.y, dirIn.x};
        // The cosine of half the turn: a right-angle bend gives 0.707 and an offset of 1.41
        // half-widths. The floor of 0.35 limits it to about 2.86.
        float cosHalf = std::max(Vec2::Dot(normal, segNormal), 0.35f);
        left[i] = screen[i] + normal * (half / cosHalf);
        right[i] = screen[i] - normal * (half / cosHalf);
    }
    std::vector<SDL_Vertex> verts;
    verts.reserve((screen.size() - 1) * 6);
    for (size_t i = 0; i + 1 < screen.size(); ++i) {
        Color c0 = ColorAt(total > 0.f ? along[i] / total : 0.f);
        Color c1 = ColorAt(total > 0.f ? along[i + 1] / total : 1.f);
        verts.push_back(Vertex(left[i], c0));
        verts.push_back(Vertex(right[i], c0));
        verts.push_back(Vertex(left[i + 1], c1));
        verts.push_back(Vertex(right[i], c0));
        verts.push_back(Vertex(right[i + 1], c1));
        verts.push_back(Vertex(left[i + 1], c1));
    }
    device.DrawTriangles(verts);
}

}  // namespace engine
