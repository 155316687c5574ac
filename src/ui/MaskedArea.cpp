/*
 * Darkens the screen with a black veil that leaves one or two rotated rectangles open. Mask and
 * SecondaryMask store the openings in the veil's own space, and Show and Hide fade its opacity and
 * switch its object on and off. On each draw the corners go through ToScreen (the camera for the
 * plain veil, the canvas for MaskedAreaUI), VeilPieces cuts the screen rectangle into convex
 * pieces around them, and the pieces are drawn as triangles. IsClear tests a point against the
 * same stored rectangles without drawing.
 */
#include "ui/MaskedArea.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

using engine::Vec2;

namespace {

using Polygon = std::vector<Vec2>;

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// The sign tells the winding: (0,0), (1,0), (1,1), (0,1) gives 1, the reverse order -1. An empty
// polygon gives 0.
float SignedArea(const Polygon& p) {
    float area = 0.f;
    for (std::size_t i = 0; i < p.size(); ++i) area += Cross(p[i], p[(i + 1) % p.size()]);
    return area * 0.5f;
}

// The part of a convex polygon where side(p) >= 0 (side is affine in p).
template <class Side>
Polygon Clip(const Polygon& poly, Side side) {
    Polygon out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vec2 a = poly[i];
        const Vec2 b = poly[(i + 1) % poly.size()];
        const float sa = side(a);
        const float sb = side(b);
        if (sa >= 0.f) out.push_back(a);
        // Adds the point where the edge crosses the line: with sa = 3 and sb = -1 it lies 3/4 of
        // the way to b. The signs differ here, so the divisor cannot be zero.
        if ((sa >= 0.f) != (sb >= 0.f)) out.push_back(a + (b - a) * (sa / (sa - sb)));
    }
    // A sliver left by rounding is no piece.
    if (out.size() < 3 || std::fabs(SignedArea(out)) < 1e-6f) return {};
    return out;
}

// Turns the point back by the angle instead of turning the rectangle, then compares it with the
// half sizes. Points on the border count as inside.
bool InRotatedRect(Vec2 point, Vec2 center, Vec2 size, float angleDeg) {
    const float a = -angleDeg * engine::kDegToRad;
    const Vec2 d = point - center;
    const float x = d.x * std::cos(a) - d.y * std::sin(a);
    const float y = d.x * std::sin(a) + d.y * std::cos(a);
    return std::fabs(x) <= size.x * 0.5f && std::fabs(y) <= size.y * 0.5f;
}

}  // namespace

// The corners follow one another around the border, which VeilPieces needs to walk them as edges.
std::array<Vec2, 4> HoleCorners(Vec2 center, Vec2 size, float angleDeg) {
    const float a = angleDeg * engine::kDegToRad;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const Vec2 h = size * 0.5f;
    std::array<Vec2, 4> corners{Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}};
    for (Vec2& p : corners) p = center + Vec2{p.x * c - p.y * s, p.x * s + p.y * c};
    return corners;
}

// The pieces do not overlap, otherwise a half-transparent veil would show darker patches. Each
// hole cuts what the earlier ones left, so holes may overlap; one lying wholly inside the screen
// leaves four pieces.
std::vector<Polygon> VeilPieces(const Polygon& outer, const std::vector<std::array<Vec2, 4>>& holes) {
    std::vector<Polygon> pieces{outer};
    for (const auto& corners : holes) {
        Polygon hole(corners.begin(), corners.end());
        // The inside test needs a positive winding, and a conversion to screen space that flips y
        // reverses it.
        if (SignedArea(hole) < 0.f) std::reverse(hole.begin(), hole.end());
        if (std::fabs(SignedArea(hole)) < 1e-6f) continue;
        std::vector<Polygon> next;
        for (const Polygon& piece : pieces) {
            // Walk the hole's edges: what lies outside an edge is veil; the
            // rest goes on to the next edge, and what is inside them all is
            // the hole itself.
            Polygon rest = piece;
            for (std::size_t i = 0; i < hole.size() && !rest.empty(); ++i) {
                const Vec2 a = hole[i];
                const Vec2 edge = hole[(i + 1) % hole.size()] - a;
                auto inside = [&](Vec2 p) { return Cross(edge, p - a); };
                Polygon outside = Clip(rest, [&](Vec2 p) { return -inside(p); });
                if (!outside.empty()) next.push_back(std::move(outside));
                rest = Clip(rest, inside);
            }
        }
        pieces = std::move(next);
    }
    return pieces;
}

// The veil comes back hidden; set its opening with Mask, then call Show.
MaskedArea* MaskedArea::Create(engine::GameObject& canvas, bool isUI) {
    engine::GameObject* object = canvas.scene().CreateObject(isUI ? "InvertedMaskUI" : "InvertedMask", &canvas);
    MaskedArea* veil = isUI ? object->AddComponent<MaskedAreaUI>() : object->AddComponent<MaskedArea>();
    object->GetComponent<engine::RectTransform>()->Stretch();
    object->SetActive(false);
    return veil;
}

void MaskedArea::Awake() {
    engine::UIElement::Awake();
    // Touches go through: the shot input and the locked buttons decide.
    raycastTarget = false;
    color = engine::Color{0.f, 0.f, 0.f, 1.f};
}

// Leaves a second opening as it is; HideSecondary or the end of Hide removes that.
void MaskedArea::Mask(Vec2 p, Vec2 s, float a) {
    position = p;
    size = s;
    angle = a;
    Refresh();
}

void MaskedArea::SecondaryMask(Vec2 p, Vec2 s, float a) {
    useSecondary = true;
    secondaryPosition = p;
    secondarySize = s;
    secondaryAngle = a;
    Refresh();
}

void MaskedArea::HideSecondary() { useSecondary = false; }

void MaskedArea::Show(bool animated, std::optional<float> value) {
    // Stops a running Hide first, whose end would otherwise switch the veil off again.
    StopRoutine(fade_);
    gameObject()->SetActive(true);
    const float target = value.value_or(alpha);
    if (!animated) {
        SetOpacity(target);
        return;
    }
    fade_ = BehaviourExtensions::AnimateValue(*this, 0.f, target, animationSpeed, EaseMode::LINEAR,
                                              [this](float v) { SetOpacity(v); });
}

void MaskedArea::Hide(bool animated) {
    StopRoutine(fade_);
    auto done = [this](float) {
        gameObject()->SetActive(false);
        useSecondary = false;
    };
    // An inactive veil has no fade to show, so it is finished at once, and the second opening is
    // still dropped.
    if (!animated || !gameObject()->activeInHierarchy()) {
        done(0.f);
        return;
    }
    fade_ = BehaviourExtensions::AnimateRealtime(*this, alpha, 0.f, animationSpeed, EaseMode::LINEAR,
                                                 [this](float v) { SetOpacity(v); }, done);
}

bool MaskedArea::IsShown() const { return gameObject()->activeSelf(); }

std::vector<std::array<Vec2, 4>> MaskedArea::Holes() const {
    std::vector<std::array<Vec2, 4>> holes{HoleCorners(position, size, angle)};
    if (useSecondary) holes.push_back(HoleCorners(secondaryPosition, secondarySize, secondaryAngle));
    return holes;
}

// The point must be in the units of `position`, not screen pixels. Whether the veil is shown plays
// no part.
bool MaskedArea::IsClear(Vec2 point) const {
    if (InRotatedRect(point, position, size, angle)) return true;
    return useSecondary && InRotatedRect(point, secondaryPosition, secondarySize, secondaryAngle);
}

Vec2 MaskedArea::ToScreen(Vec2 point, const engine::UIDrawContext&) const {
    engine::Camera* camera = engine::Camera::main(engine());
    // Without a main camera the point is used as it is.
    return camera ? camera->WorldToScreen(point) : point;
}

Vec2 MaskedAreaUI::ToScreen(Vec2 point, const engine::UIDrawContext& ctx) const { return ctx.canvas.CanvasToScreen(point); }

void MaskedArea::DrawUI(const engine::UIDrawContext& ctx) {
    const float a = opacity * ctx.alpha;
    if (a <= 0.f) return;
    const engine::Rect& r = ctx.screenRect;
    const Polygon outer{{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    std::vector<std::array<Vec2, 4>> holes;
    for (auto corners : Holes()) {
        // Converts corners, not centre and size, so scaling and flipping need no extra care.
        // `corners` is a copy, so the stored opening stays unchanged.
        for (Vec2& p : corners) p = ToScreen(p, ctx);
        holes.push_back(corners);
    }
    // Clamped before the cast, since a value above 255 would wrap in a Uint8. An opacity of 0.5
    // becomes 128.
    const SDL_Color c{0, 0, 0, static_cast<Uint8>(std::lround(std::clamp(a, 0.f, 1.f) * 255.f))};
    std::vector<SDL_Vertex> vertices;
    for (const Polygon& piece : VeilPieces(outer, holes)) {
        // A fan from the first vertex, valid because the pieces are convex: five vertices give
        // three triangles.
        for (std::size_t i = 1; i + 1 < piece.size(); ++i) {
            for (Vec2 p : {piece[0], piece[i], piece[i + 1]})
                vertices.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{0.f, 0.f}});
        }
    }
    if (!vertices.empty()) ctx.device.DrawTriangles(vertices);
}

}  // namespace morvessa
