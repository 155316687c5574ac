/*
 * Paints the game's sprites in code. A sheet maps sprite names to recipes, each a pixel size with
 * a paint function; BuildCatalogue gathers the sheets, RegisterGameSprites hands them to the
 * engine and PaintGameIcon runs one recipe directly. Shapes are distance functions, negative
 * inside, over a space where x runs from 0 to 1 and y from 0 at the top down to aspectHeight.
 * Joining shapes takes min, cutting takes max, and subtracting a constant swells an outline. Later
 * fills cover earlier ones, so the order of Fill calls is part of the picture.
 */
#include "content/GameSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/SpritePainter.h"
#include "engine/render/SpriteSheets.h"

namespace morvessa {
namespace {

using engine::Color;
using engine::Vec2;
using P = engine::SpritePainter;
constexpr float kPi = 3.14159265f;

// ---- palette ---------------------------------------------------------------
const std::map<std::string, Color>& BallColors() {
    // Built on the first call and shared afterwards. The keys become parts of sprite names, and
    // the loops of BuildCatalogue run over this map, so a new entry gains balls, score icons and
    // horns by itself. Its symbol does not come by itself: ColorSymbolShape gives a name it
    // doesn't know the ring that white uses.
    static const std::map<std::string, Color> colors = {
        {"pink", Color::FromBytes(255, 105, 180)}, {"red", Color::FromBytes(232, 44, 52)},
        {"yellow", Color::FromBytes(255, 210, 40)}, {"green", Color::FromBytes(64, 200, 80)},
        {"blue", Color::FromBytes(50, 128, 240)},  {"white", Color::FromBytes(240, 240, 246)},
    };
    return colors;
}

// Mixes the three numbers with unsigned arithmetic, whose overflow wraps in a defined way, so
// equal inputs give an equal result on every run. The low 16 bits divided by 65535 give a value
// from 0 to 1, both ends included.
float Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}

// ---- building blocks --------------------------------------------------------

// A glossy sphere: dark outline, body lit from the upper left, a soft rim light on
// the lower right and a sharp specular spot.
void GlossyBall(P& p, Vec2 c, float r, Color base) {
    Color outline = Shaded(base, 0.38f);
    p.Fill([=](Vec2 q) { return P::Circle(q, c, r); }, outline.WithAlpha(1.f));
    // The outline's width grows with the ball: at r = 0.47 it is 0.03 and leaves a body of 0.44,
    // while at r = 0.07 it is about 0.0045. Small balls in icons thus keep the proportions of the
    // large ones.
    float body = r - 0.03f * r / 0.47f;
    Vec2 light = c + Vec2{-0.35f, -0.38f} * body;
    p.Fill([=](Vec2 q) { return P::Circle(q, c, body); }, [=](Vec2 q) {
        // Distance from the light point, scaled so that the far edge of the body stays below 1.
        // The light lies about 0.52 body radii from the centre, so the farthest point gives 1.52 /
        // 1.75, or 0.87. The shade goes from lit to base until 0.45 and from there toward dark,
        // and ends about three quarters of the way.
        float t = (q - light).Length() / (body * 1.75f);
        Color lit = Shaded(base, 1.25f);
        Color mid = base;
        Color dark = Shaded(base, 0.52f);
        return t < 0.45f ? Mix(lit, mid, t / 0.45f) : Mix(mid, dark, (t - 0.45f) / 0.55f);
    });
    // Rim light: a thin bright crescent hugging the lower-right edge.
    p.Fill([=](Vec2 q) { return std::max(P::Ring(q, c, body * 0.9f, body * 0.1f), -P::Circle(q, c + Vec2{0.45f, 0.45f} * body, body)); },
           Shaded(base, 1.45f).WithAlpha(0.45f), 0.02f);
    // A broad soft highlight, followed by a small bright spot within it. Position, size and
    // softness are multiples of the body radius, so the gloss keeps its look on balls of other
    // sizes.
    p.Fill([=](Vec2 q) { return P::Ellipse(q, c + Vec2{-0.34f, -0.42f} * body, Vec2{0.34f, 0.18f} * body, -35.f); },
           Color{1, 1, 1, 0.55f}, 0.05f * body);
    p.Fill([=](Vec2 q) { return P::Circle(q, c + Vec2{-0.42f, -0.44f} * body, 0.09f * body); }, Color{1, 1, 1, 0.95f});
}

// A horn pointing up: a tapered, slightly curved cone with ridges and a sheen.
std::vector<Vec2> HornOutline(float aspectH, float curve) {
    std::vector<Vec2> left, right;
    const int n = 24;
    for (int i = 0; i <= n; ++i) {
        // Samples 25 heights from base to tip. With the horn sprites' height of 2.5, y runs from
        // 2.35 up to 0.15, which leaves a margin for the swollen outline at both ends.
        float t = static_cast<float>(i) / n;  // 0 = base, 1 = tip
        float y = aspectH * (0.94f - 0.88f * t);
        // The bend is greatest a little above the middle, at t = 0.56, and has mostly gone at the
        // tip, where a curve of 0.06 leaves the axis about 0.019 right of centre.
        float x = 0.5f + curve * std::sin(t * kPi * 0.9f);
        // Half the width: 0.35 at the base and 0.01 at the tip. The added 0.01 keeps the tip from
        // closing to zero width, which also matters to Horn, where the same expression is a
        // divisor.
        float half = 0.34f * std::pow(1.f - t, 0.75f) + 0.01f;
        left.push_back({x - half, y});
        right.push_back({x + half, y});
    }
    std::vector<Vec2> pts(left.begin(), left.end());
    // The left side was collected from base to tip, so the right side goes in backwards, from tip
    // to base. The points then run around the horn once; in the collected order the outline would
    // cross itself.
    pts.insert(pts.end(), right.rbegin(), right.rend());
    return pts;
}

void Horn(P& p, Color base, float alpha = 1.f, std::function<Color(Vec2, Color)> pattern = nullptr) {
    // Paints the outline, the shaded body and the base cap, with the same alpha on all three so
    // that a ghost horn fades as a whole. The optional pattern receives the point and the base
    // colour and returns the colour to use before light and ridges are applied, so a patterned
    // horn still looks round.
    float H = p.aspectHeight();
    auto pts = HornOutline(H, 0.06f);
    Color outline = Shaded(base, 0.35f).WithAlpha(alpha);
    p.Fill([=](Vec2 q) { return P::Polygon(q, pts) - 0.035f; }, outline);
    p.Fill([=](Vec2 q) { return P::Polygon(q, pts); }, [=](Vec2 q) {
        // This rebuilds the axis and half width of HornOutline from the point's height, with the
        // same 0.06 curve as passed above. The formulas have to change together, or the light
        // would slide off the silhouette.
        float t = std::clamp((H * 0.94f - q.y) / (H * 0.88f), 0.f, 1.f);
        float cx = 0.5f + 0.06f * std::sin(t * kPi * 0.9f);
        float half = 0.34f * std::pow(1.f - t, 0.75f) + 0.01f;
        float side = std::clamp((q.x - cx) / half, -1.f, 1.f);  // -1 left edge .. 1 right edge
        // Light falls off from left to right, with a narrow sheen around side = -0.45. The factor
        // is about 1.02 at the left edge, 1.13 at the sheen and 0.55 at the right edge.
        float light = 1.f - 0.45f * (side + 1.f) * 0.5f + 0.25f * std::exp(-std::pow((side + 0.45f) * 3.f, 2.f));
        // An empty std::function tests false, so horns without a pattern use the plain base
        // colour; calling it untested would throw.
        Color c = pattern ? pattern(q, base) : base;
        c = Shaded(c, light * (0.8f + 0.35f * t));
        // Ridges near the base.
        float ridge = std::sin(t * kPi * 9.f);
        // The sine peaks at t = 0.06, 0.28, 0.5 and 0.72. The limit of 0.6 drops the last of
        // these, which leaves three dark ridges on the lower part of the horn.
        if (t < 0.6f && ridge > 0.85f) c = Shaded(c, 0.78f);
        return c.WithAlpha(alpha);
    });
    // Base cap.
    p.Fill([=](Vec2 q) { return P::Ellipse(q, {0.5f, H * 0.94f}, {0.35f, 0.07f}); }, Shaded(base, 0.6f).WithAlpha(alpha));
}

// Rounded badge behind hability icons.
void Badge(P& p, Color top, Color bottom) {
    p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.5f}, {0.46f, 0.46f}, 0.14f); }, Color::FromBytes(30, 24, 48));
    // The gradient's range is the height of this box: 0.5 - 0.42 gives 0.08 for the top, and the
    // height is 0.84. A resized box needs both numbers adjusted.
    p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.5f}, {0.42f, 0.42f}, 0.11f); },
           [=](Vec2 q) { return Mix(top, bottom, (q.y - 0.08f) / 0.84f); });
    p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.27f}, {0.36f, 0.15f}, 0.1f); }, Color{1, 1, 1, 0.18f}, 0.02f);
}

void Crosshair(P& p, Vec2 c, float s, Color col) {
    // The four strokes below run from 0.12 to 0.38 of the scale and so cross this ring at 0.26.
    // They stop short of the centre, which keeps the dot painted last apart from them.
    p.Fill([=](Vec2 q) { return P::Ring(q, c, 0.26f * s, 0.06f * s); }, col);
    p.Fill([=](Vec2 q) {
        float d = std::min(P::Segment(q, c + Vec2{0, -0.38f} * s, c + Vec2{0, -0.12f} * s, 0.03f * s),
                           P::Segment(q, c + Vec2{0, 0.12f} * s, c + Vec2{0, 0.38f} * s, 0.03f * s));
        d = std::min(d, P::Segment(q, c + Vec2{-0.38f, 0} * s, c + Vec2{-0.12f, 0} * s, 0.03f * s));
        return std::min(d, P::Segment(q, c + Vec2{0.12f, 0} * s, c + Vec2{0.38f, 0} * s, 0.03f * s));
    }, col);
    p.Fill([=](Vec2 q) { return P::Circle(q, c, 0.05f * s); }, col);
}

void Bolt(P& p, Vec2 c, float s, Color col, Color edge) {
    std::vector<Vec2> pts = {{0.08f, -0.45f}, {-0.22f, 0.05f}, {-0.02f, 0.05f}, {-0.12f, 0.45f}, {0.24f, -0.08f}, {0.03f, -0.08f}, {0.16f, -0.45f}};
    // The corners are given around the origin with a total height of 0.9; this moves them to the
    // centre and scales them. The gradient below covers the same height, from -0.45 to 0.45 of the
    // scale.
    for (Vec2& v : pts) v = c + v * s;
    p.Fill([=](Vec2 q) { return P::Polygon(q, pts) - 0.03f * s; }, edge);
    p.Fill([=](Vec2 q) { return P::Polygon(q, pts); }, [=](Vec2 q) { return Mix(Shaded(col, 1.4f), col, (q.y - c.y + 0.45f * s) / (0.9f * s)); });
}

void ClockFace(P& p, Vec2 c, float r, Color rim) {
    // Discs are laid from the outside in: dark edge, rim, dial. Lengths and stroke widths are
    // fractions of r, so the same face works as a small clock on a flag (r = 0.12) and as a sprite
    // of its own (r = 0.44).
    p.Fill([=](Vec2 q) { return P::Circle(q, c, r); }, Shaded(rim, 0.4f));
    p.Fill([=](Vec2 q) { return P::Circle(q, c, r * 0.92f); }, [=](Vec2 q) { return Mix(Shaded(rim, 1.3f), rim, (q.y - c.y + r) / (2 * r)); });
    p.Fill([=](Vec2 q) { return P::Circle(q, c, r * 0.72f); }, [=](Vec2 q) { return Mix(Color{1, 1, 1, 1}, Color::FromBytes(220, 226, 236), (q.y - c.y + r) / (2 * r)); });
    for (int i = 0; i < 12; ++i) {
        // Twelve marks, 30 degrees apart, starting at the top. The direction is a unit vector, so
        // the mark reaches from 0.6 to 0.66 of the radius, inside the dial's 0.72.
        Vec2 d = Vec2{0, -1}.Rotated(30.f * i);
        p.Fill([=](Vec2 q) { return P::Segment(q, c + d * (r * 0.6f), c + d * (r * 0.66f), r * 0.025f); }, Color::FromBytes(60, 60, 80));
    }
    p.Fill([=](Vec2 q) { return P::Segment(q, c, c + Vec2{0, -0.5f} * r, r * 0.05f); }, Color::FromBytes(40, 40, 56));
    p.Fill([=](Vec2 q) { return P::Segment(q, c, c + Vec2{0.36f, 0.1f} * r, r * 0.06f); }, Color::FromBytes(40, 40, 56));
    p.Fill([=](Vec2 q) { return P::Circle(q, c, r * 0.08f); }, Color::FromBytes(220, 50, 50));
}

void Bomb(P& p, Vec2 c, float r) {
    // The spark reaches well outside the ball, to about 1.57 r above the centre and 1.06 r to the
    // right. Callers therefore place the centre low: the bomb consumable, at y = 0.58 with r =
    // 0.34, has its spark end near 0.05, just below the sprite's top.
    GlossyBall(p, c, r, Color::FromBytes(52, 52, 64));
    p.Fill([=](Vec2 q) { return P::Box(q, c + Vec2{0.5f, -0.95f} * r, Vec2{0.2f, 0.14f} * r, 0.04f * r); }, Color::FromBytes(90, 90, 100));
    p.Fill([=](Vec2 q) { return P::Segment(q, c + Vec2{0.55f, -1.05f} * r, c + Vec2{0.8f, -1.3f} * r, 0.05f * r); }, Color::FromBytes(170, 130, 80));
    p.Fill([=](Vec2 q) { return P::Circle(q, c + Vec2{0.84f, -1.35f} * r, 0.22f * r); }, Color::FromBytes(255, 170, 40, 0.7f), 0.06f * r);
    p.Fill([=](Vec2 q) { return P::Circle(q, c + Vec2{0.84f, -1.35f} * r, 0.09f * r); }, Color::FromBytes(255, 250, 200));
}

void RainbowArcs(P& p, Vec2 c, float r, float thickness) {
    static const Color bands[] = {Color::FromBytes(232, 44, 52), Color::FromBytes(255, 150, 30), Color::FromBytes(255, 220, 40),
                                  Color::FromBytes(64, 200, 80), Color::FromBytes(50, 128, 240), Color::FromBytes(150, 80, 220)};
    for (int i = 0; i < 6; ++i) {
        // Bands step inward by one thickness, from red outside to violet inside. With r = 0.34 and
        // a thickness of 0.045 the innermost has a radius of 0.115; r has to exceed five
        // thicknesses for it to exist.
        float rr = r - i * thickness;
        // The second term is negative above the centre, so max keeps the upper half of the ring.
        // The factor 1.02 makes a band slightly wider than the step, which closes hairline gaps
        // between neighbours.
        p.Fill([=](Vec2 q) { return std::max(P::Ring(q, c, rr, thickness * 1.02f), q.y - c.y); }, bands[i]);
    }
}

void Star(P& p, Vec2 c, float r, Color col, Color edge) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, alternate between the full radius and 0.45 of it, which
        // gives five points with the first one straight up.
        float rr = (i % 2 == 0) ? r : r * 0.45f;
        pts.push_back(c + Vec2{0, -rr}.Rotated(36.f * i));
    }
    // The edge is a fixed 0.03 wide and doesn't scale with r. On a star of radius 0.06 it adds
    // half the radius again, so small stars look bolder and take more room than r says.
    p.Fill([=](Vec2 q) { return P::Polygon(q, pts) - 0.03f; }, edge);
    p.Fill([=](Vec2 q) { return P::Polygon(q, pts); }, [=](Vec2 q) { return Mix(Shaded(col, 1.35f), col, (q.y - c.y + r) / (2 * r)); });
}

void Coin(P& p, Vec2 c, float r) {
    Color gold = Color::FromBytes(250, 190, 40);
    // From the outside in: dark edge, gold face, engraved ring, star and sheen. The star lies
    // within the ring and brings its own outline, whose width is fixed, so on the small coins of
    // the shop icons the outline makes up much of the star.
    p.Fill([=](Vec2 q) { return P::Circle(q, c, r); }, Color::FromBytes(150, 90, 10));
    p.Fill([=](Vec2 q) { return P::Circle(q, c, r * 0.92f); }, [=](Vec2 q) { return Mix(Shaded(gold, 1.35f), Shaded(gold, 0.8f), (q.y - c.y + r) / (2 * r)); });
    p.Fill([=](Vec2 q) { return P::Ring(q, c, r * 0.7f, r * 0.07f); }, Color::FromBytes(200, 130, 20));
    Star(p, c, r * 0.45f, Color::FromBytes(255, 215, 80), Color::FromBytes(190, 120, 20));
    p.Fill([=](Vec2 q) { return P::Ellipse(q, c + Vec2{-0.35f, -0.45f} * r, Vec2{0.35f, 0.14f} * r, -30.f); }, Color{1, 1, 1, 0.5f}, 0.04f);
}

void Gem(P& p, Vec2 c, float r) {
    // Five corners around the centre: a flat top, the widest points at 0.35 r above the centre and
    // a tip at the bottom.
    std::vector<Vec2> outer = {c + Vec2{-0.9f, -0.35f} * r, c + Vec2{-0.5f, -0.8f} * r, c + Vec2{0.5f, -0.8f} * r,
                               c + Vec2{0.9f, -0.35f} * r, c + Vec2{0, 0.95f} * r};
    p.Fill([=](Vec2 q) { return P::Polygon(q, outer) - 0.035f; }, Color::FromBytes(20, 60, 110));
    p.Fill([=](Vec2 q) { return P::Polygon(q, outer); }, [=](Vec2 q) {
        Color base = Color::FromBytes(70, 200, 255);
        // The flat colours make the facets. Above the line through the two widest corners the
        // stone is brightest; below it, the horizontal position picks light on the left, a middle
        // tone, and dark on the right.
        if (q.y < c.y - 0.35f * r) return Shaded(base, 1.5f);                  // table
        float side = (q.x - c.x) / r;
        return Shaded(base, side < -0.3f ? 1.15f : side > 0.3f ? 0.7f : 0.92f);  // facets
    });
    p.Fill([=](Vec2 q) { return P::Segment(q, c + Vec2{-0.35f, -0.62f} * r, c + Vec2{-0.1f, -0.62f} * r, 0.05f * r); }, Color{1, 1, 1, 0.9f});
}

void Heart(P& p, Vec2 c, float r, Color col) {
    auto sdf = [=](Vec2 q) {
        // The heart is measured in units of r, where its two lobes and the triangle below have
        // fixed numbers. Multiplying the result by r turns it back into a sprite distance, so the
        // outline of 0.035 has the same width on a heart of any size.
        Vec2 d = (q - c) / r;
        float a = std::min(P::Circle(d, {-0.42f, -0.2f}, 0.5f), P::Circle(d, {0.42f, -0.2f}, 0.5f));
        float b = P::Polygon(d, {{-0.88f, 0.0f}, {0.88f, 0.0f}, {0.f, 0.95f}});
        return std::min(a, b) * r;
    };
    p.Fill([=](Vec2 q) { return sdf(q) - 0.035f; }, Shaded(col, 0.4f));
    p.Fill(sdf, [=](Vec2 q) { return Mix(Shaded(col, 1.3f), Shaded(col, 0.75f), (q.y - c.y + r) / (2 * r)); });
    p.Fill([=](Vec2 q) { return P::Ellipse(q, c + Vec2{-0.42f, -0.35f} * r, Vec2{0.2f, 0.12f} * r, -30.f); }, Color{1, 1, 1, 0.6f}, 0.03f);
}

void Chevrons(P& p, Vec2 c, float s, Color col) {
    for (int i = 0; i < 3; ++i) {
        // The three marks are spaced 0.2 of the scale apart, with the second on the centre. Both
        // strokes of a mark end in the same point, which makes its tip.
        float x = c.x + (i - 1) * 0.2f * s;
        p.Fill([=](Vec2 q) {
            return std::min(P::Segment(q, {x - 0.08f * s, c.y - 0.22f * s}, {x + 0.1f * s, c.y}, 0.05f * s),
                            P::Segment(q, {x + 0.1f * s, c.y}, {x - 0.08f * s, c.y + 0.22f * s}, 0.05f * s));
        }, col);
    }
}

void Wave(P& p, Vec2 c, float s, Color col) {
    for (int row = 0; row < 2; ++row) {
        // The rows lie 0.11 of the scale above and below the centre.
        float yy = c.y + (row - 0.5f) * 0.22f * s;
        p.Fill([=](Vec2 q) {
            float x = (q.x - c.x) / s;
            // Returning a large positive value means outside, which cuts the band off at 0.4 of
            // the scale on both sides. Between the cuts the sine runs through two full waves.
            if (std::fabs(x) > 0.4f) return 1.f;
            float wy = yy + 0.07f * s * std::sin(x * kPi * 5.f);
            // The distance is taken straight up or down to the curve, not to its nearest point, so
            // the band is thinner where the wave is steep.
            return std::fabs(q.y - wy) - 0.045f * s;
        }, col);
    }
}

void Ghost(P& p, Vec2 c, float s, Color col) {
    auto sdf = [=](Vec2 q) {
        Vec2 d = (q - c) / s;
        float head = P::Circle(d, {0, -0.1f}, 0.3f);
        float body = P::Box(d, {0, 0.12f}, {0.3f, 0.22f});
        // The hem: positive below a cosine line, so max with the box trims its lower edge into
        // waves. In the middle the line lies at 0.35, and at x = 0.2 it rises to 0.25. The head is
        // joined after the trim and keeps its full circle.
        float wav = d.y - (0.3f + 0.05f * std::cos(d.x * kPi * 5.f));
        return std::min(head, std::max(body, wav)) * s;
    };
    p.Fill(sdf, col);
    p.Fill([=](Vec2 q) { return std::min(P::Circle(q, c + Vec2{-0.1f, -0.12f} * s, 0.05f * s), P::Circle(q, c + Vec2{0.1f, -0.12f} * s, 0.05f * s)); },
           Color::FromBytes(40, 40, 70));
}

void MiniHorn(P& p, Vec2 base, float s, float angle, Color col) {
    // The point passed in is the middle of the horn's foot, and the angle in degrees turns the
    // three corners about it, so a tilted horn stays rooted where it was placed. At scale s it is
    // 0.5 s tall and 0.24 s wide.
    Vec2 tip = base + Vec2{0, -0.5f * s}.Rotated(angle);
    Vec2 left = base + Vec2{-0.12f * s, 0}.Rotated(angle);
    Vec2 right = base + Vec2{0.12f * s, 0}.Rotated(angle);
    std::vector<Vec2> pts = {left, tip, right};
    p.Fill([=](Vec2 q) { return P::Polygon(q, pts) - 0.02f; }, Shaded(col, 0.35f));
    p.Fill([=](Vec2 q) { return P::Polygon(q, pts); }, [=](Vec2 q) { return Mix(Shaded(col, 1.3f), col, (q - tip).Length() / (0.5f * s)); });
}

// Glyph for a hability badge.
void HabilitySymbol(P& p, const std::string& kind) {
    // Picks the glyph by name and paints it over whatever is already there. A name without a
    // branch paints nothing, so a badge would stay bare. Some level icons use these glyphs too,
    // and a change to ghost, rainbow or rainbow_extra shows on the world map's icons as well.
    const Vec2 c{0.5f, 0.52f};
    const Color white{1, 1, 1, 1};
    if (kind == "aim" || kind == "aim_extra") {
        Crosshair(p, c, 0.9f, white);
    } else if (kind == "bounce") {
        // Three strokes that share their end points make one zigzag path; the faint bar below is
        // the surface it bounces on.
        p.Fill([](Vec2 q) {
            float d = P::Segment(q, {0.2f, 0.3f}, {0.4f, 0.7f}, 0.045f);
            d = std::min(d, P::Segment(q, {0.4f, 0.7f}, {0.6f, 0.3f}, 0.045f));
            return std::min(d, P::Segment(q, {0.6f, 0.3f}, {0.8f, 0.7f}, 0.045f));
        }, white);
        p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.76f}, {0.34f, 0.025f}); }, Color{1, 1, 1, 0.7f});
    } else if (kind == "velocity") {
        Chevrons(p, c, 1.f, white);
    } else if (kind == "ghost") {
        Ghost(p, c, 1.f, Color{1, 1, 1, 0.9f});
    } else if (kind == "rainbow" || kind == "rainbow_extra") {
        RainbowArcs(p, {0.5f, 0.68f}, 0.34f, 0.045f);
    } else if (kind == "black") {
        MiniHorn(p, {0.5f, 0.75f}, 1.f, 0.f, Color::FromBytes(50, 40, 60));
    } else if (kind == "multiple") {
        // The middle horn is painted last and is slightly larger, so it stands in front of the two
        // that lean outward.
        MiniHorn(p, {0.36f, 0.76f}, 0.8f, -20.f, Color::FromBytes(255, 105, 180));
        MiniHorn(p, {0.64f, 0.76f}, 0.8f, 20.f, Color::FromBytes(50, 128, 240));
        MiniHorn(p, {0.5f, 0.78f}, 0.9f, 0.f, Color::FromBytes(255, 210, 40));
    } else if (kind == "horn_bomb") {
        MiniHorn(p, {0.4f, 0.78f}, 0.9f, -10.f, Color::FromBytes(232, 44, 52));
        Bomb(p, {0.64f, 0.64f}, 0.16f);
    } else if (kind == "laser") {
        // A wide, soft, half-transparent stroke makes the glow, and the thin white one on the same
        // line makes the beam's core.
        p.Fill([](Vec2 q) { return P::Segment(q, {0.2f, 0.8f}, {0.8f, 0.2f}, 0.1f); }, Color{1, 0.3f, 0.3f, 0.6f}, 0.05f);
        p.Fill([](Vec2 q) { return P::Segment(q, {0.2f, 0.8f}, {0.8f, 0.2f}, 0.035f); }, white);
    } else if (kind == "lightning") {
        Bolt(p, c, 0.85f, Color::FromBytes(255, 220, 40), Color::FromBytes(120, 80, 0));
    } else if (kind == "debacle") {
        Wave(p, c, 1.f, white);
    } else if (kind == "bomb") {
        Bomb(p, {0.47f, 0.58f}, 0.24f);
    } else if (kind == "time") {
        ClockFace(p, c, 0.3f, Color::FromBytes(80, 160, 255));
    }
    // The extra kinds took the same branch as their plain versions above; the plus is painted
    // afterwards so that it lies over the glyph in the upper right corner.
    if (kind == "aim_extra" || kind == "rainbow_extra") {
        p.Fill([](Vec2 q) { return P::Circle(q, {0.76f, 0.24f}, 0.13f); }, Color::FromBytes(60, 180, 60));
        p.Fill([](Vec2 q) {
            return std::min(P::Segment(q, {0.69f, 0.24f}, {0.83f, 0.24f}, 0.025f), P::Segment(q, {0.76f, 0.17f}, {0.76f, 0.31f}, 0.025f));
        }, white);
    }
}

// ---- colour-blind symbols ------------------------------------------------------

// One shape per ball color, so a color can be told without seeing it: pink a
// heart, red a triangle, yellow a star, green a square, blue a drop; white
// (the vulnerable ball) a ring.
float ColorSymbolShape(Vec2 q, const std::string& color, Vec2 c, float r) {
    if (color == "pink") {
        // Two circles for the lobes, joined with a triangle that comes to a point at the bottom.
        // The triangle is a little wider than r on both sides so that it meets the curve of the
        // lobes.
        const float lobes = std::min(P::Circle(q, c + Vec2{-0.5f, -0.28f} * r, r * 0.55f),
                                     P::Circle(q, c + Vec2{0.5f, -0.28f} * r, r * 0.55f));
        const std::vector<Vec2> point = {c + Vec2{-1.02f, -0.12f} * r, c + Vec2{1.02f, -0.12f} * r,
                                         c + Vec2{0.f, 1.f} * r};
        return std::min(lobes, P::Polygon(q, point));
    }
    if (color == "red") {
        return P::Polygon(q, {c + Vec2{0.f, -1.f} * r, c + Vec2{0.95f, 0.75f} * r, c + Vec2{-0.95f, 0.75f} * r});
    }
    if (color == "yellow") {
        std::vector<Vec2> pts;
        // The same corners as in Star, measured here as a bare distance, because ColorSymbol adds
        // the edge to whichever shape it gets.
        for (int i = 0; i < 10; ++i) pts.push_back(c + Vec2{0, (i % 2 == 0) ? -r : -r * 0.45f}.Rotated(36.f * i));
        return P::Polygon(q, pts);
    }
    if (color == "green") return P::Box(q, c, Vec2{0.78f, 0.78f} * r, 0.12f * r);
    if (color == "blue") {
        const std::vector<Vec2> tip = {c + Vec2{0.f, -1.05f} * r, c + Vec2{0.6f, 0.05f} * r,
                                       c + Vec2{-0.6f, 0.05f} * r};
        // A triangle for the point and a circle for the belly. The drop reaches from 1.05 r above
        // the centre to 0.98 r below it, close to the height of the other shapes.
        return std::min(P::Polygon(q, tip), P::Circle(q, c + Vec2{0.f, 0.32f} * r, r * 0.66f));
    }
    // White ends up here, and so does any name not matched above.
    return P::Ring(q, c, r * 0.7f, r * 0.22f);
}

// The shape in white with a dark edge, readable on any ball.
void ColorSymbol(P& p, const std::string& color, Vec2 c, float r, Color edge) {
    // Both fills use the same distance function, first swollen by 0.03 in the edge colour and then
    // at its true size in white, so the edge follows every shape without a drawing of its own.
    p.Fill([=](Vec2 q) { return ColorSymbolShape(q, color, c, r) - 0.03f; }, edge);
    p.Fill([=](Vec2 q) { return ColorSymbolShape(q, color, c, r); }, Color{1, 1, 1, 0.95f});
}

// ---- the catalogue ----------------------------------------------------------

using Sheet = std::map<std::string, engine::SpriteRecipe, std::less<>>;

// ---- the world map ------------------------------------------------------------

// An egg's outline: round below, narrower above (y grows downwards).
float EggShape(Vec2 q, Vec2 c, float r) {
    // The circle forms the lower part and the ellipse the top. The egg reaches 1.14 r below the
    // centre and 1.32 r above it, which is why callers put the centre below the middle of the
    // sprite.
    float low = P::Circle(q, c + Vec2{0.f, 0.22f * r}, r * 0.92f);
    float high = P::Ellipse(q, c + Vec2{0.f, -0.1f * r}, Vec2{0.78f * r, 1.22f * r});
    // Below the circle's centre only the circle counts, so the ellipse can't alter the round
    // bottom; above it the two are joined.
    return q.y > c.y + 0.22f * r ? low : std::min(low, high);
}

// The six shells of the map's eggs, by their sprite suffix. `head` paints
// the cap an opened egg loses instead of the shell it keeps.
void MapEgg(P& p, int suffix, bool opened, bool head = false) {
    struct Look { Color base, accent; int pattern; };  // 0 swirl, 1 stripes, 2 dots, 3 tribal
    static const Look looks[] = {
        {Color::FromBytes(255, 150, 40), Color::FromBytes(255, 230, 90), 0},   // 1 multicolor orange
        {Color::FromBytes(90, 170, 255), Color::FromBytes(255, 120, 200), 1},  // 2 stripes blue/pink
        {Color::FromBytes(60, 120, 230), Color::FromBytes(200, 230, 255), 2},  // 3 dots blue
        {Color::FromBytes(160, 90, 230), Color::FromBytes(120, 230, 220), 0},  // 4 multicolor violet
        {Color::FromBytes(220, 50, 50), Color::FromBytes(40, 20, 20), 3},      // 5 tribal red
        {Color::FromBytes(255, 215, 50), Color::FromBytes(255, 140, 30), 2},   // 6 dots yellow
    };
    // A suffix outside the range takes the nearest look: 0 paints egg 1 and 9 paints egg 6. The
    // order of the table has to follow the digits that EggSpriteProvider::Suffix gives out.
    const Look& look = looks[std::clamp(suffix, 1, 6) - 1];
    const float H = p.aspectHeight();
    // Map eggs (128 by 160) and panel eggs (320 by 400) both have an aspect height of 1.25, so the
    // centre lies at 0.7 and the shell fills y from about 0.2 to 1.13 in either size.
    const Vec2 c{0.5f, H * 0.56f};
    const float r = 0.38f;
    // Opened: only the lower shell, broken along a zigzag.
    auto crack = [=](Vec2 q) {
        // A triangle wave between 0 and 0.07 that repeats every 2/9 of the width. The added 10
        // keeps the argument of fmod positive for points slightly left of the sprite, where fmod
        // would return a negative remainder. At x = 0 the wave is at 0.07, and at x = 1/9 it is at
        // 0.
        float zig = std::fabs(std::fmod(q.x * 9.f + 10.f, 2.f) - 1.f) * 0.07f;
        // Negative below the zigzag and positive above it, so max with this value keeps the lower
        // part of the egg and max with its negation keeps the cap.
        return (c.y + 0.05f + zig) - q.y;
    };
    auto shell = [=](Vec2 q) {
        // The cap and the shell are cut from the same egg along the same line, one on each side of
        // it, so the two sprites fit together when drawn in the same place. The head flag wins
        // over the opened flag here.
        if (head) return std::max(EggShape(q, c, r), -crack(q));
        return opened ? std::max(EggShape(q, c, r), crack(q)) : EggShape(q, c, r);
    };
    // The cap gets no ground shadow, since it doesn't stand on the ground.
    if (!head)
        p.Fill([=](Vec2 q) { return P::Ellipse(q, {0.5f, H * 0.95f}, {0.3f, 0.045f}); }, Color{0, 0, 0, 0.3f}, 0.03f);
    p.Fill([=](Vec2 q) { return shell(q) - 0.025f; }, Shaded(look.base, 0.35f));
    if (opened && !head)
        p.Fill([=](Vec2 q) { return P::Ellipse(q, c + Vec2{0.f, 0.09f}, {0.33f, 0.07f}); }, Shaded(look.base, 0.3f));
    // The dark hollow of an opened egg is already painted at this point. The front of the shell
    // goes over its lower part, and what stays visible above the zigzag reads as the inside.
    p.Fill(shell, [=](Vec2 q) {
        Color col = look.base;
        switch (look.pattern) {
            case 0:
                // The inner sine pushes the horizontal bands up and down along x, which turns them
                // into swirls; the threshold of 0.55 makes the accent the narrower of the two
                // colours.
                if (std::sin(q.y * 20.f + std::sin(q.x * 9.f) * 2.5f) > 0.55f) col = look.accent;
                break;
            case 1:
                // Stripes repeat every 1/7 of the width, and the accent takes 42 percent of each.
                // Adding 10 keeps the remainder positive, as in the crack.
                if (std::fmod(q.y * 7.f + 10.f, 1.f) < 0.42f) col = look.accent;
                break;
            case 2: {
                // Splits the surface into square cells of side 1/7 and puts a dot of radius 0.045
                // in the middle of those whose column and row add up to an even number. The dots
                // thus sit in a checkerboard, with shifted rows.
                const Vec2 cell{std::floor(q.x * 7.f), std::floor(q.y * 7.f)};
                const Vec2 centre{(cell.x + 0.5f) / 7.f, (cell.y + 0.5f) / 7.f};
                if (static_cast<int>(cell.x + cell.y) % 2 == 0 && (q - centre).Length() < 0.045f) col = look.accent;
                break;
            }
            default: {
                // The distance from a wavy line through the egg's centre, without its sign. The
                // first test gives a thick band on that line; the second matches 0.12 on both
                // sides of it and so gives two thin lines.
                const float band = std::fabs(q.y - (c.y + 0.06f * std::sin(q.x * 24.f)));
                if (band < 0.035f || std::fabs(band - 0.12f) < 0.02f) col = look.accent;
            }
        }
        // Shading is applied after the pattern, so base and accent darken alike away from a light
        // at the upper left.
        const float t = (q - (c + Vec2{-0.14f, -0.2f})).Length() / (r * 1.9f);
        return Mix(Shaded(col, 1.25f), Shaded(col, 0.68f), std::clamp(t, 0.f, 1.f));
    });
    if (!opened || head)
        p.Fill([=](Vec2 q) { return P::Ellipse(q, c + Vec2{-0.14f, -0.22f}, {0.07f, 0.13f}, 20.f); }, Color{1, 1, 1, 0.55f}, 0.03f);
    else
        for (int i = 0; i < 3; ++i) {
            // Three stars rise out of the open shell, spaced 0.2 apart with the middle one 0.06
            // higher than its neighbours.
            const Vec2 at = c + Vec2{-0.2f + 0.2f * i, -0.22f - 0.06f * (i % 2)};
            Star(p, at, 0.06f, Color::FromBytes(255, 250, 200), Color::FromBytes(255, 200, 60));
        }
}

// A level's medallion, painted light so the map tints it by the level's state.
void LevelNode(P& p) {
    const Vec2 c{0.5f, 0.5f};
    // The shadow is the largest disc and is shifted down: 0.5 + 0.035 + 0.47 is 1.005, so it just
    // reaches the sprite's lower edge. A bigger offset would cut it off visibly.
    p.Fill([=](Vec2 q) { return P::Circle(q, c + Vec2{0.f, 0.035f}, 0.47f); }, Color{0, 0, 0, 0.35f}, 0.02f);
    p.Fill([=](Vec2 q) { return P::Circle(q, c, 0.46f); }, Color::FromBytes(70, 70, 80));
    p.Fill([=](Vec2 q) { return P::Circle(q, c, 0.42f); },
           [=](Vec2 q) { return Mix(Color{1, 1, 1, 1}, Color::FromBytes(175, 175, 180), std::clamp((q.y - 0.1f) / 0.8f, 0.f, 1.f)); });
    p.Fill([=](Vec2 q) { return P::Ring(q, c, 0.34f, 0.02f); }, Color{1, 1, 1, 0.55f});
    p.Fill([=](Vec2 q) { return P::Ellipse(q, c + Vec2{0.f, -0.24f}, {0.26f, 0.11f}); }, Color{1, 1, 1, 0.45f}, 0.03f);
}

void Padlock(P& p) {
    const Color steel = Color::FromBytes(200, 205, 215);
    const Color gold = Color::FromBytes(250, 190, 40);
    // The shackle is a ring whose part below y = 0.45 is cut away. The body's top edge lies at
    // 0.44 and is painted later, so it hides the cut ends.
    p.Fill([](Vec2 q) { return std::max(P::Ring(q, {0.5f, 0.42f}, 0.2f, 0.07f), q.y - 0.45f); }, Shaded(steel, 0.45f));
    p.Fill([](Vec2 q) { return std::max(P::Ring(q, {0.5f, 0.42f}, 0.2f, 0.045f), q.y - 0.45f); }, steel);
    p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.66f}, {0.3f, 0.22f}, 0.06f); }, Shaded(gold, 0.4f));
    // The face spans y from 0.47 to 0.85, which is the range the gradient divides by.
    p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.66f}, {0.27f, 0.19f}, 0.05f); },
           [=](Vec2 q) { return Mix(Shaded(gold, 1.3f), Shaded(gold, 0.8f), (q.y - 0.47f) / 0.38f); });
    p.Fill([](Vec2 q) { return std::min(P::Circle(q, {0.5f, 0.62f}, 0.055f), P::Box(q, {0.5f, 0.71f}, {0.022f, 0.07f})); },
           Color::FromBytes(70, 45, 10));
}

// A pennant with a little clock: the level runs against the clock.
void TimeFlag(P& p) {
    p.Fill([](Vec2 q) { return P::Segment(q, {0.22f, 0.1f}, {0.22f, 0.92f}, 0.035f); }, Color::FromBytes(90, 60, 40));
    p.Fill([](Vec2 q) { return P::Polygon(q, {{0.25f, 0.12f}, {0.9f, 0.3f}, {0.25f, 0.5f}}) - 0.02f; }, Color::FromBytes(120, 20, 30));
    p.Fill([](Vec2 q) { return P::Polygon(q, {{0.25f, 0.12f}, {0.9f, 0.3f}, {0.25f, 0.5f}}); }, Color::FromBytes(235, 60, 70));
    // The clock fits the wide part of the pennant near the pole. At x = 0.45 the cloth reaches
    // from about y = 0.18 to 0.44, and a clock of radius 0.12 centred at 0.31 fills that almost
    // completely.
    ClockFace(p, {0.45f, 0.31f}, 0.12f, Color::FromBytes(255, 220, 120));
}

void Tick(P& p) {
    p.Fill([](Vec2 q) { return P::Circle(q, {0.5f, 0.5f}, 0.46f); }, Color::FromBytes(30, 90, 20));
    p.Fill([](Vec2 q) { return P::Circle(q, {0.5f, 0.5f}, 0.4f); }, Color::FromBytes(120, 210, 60));
    // The two strokes share the point (0.45, 0.67), so they join into one mark without a gap.
    p.Fill([](Vec2 q) {
        return std::min(P::Segment(q, {0.3f, 0.52f}, {0.45f, 0.67f}, 0.06f), P::Segment(q, {0.45f, 0.67f}, {0.72f, 0.34f}, 0.06f));
    }, Color{1, 1, 1, 1});
}

// A fat arrow, pointing down or up.
void Arrow(P& p, bool down, Color fill) {
    auto shape = [down](Vec2 q) {
        // The arrow is described pointing down, and for the other direction the point is mirrored
        // as 1 - y. That works because the arrow sprites are square; in a taller sprite the mirror
        // line would no longer be the middle.
        const Vec2 v{q.x, down ? q.y : 1.f - q.y};
        return std::min(P::Box(v, {0.5f, 0.3f}, {0.15f, 0.22f}), P::Polygon(v, {{0.15f, 0.5f}, {0.85f, 0.5f}, {0.5f, 0.92f}}));
    };
    p.Fill([=](Vec2 q) { return shape(q) - 0.05f; }, Color::FromBytes(40, 30, 20));
    // The gradient is mirrored together with the shape, so the light end is the tail in both
    // directions.
    p.Fill(shape, [=](Vec2 q) { return Mix(Shaded(fill, 1.3f), Shaded(fill, 0.8f), down ? q.y : 1.f - q.y); });
}

void AddMapSprites(std::map<std::string, Sheet, std::less<>>& sheets) {
    const Vec2 mid{0.5f, 0.5f};
    Sheet& icons = sheets["UI/level_icons"];
    const Color white{1, 1, 1, 1};
    // Wraps a glyph in the dark disc that the level icons share. The recipe keeps its own copy of
    // the glyph, because the paint function can run long after this helper and its parameters are
    // gone.
    auto icon = [&](const char* name, std::function<void(P&)> glyph) {
        icons[name] = {128, 128, 128.f, [glyph](P& p) {
            p.Fill([](Vec2 q) { return P::Circle(q, {0.5f, 0.5f}, 0.47f); }, Color::FromBytes(30, 24, 48, 0.85f));
            glyph(p);
        }};
    };
    icon("generic", [=](P& p) { GlossyBall(p, mid, 0.3f, BallColors().at("blue")); });
    icon("any_score", [=](P& p) { Star(p, {0.5f, 0.53f}, 0.34f, Color::FromBytes(255, 200, 40), Color::FromBytes(150, 90, 10)); });
    icon("tutorial", [=](P& p) {
        p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.52f}, {0.3f, 0.22f}, 0.04f); }, Color::FromBytes(245, 240, 225));
        p.Fill([](Vec2 q) { return P::Segment(q, {0.5f, 0.32f}, {0.5f, 0.74f}, 0.02f); }, Color::FromBytes(150, 120, 90));
        // Three lines of text, each drawn once on the left page and once on the right, clear of
        // the spine at x = 0.5.
        for (float y : {0.42f, 0.52f, 0.62f})
            p.Fill([y](Vec2 q) { return std::min(P::Segment(q, {0.27f, y}, {0.43f, y}, 0.012f), P::Segment(q, {0.57f, y}, {0.73f, y}, 0.012f)); },
                   Color::FromBytes(120, 120, 140));
    });
    icon("snake", [=](P& p) {
        for (int i = 0; i < 5; ++i) {
            // The balls are 0.13 apart but 0.17 wide, so each one overlaps the ball before it and
            // the row reads as one body. The sine bends it.
            const Vec2 at{0.24f + 0.13f * i, 0.5f + 0.1f * std::sin(i * 1.4f)};
            GlossyBall(p, at, 0.085f, i % 2 ? BallColors().at("green") : BallColors().at("yellow"));
        }
    });
    icon("mill", [=](P& p) {
        for (int i = 0; i < 4; ++i) {
            // Four arms at right angles, turned by 20 degrees so that the mill looks in motion.
            // The ball goes over the end of its arm, and the hub after the loop covers the place
            // where the arms meet.
            const Vec2 d = Vec2{0, -1}.Rotated(90.f * i + 20.f);
            p.Fill([=](Vec2 q) { return P::Segment(q, mid, mid + d * 0.32f, 0.07f); }, Color::FromBytes(230, 230, 240));
            GlossyBall(p, mid + d * 0.3f, 0.07f, BallColors().at(i % 2 ? "red" : "pink"));
        }
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.07f); }, Color::FromBytes(90, 90, 110));
    });
    icon("rainbow_horn", [](P& p) { HabilitySymbol(p, "rainbow"); });
    icon("black_horn", [](P& p) { MiniHorn(p, {0.5f, 0.78f}, 1.f, 0.f, Color::FromBytes(120, 110, 140)); });
    icon("phantom_horn", [](P& p) { HabilitySymbol(p, "ghost"); });
    icon("turbo1", [=](P& p) { Bolt(p, mid, 0.7f, Color::FromBytes(255, 220, 40), Color::FromBytes(120, 80, 0)); });
    icon("rainbow_consumable", [](P& p) { HabilitySymbol(p, "rainbow_extra"); });
    icon("bomb_consumable", [](P& p) { Bomb(p, {0.47f, 0.58f}, 0.22f); });
    icon("aim_consumable", [=](P& p) { Crosshair(p, mid, 0.8f, white); });
    icon("time_consumable", [=](P& p) { ClockFace(p, mid, 0.3f, Color::FromBytes(80, 160, 255)); });

    Sheet& eggs = sheets["UI/egg_sprites_map"];
    // The digits 1 to 6 are the ones EggSpriteProvider puts in its map names, and MapEgg takes the
    // same number as its look. The recipes capture n by value, since the loop variable is gone
    // when they run.
    for (int n = 1; n <= 6; ++n) {
        eggs["egg_closed_" + std::to_string(n)] = {128, 160, 128.f, [n](P& p) { MapEgg(p, n, false); }};
        eggs["egg_opened_" + std::to_string(n)] = {128, 160, 128.f, [n](P& p) { MapEgg(p, n, true); }};
    }

    Sheet& map = sheets["UI/map"];
    map["level_node"] = {192, 192, 192.f, [](P& p) { LevelNode(p); }};
    map["lock"] = {128, 128, 128.f, [](P& p) { Padlock(p); }};
    map["time_flag"] = {128, 128, 128.f, [](P& p) { TimeFlag(p); }};
    map["tick"] = {96, 96, 96.f, [](P& p) { Tick(p); }};
    map["pointer"] = {128, 128, 128.f, [](P& p) { Arrow(p, true, Color::FromBytes(255, 220, 60)); }};
    map["arrow_up"] = {128, 128, 128.f, [](P& p) { Arrow(p, false, Color{1, 1, 1, 1}); }};
    map["arrow_down"] = {128, 128, 128.f, [](P& p) { Arrow(p, true, Color{1, 1, 1, 1}); }};
    map["placeholder"] = {160, 160, 160.f, [=](P& p) {
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.4f); }, Color{1, 1, 1, 0.35f});
        // A dashed circle: of every 22.5 degrees the dash takes 12 and leaves the rest as a gap,
        // and 16 steps close the circle exactly.
        for (int i = 0; i < 16; ++i) {
            const Vec2 a = mid + Vec2{0, -0.44f}.Rotated(22.5f * i);
            const Vec2 b = mid + Vec2{0, -0.44f}.Rotated(22.5f * i + 12.f);
            p.Fill([=](Vec2 q) { return P::Segment(q, a, b, 0.03f); }, Color{1, 1, 1, 0.9f});
        }
    }};
    map["path_dot"] = {48, 48, 48.f, [=](P& p) {
        p.Fill([=](Vec2 q) { return P::Circle(q, mid + Vec2{0.f, 0.06f}, 0.38f); }, Color{0, 0, 0, 0.3f}, 0.05f);
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.36f); }, Color{1, 1, 1, 1});
    }};
    // The disc is tiny and the softness of 0.46 makes the actual glow. Together they come to 0.48,
    // which keeps the fade inside the sprite's half width of 0.5, so no square edge shows.
    map["glow"] = {128, 128, 128.f, [=](P& p) { p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.02f); }, Color{1, 1, 1, 0.5f}, 0.46f); }};
    // Scenery, painted light: each world tints it with its own palette.
    map["hill"] = {512, 256, 512.f, [](P& p) {
        const float H = p.aspectHeight();
        // The ridge line minus y, so the points below the ridge are inside. The cosine is lowest
        // in the middle and puts the crest there: with H = 0.5 the ridge lies at y = 0.265 on the
        // left edge and near 0.11 at the centre. The small sine roughens it.
        auto sdf = [H](Vec2 q) { return (H * 0.35f + 0.1f * std::cos(q.x * 2.f * kPi) * 0.9f + 0.03f * std::sin(q.x * 17.f)) - q.y; };
        p.Fill(sdf, [H](Vec2 q) { return Mix(Color{1, 1, 1, 1}, Color::FromBytes(150, 150, 150), std::clamp((q.y - H * 0.2f) / (H * 0.8f), 0.f, 1.f)); });
    }};
    map["cloud"] = {256, 128, 256.f, [](P& p) {
        // A flat ellipse with two circles of different size above it. The ellipse ends at y =
        // 0.45, where the gradient below reaches its darkest tone.
        auto sdf = [](Vec2 q) {
            float d = P::Ellipse(q, {0.5f, 0.32f}, {0.4f, 0.13f});
            d = std::min(d, P::Circle(q, {0.35f, 0.25f}, 0.13f));
            return std::min(d, P::Circle(q, {0.58f, 0.2f}, 0.16f));
        };
        p.Fill(sdf, [](Vec2 q) { return Mix(Color{1, 1, 1, 0.95f}, Color::FromBytes(210, 220, 235, 0.95f), q.y / 0.45f); });
    }};
    map["tree"] = {128, 192, 128.f, [](P& p) {
        p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 1.22f}, {0.06f, 0.2f}); }, Color::FromBytes(120, 100, 90));
        p.Fill([](Vec2 q) { return std::min(P::Circle(q, {0.5f, 0.5f}, 0.34f), std::min(P::Circle(q, {0.32f, 0.78f}, 0.22f), P::Circle(q, {0.68f, 0.78f}, 0.22f))); },
               [](Vec2 q) { return Mix(Color{1, 1, 1, 1}, Color::FromBytes(140, 140, 140), std::clamp((q.y - 0.2f) / 0.9f, 0.f, 1.f)); });
    }};
    map["pine"] = {128, 192, 128.f, [](P& p) {
        p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 1.3f}, {0.05f, 0.15f}); }, Color::FromBytes(120, 100, 90));
        for (int i = 0; i < 3; ++i) {
            // Three triangles from top to bottom, each 0.45 tall and starting 0.3 below the last,
            // so they overlap by 0.15. The half width grows from 0.24 to 0.4, and the lower tiers
            // are painted over the upper ones. The lowest ends at 1.15, where the trunk begins.
            const float top = 0.1f + 0.3f * i, w = 0.24f + 0.08f * i;
            p.Fill([=](Vec2 q) { return P::Polygon(q, {{0.5f, top}, {0.5f + w, top + 0.45f}, {0.5f - w, top + 0.45f}}); },
                   [](Vec2 q) { return Mix(Color{1, 1, 1, 1}, Color::FromBytes(150, 150, 150), std::clamp(q.x, 0.f, 1.f)); });
        }
    }};
    map["rock"] = {192, 128, 192.f, [](P& p) {
        // A boulder with a smaller one leaning on it, lit from the upper left.
        auto sdf = [](Vec2 q) {
            const float big = P::Ellipse(q, {0.42f, 0.44f}, {0.34f, 0.24f});
            const float small = P::Ellipse(q, {0.76f, 0.52f}, {0.18f, 0.14f});
            // The ellipses would reach to about y = 0.68 and 0.66; cutting at 0.64 gives both
            // stones one flat foot and keeps them within the sprite's height of 0.667.
            return std::max(std::min(big, small), q.y - 0.64f);
        };
        p.Fill([=](Vec2 q) { return sdf(q) - 0.012f; }, Color::FromBytes(90, 90, 100));
        p.Fill(sdf, [](Vec2 q) {
            const float t = std::clamp((q - Vec2{0.3f, 0.25f}).Length() / 0.55f, 0.f, 1.f);
            return Mix(Color{1, 1, 1, 1}, Color::FromBytes(150, 150, 158), t);
        });
        p.Fill([](Vec2 q) { return P::Ellipse(q, {0.32f, 0.32f}, {0.1f, 0.05f}, -20.f); }, Color{1, 1, 1, 0.5f}, 0.02f);
    }};
    map["tower"] = {128, 256, 128.f, [](P& p) {
        p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 1.1f}, {0.3f, 0.9f}); }, [](Vec2 q) {
            // Brick courses are 0.1 tall and bricks 0.2 wide. A point is mortar in the first tenth
            // of a course or the first 8 percent of a brick, and odd courses are shifted by half a
            // brick so that the upright joints alternate.
            const bool mortar = std::fmod(q.y * 10.f, 1.f) < 0.1f ||
                                std::fmod(q.x * 5.f + (static_cast<int>(q.y * 10.f) % 2) * 0.5f, 1.f) < 0.08f;
            return mortar ? Color::FromBytes(150, 150, 155) : Color{1, 1, 1, 1};
        });
        for (int i = 0; i < 3; ++i)
            p.Fill([=](Vec2 q) { return P::Box(q, {0.28f + 0.22f * i, 0.17f}, {0.07f, 0.07f}); }, Color{1, 1, 1, 1});
        p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.9f}, {0.07f, 0.14f}, 0.06f); }, Color::FromBytes(60, 50, 70));
    }};
    map["sparkle"] = {64, 64, 64.f, [=](P& p) {
        p.Fill([=](Vec2 q) {
            const Vec2 d = q - mid;
            // Each term is a thin diamond, and the smaller of the two joins them into a
            // four-pointed star. Along an axis the star reaches 0.42 from the centre, while a
            // single diamond is only 0.07 wide at its waist on either side.
            return std::min(std::fabs(d.x) * 6.f + std::fabs(d.y), std::fabs(d.y) * 6.f + std::fabs(d.x)) - 0.42f;
        }, Color{1, 1, 1, 1});
    }};
}

// ---- roulette ----------------------------------------------------------------

// The wheel's face: eight sections counter-clockwise from the top (where the
// pointer reads the wheel at rest), a gold rim studded with bulbs.
void RouletteWheel(P& p) {
    static const Color sections[] = {
        Color::FromBytes(236, 72, 84),  Color::FromBytes(255, 168, 38), Color::FromBytes(250, 214, 58),
        Color::FromBytes(104, 198, 78), Color::FromBytes(44, 186, 196), Color::FromBytes(66, 128, 238),
        Color::FromBytes(146, 92, 224), Color::FromBytes(238, 106, 178),
    };
    const Vec2 c{0.5f, 0.5f};
    const Color gold = Color::FromBytes(250, 190, 40);
    // The wheel is built from the rim inward: shadow, dark edge, gold, a dark groove, and the
    // coloured face at 0.405. The dividers, the bulbs and the glass come afterwards, because they
    // lie on top of these discs.
    p.Fill([=](Vec2 q) { return P::Circle(q, c + Vec2{0.f, 0.008f}, 0.495f); }, Color{0, 0, 0, 0.35f}, 0.01f);
    p.Fill([=](Vec2 q) { return P::Circle(q, c, 0.49f); }, Color::FromBytes(110, 60, 10));
    p.Fill([=](Vec2 q) { return P::Circle(q, c, 0.48f); },
           [=](Vec2 q) { return Mix(Shaded(gold, 1.35f), Shaded(gold, 0.7f), std::clamp(q.y, 0.f, 1.f)); });
    p.Fill([=](Vec2 q) { return P::Circle(q, c, 0.415f); }, Color::FromBytes(90, 40, 20));
    p.Fill([=](Vec2 q) { return P::Circle(q, c, 0.405f); }, [=](Vec2 q) {
        const Vec2 d = q - c;
        // With both parts negated, the angle is 0 at the top and grows toward the left, which
        // gives the counter-clockwise order. The right half comes out negative and is moved up by
        // 360: a point straight left gives 90 and section 2, and a point straight right gives -90,
        // then 270 and section 6.
        float at = std::atan2(-d.x, -d.y) * 180.f / kPi;
        if (at < 0.f) at += 360.f;
        // A tiny negative angle plus 360 can round to exactly 360, which would give index 8, one
        // past the last colour; the clamp keeps it at 7.
        const int i = std::clamp(static_cast<int>(at / 45.f), 0, 7);
        const float t = d.Length() / 0.405f;
        // Lit toward the hub, deeper toward the rim, a sheen across the middle.
        Color col = Mix(Shaded(sections[i], 1.3f), Shaded(sections[i], 0.78f), t);
        // The first half of each section is slightly lighter than the second, so the edge between
        // them looks like a fold down its middle.
        const float inSection = std::fmod(at, 45.f) / 45.f;
        if (inSection < 0.5f) col = Shaded(col, 1.06f);
        return col;
    });
    for (int i = 0; i < 8; ++i) {
        // The lines lie at multiples of 45 degrees, where the section index changes, and so cover
        // the hard colour edges. Changing the number of sections means changing this step, the
        // divisor above and the table together.
        const Vec2 d = Vec2{0.f, -1.f}.Rotated(-45.f * i);
        p.Fill([=](Vec2 q) { return P::Segment(q, c + d * 0.06f, c + d * 0.405f, 0.006f); }, Color{1, 1, 1, 0.9f});
    }
    for (int i = 0; i < 16; ++i) {
        // The half step of 11.25 degrees places the bulbs evenly on both sides of the dividers, so
        // none lies on a divider's line. Their radius of 0.447 is the middle of the gold rim,
        // between 0.415 and 0.48.
        const Vec2 at = c + Vec2{0.f, -0.447f}.Rotated(22.5f * i + 11.25f);
        const bool lit = i % 2 == 0;
        // The halo goes first and the bulb over it. Every second bulb has a stronger halo and a
        // paler body, which makes it look lit.
        p.Fill([=](Vec2 q) { return P::Circle(q, at, 0.026f); }, Color::FromBytes(255, 250, 200, lit ? 0.6f : 0.25f), 0.02f);
        p.Fill([=](Vec2 q) { return P::Circle(q, at, 0.017f); }, lit ? Color::FromBytes(255, 252, 225) : Color::FromBytes(255, 200, 90));
    }
    // The glass over the sections.
    p.Fill([=](Vec2 q) { return std::max(P::Circle(q, c, 0.4f), -P::Circle(q, c + Vec2{0.09f, 0.12f}, 0.4f)); },
           Color{1, 1, 1, 0.12f}, 0.02f);
}

void RouletteHub(P& p) {
    const Vec2 c{0.5f, 0.5f};
    p.Fill([=](Vec2 q) { return P::Circle(q, c + Vec2{0.f, 0.03f}, 0.46f); }, Color{0, 0, 0, 0.35f}, 0.04f);
    p.Fill([=](Vec2 q) { return P::Circle(q, c, 0.44f); }, Color::FromBytes(110, 60, 10));
    p.Fill([=](Vec2 q) { return P::Circle(q, c, 0.4f); }, [=](Vec2 q) {
        // The highlight's centre is up and to the left of the hub's, so the gold darkens toward
        // the lower right.
        return Mix(Color::FromBytes(255, 236, 150), Color::FromBytes(214, 140, 20), std::clamp((q - Vec2{0.36f, 0.3f}).Length() / 0.6f, 0.f, 1.f));
    });
    Star(p, c, 0.26f, Color::FromBytes(255, 120, 60), Color::FromBytes(150, 40, 20));
}

// Points down at the section that pays.
void RoulettePointer(P& p) {
    const float H = p.aspectHeight();
    auto shape = [H](Vec2 q) {
        // A circle joined with a triangle whose tip lies at 0.96 of the height. The triangle's top
        // edge is below the circle's centre, where it is hidden inside the round head.
        return std::min(P::Circle(q, {0.5f, H * 0.3f}, 0.3f),
                        P::Polygon(q, {{0.22f, H * 0.38f}, {0.78f, H * 0.38f}, {0.5f, H * 0.96f}}));
    };
    // Subtracting the offset from the point moves the shape the other way, so the shadow appears
    // 0.03 lower than the pointer. The shape itself is reused instead of described again.
    p.Fill([=](Vec2 q) { return shape(q - Vec2{0.f, 0.03f}); }, Color{0, 0, 0, 0.3f}, 0.03f);
    p.Fill([=](Vec2 q) { return shape(q) - 0.05f; }, Color{1, 1, 1, 1});
    p.Fill(shape, [H](Vec2 q) { return Mix(Color::FromBytes(255, 96, 96), Color::FromBytes(180, 20, 40), q.y / H); });
    p.Fill([H](Vec2 q) { return P::Circle(q, {0.5f, H * 0.3f}, 0.11f); }, Color::FromBytes(255, 235, 140));
    p.Fill([H](Vec2 q) { return P::Ellipse(q, {0.4f, H * 0.2f}, {0.1f, 0.05f}, -30.f); }, Color{1, 1, 1, 0.6f}, 0.02f);
}

// ---- shop --------------------------------------------------------------------

// A coin seen edge-on from above: the rim band under a lit face.
void FlatCoin(P& p, Vec2 c, float r) {
    const Color gold = Color::FromBytes(250, 190, 40);
    const Vec2 radii{r, r * 0.42f};
    // The rim is the face's ellipse moved down by 0.16 r, with a box that fills the sides between
    // the two. The box is centred halfway and runs from the face's middle to the lower ellipse's
    // middle; without it the coin would be pinched at both ends.
    p.Fill([=](Vec2 q) { return std::min(P::Ellipse(q, c + Vec2{0.f, r * 0.16f}, radii), P::Box(q, c + Vec2{0.f, r * 0.08f}, {r, r * 0.08f})) - 0.006f; },
           Color::FromBytes(120, 70, 10));
    p.Fill([=](Vec2 q) { return std::min(P::Ellipse(q, c + Vec2{0.f, r * 0.16f}, radii), P::Box(q, c + Vec2{0.f, r * 0.08f}, {r, r * 0.08f})); },
           Color::FromBytes(200, 130, 20));
    p.Fill([=](Vec2 q) { return P::Ellipse(q, c, radii); },
           [=](Vec2 q) { return Mix(Shaded(gold, 1.4f), Shaded(gold, 0.9f), std::clamp((q.x - c.x + r) / (2.f * r), 0.f, 1.f)); });
    p.Fill([=](Vec2 q) { return P::Ellipse(q, c, radii * 0.68f); }, Shaded(gold, 0.82f).WithAlpha(0.7f));
}

void CoinStack(P& p, Vec2 base, float r, int coins) {
    // Stacks from the bottom up, so each coin covers part of the one beneath it. The sideways
    // shift cycles through -0.008, 0 and 0.008, which looks casual yet gives the same picture each
    // time. A count of zero paints nothing.
    for (int i = 0; i < coins; ++i) FlatCoin(p, base + Vec2{0.008f * ((i * 7) % 3 - 1), -r * 0.2f * i}, r);
}

void Sparkle(P& p, Vec2 c, float r) {
    p.Fill([=](Vec2 q) {
        const Vec2 d = (q - c) / r;
        // The same joined diamonds as in the map's sparkle, in units of r and then scaled back.
        // The points reach r from the centre, and the arms are a fifth of that wide on either side
        // at the waist.
        return (std::min(std::fabs(d.x) * 5.f + std::fabs(d.y), std::fabs(d.y) * 5.f + std::fabs(d.x)) - 1.f) * r;
    }, Color{1, 1, 1, 0.95f});
}

// A cloth pouch tied at the neck, coins spilling at its foot.
void GoldPouch(P& p) {
    const Color cloth = Color::FromBytes(176, 112, 64);
    auto sack = [](Vec2 q) {
        // A round belly joined with a neck that widens downward; its lower corners fall inside the
        // circle, so the join has no corner of its own.
        return std::min(P::Circle(q, {0.5f, 0.6f}, 0.3f), P::Polygon(q, {{0.36f, 0.26f}, {0.64f, 0.26f}, {0.74f, 0.48f}, {0.26f, 0.48f}}));
    };
    p.Fill([=](Vec2 q) { return sack(q) - 0.025f; }, Shaded(cloth, 0.35f));
    p.Fill(sack, [=](Vec2 q) { return Mix(Shaded(cloth, 1.3f), Shaded(cloth, 0.7f), std::clamp((q - Vec2{0.38f, 0.45f}).Length() / 0.5f, 0.f, 1.f)); });
    p.Fill([](Vec2 q) { return P::Ellipse(q, {0.5f, 0.22f}, {0.2f, 0.07f}); }, Shaded(cloth, 0.9f));
    p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.31f}, {0.17f, 0.03f}, 0.02f); }, Color::FromBytes(240, 60, 60));
    // The coin on the belly serves as an emblem. The loose coins come last because they lie in
    // front of the pouch.
    Coin(p, {0.5f, 0.62f}, 0.13f);
    CoinStack(p, {0.2f, 0.86f}, 0.11f, 2);
    CoinStack(p, {0.8f, 0.87f}, 0.1f, 3);
    Coin(p, {0.66f, 0.84f}, 0.09f);
}

// A treasure chest, its lid up and gold heaped inside; `big` makes it
// a banded trunk with gems on the heap.
void GoldChest(P& p, bool big) {
    // The flag changes the wood's colour and adds gems; the construction stays the same. Lid, heap
    // and body are painted in that order, so the body's front, which starts at y = 0.5, hides the
    // lower part of the heap, which reaches down to 0.61.
    const Color wood = big ? Color::FromBytes(120, 60, 150) : Color::FromBytes(160, 90, 40);
    const Color band = Color::FromBytes(250, 200, 70);
    // Lid, thrown back.
    p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.26f}, {0.38f, 0.12f}, 0.06f); }, Shaded(wood, 0.35f));
    p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.26f}, {0.36f, 0.1f}, 0.05f); }, Shaded(wood, 0.75f));
    // The heap.
    p.Fill([](Vec2 q) { return P::Ellipse(q, {0.5f, 0.47f}, {0.36f, 0.14f}); }, Color::FromBytes(200, 130, 20));
    // Six coins, 0.112 apart from x = 0.22 to 0.78, with a sine that lifts the middle ones so that
    // the heap has a rounded top. The two coins below go over this row.
    for (int i = 0; i < 6; ++i) Coin(p, {0.22f + 0.112f * i, 0.45f - 0.05f * std::sin(i * 1.1f)}, 0.07f);
    Coin(p, {0.42f, 0.38f}, 0.08f);
    Coin(p, {0.6f, 0.37f}, 0.08f);
    if (big) {
        Gem(p, {0.3f, 0.36f}, 0.09f);
        Gem(p, {0.71f, 0.4f}, 0.08f);
        Gem(p, {0.51f, 0.3f}, 0.09f);
    }
    // Body with its bands and lock.
    p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.7f}, {0.4f, 0.2f}, 0.04f); }, Shaded(wood, 0.35f));
    // The front spans y from 0.52 to 0.88, and the gradient uses the same two limits. The bands
    // and the lock are painted over it.
    p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.7f}, {0.38f, 0.18f}, 0.03f); },
           [=](Vec2 q) { return Mix(Shaded(wood, 1.25f), Shaded(wood, 0.75f), (q.y - 0.52f) / 0.36f); });
    for (float x : {0.22f, 0.78f})
        p.Fill([=](Vec2 q) { return P::Box(q, {x, 0.7f}, {0.035f, 0.18f}); }, band);
    p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.54f}, {0.38f, 0.025f}); }, band);
    p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.64f}, {0.06f, 0.07f}, 0.02f); }, Shaded(band, 0.6f));
    p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.64f}, {0.045f, 0.055f}, 0.015f); }, band);
    p.Fill([](Vec2 q) { return P::Circle(q, {0.5f, 0.635f}, 0.015f); }, Color::FromBytes(70, 40, 10));
}

// A vault door ajar over a mountain of gold and gems.
void GoldVault(P& p) {
    const Color steel = Color::FromBytes(150, 160, 180);
    p.Fill([](Vec2 q) { return P::Circle(q, {0.5f, 0.42f}, 0.4f); }, Shaded(steel, 0.4f));
    p.Fill([](Vec2 q) { return P::Circle(q, {0.5f, 0.42f}, 0.37f); },
           [=](Vec2 q) { return Mix(Shaded(steel, 1.3f), Shaded(steel, 0.7f), std::clamp(q.y / 0.8f, 0.f, 1.f)); });
    // The dark opening leaves a steel ring between the radii 0.27 and 0.37; the bolts below lie on
    // 0.32, its middle.
    p.Fill([](Vec2 q) { return P::Circle(q, {0.5f, 0.42f}, 0.27f); }, Color::FromBytes(40, 30, 50));
    for (int i = 0; i < 8; ++i) {
        const Vec2 d = Vec2{0.f, -1.f}.Rotated(45.f * i);
        p.Fill([=](Vec2 q) { return P::Circle(q, Vec2{0.5f, 0.42f} + d * 0.32f, 0.02f); }, Shaded(steel, 0.5f));
    }
    // Gold heaped in and before the door.
    p.Fill([](Vec2 q) { return std::max(P::Circle(q, {0.5f, 0.9f}, 0.5f), -P::Box(q, {0.5f, 0.95f}, {0.5f, 0.5f})); },
           Color::FromBytes(200, 130, 20));
    // Rows of six, five and four coins. A higher row starts half a step (0.06) further right and
    // 0.09 further up, so its coins rest over the gaps of the row beneath. Being painted later, it
    // also covers the upper edge of that row.
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 6 - row; ++i)
            Coin(p, {0.2f + 0.12f * i + 0.06f * row, 0.86f - 0.09f * row}, 0.075f);
    Gem(p, {0.33f, 0.62f}, 0.09f);
    Gem(p, {0.67f, 0.6f}, 0.09f);
    Gem(p, {0.5f, 0.52f}, 0.1f);
    Sparkle(p, {0.82f, 0.18f}, 0.09f);
    Sparkle(p, {0.16f, 0.28f}, 0.07f);
}

// A gift box with a ribbon and bow; what it holds peeks over its lid.
void PackBox(P& p, Color box, Color ribbon, int level) {
    // A fan of light behind the best packs.
    if (level >= 2) {
        for (int i = 0; i < 12; ++i) {
            const float a = 30.f * i;
            // Each ray is a triangle from the centre, 12 degrees wide, and the rays repeat every
            // 30 degrees, which leaves 18 degrees dark between them.
            const Vec2 d0 = Vec2{0.f, -0.48f}.Rotated(a - 6.f), d1 = Vec2{0.f, -0.48f}.Rotated(a + 6.f);
            p.Fill([=](Vec2 q) { return P::Polygon(q, {{0.5f, 0.5f}, Vec2{0.5f, 0.5f} + d0, Vec2{0.5f, 0.5f} + d1}); },
                   [](Vec2 q) {
                       // Full strength up to 0.2 from the centre, then fading to nothing at 0.5,
                       // so the rays are gone before the sprite's edge. At a distance of 0.35 the
                       // factor is one half.
                       const float t = std::clamp(1.f - ((q - Vec2{0.5f, 0.5f}).Length() - 0.2f) / 0.3f, 0.f, 1.f);
                       return Color::FromBytes(255, 244, 190, 0.8f * t);
                   }, 0.01f);
        }
    }
    // The contents over the back edge.
    Coin(p, {0.3f, 0.36f}, 0.11f);
    Gem(p, {0.52f, 0.3f}, 0.11f);
    // Higher levels add to what lower ones show: a bomb from level 1 and a heart at level 2. These
    // have to come before the box, which covers their lower parts and makes them look as if they
    // were inside.
    if (level >= 1) Bomb(p, {0.72f, 0.38f}, 0.1f);
    if (level >= 2) Heart(p, {0.4f, 0.3f}, 0.08f, Color::FromBytes(235, 50, 80));
    // Box.
    p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.7f}, {0.36f, 0.24f}, 0.04f); }, Shaded(box, 0.35f));
    p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.7f}, {0.34f, 0.22f}, 0.03f); },
           [=](Vec2 q) { return Mix(Shaded(box, 1.3f), Shaded(box, 0.72f), (q.y - 0.48f) / 0.44f); });
    // The lid is wider than the box, 0.4 against 0.36 on either side, and is painted after it, so
    // it overhangs. The ribbon follows and runs over both.
    p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.5f}, {0.4f, 0.07f}, 0.03f); }, Shaded(box, 0.35f));
    p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.5f}, {0.38f, 0.055f}, 0.025f); },
           [=](Vec2 q) { return Mix(Shaded(box, 1.45f), Shaded(box, 1.0f), (q.y - 0.445f) / 0.11f); });
    p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.68f}, {0.06f, 0.25f}); }, ribbon);
    p.Fill([](Vec2 q) { return P::Box(q, {0.47f, 0.68f}, {0.015f, 0.25f}); }, Shaded(ribbon, 1.4f));
    // Bow.
    for (float side : {-1.f, 1.f}) {
        // Multiplying both the offset and the tilt by the side mirrors the loop, so one
        // description gives the two halves of the bow. The knot is painted over the place where
        // they meet.
        p.Fill([=](Vec2 q) { return P::Ellipse(q, {0.5f + side * 0.1f, 0.41f}, {0.1f, 0.055f}, side * 25.f); }, Shaded(ribbon, 0.55f));
        p.Fill([=](Vec2 q) { return P::Ellipse(q, {0.5f + side * 0.1f, 0.41f}, {0.08f, 0.038f}, side * 25.f); }, ribbon);
    }
    p.Fill([](Vec2 q) { return P::Circle(q, {0.5f, 0.44f}, 0.04f); }, Shaded(ribbon, 0.8f));
    // One star more than the level: level 0 has a single star at x = 0.3, and level 2 has stars at
    // 0.3, 0.5 and 0.7.
    for (int i = 0; i < level + 1; ++i) Star(p, {0.3f + 0.2f * i, 0.73f}, 0.06f, Color::FromBytes(255, 230, 120), Shaded(box, 0.4f));
}

void AddShopSprites(std::map<std::string, Sheet, std::less<>>& sheets) {
    Sheet& shop = sheets["UI/shop_icons"];
    // The gold offers grow from a few coins to a vault.
    shop["gold_xs"] = {256, 256, 256.f, [](P& p) {
        // The stack comes first because the upright coin leans in front of it. The larger offers
        // below follow the same order, with sparkles last.
        CoinStack(p, {0.36f, 0.72f}, 0.17f, 3);
        Coin(p, {0.62f, 0.58f}, 0.2f);
        Sparkle(p, {0.78f, 0.3f}, 0.08f);
    }};
    shop["gold_s"] = {256, 256, 256.f, [](P& p) {
        CoinStack(p, {0.3f, 0.78f}, 0.16f, 5);
        CoinStack(p, {0.62f, 0.82f}, 0.16f, 3);
        Coin(p, {0.66f, 0.44f}, 0.17f);
        Sparkle(p, {0.2f, 0.24f}, 0.08f);
    }};
    shop["gold_m"] = {256, 256, 256.f, [](P& p) { GoldPouch(p); Sparkle(p, {0.84f, 0.22f}, 0.08f); }};
    shop["gold_l"] = {256, 256, 256.f, [](P& p) { GoldChest(p, false); Sparkle(p, {0.86f, 0.2f}, 0.08f); }};
    shop["gold_xl"] = {256, 256, 256.f, [](P& p) {
        GoldChest(p, true);
        Sparkle(p, {0.14f, 0.18f}, 0.08f);
        Sparkle(p, {0.86f, 0.24f}, 0.08f);
    }};
    shop["gold_xxl"] = {256, 256, 256.f, [](P& p) { GoldVault(p); }};
    // The last argument is the level that PackBox reads: 0 has coin and gem, 1 adds the bomb, and
    // 2 adds the heart and the rays.
    shop["pack1"] = {256, 256, 256.f, [](P& p) { PackBox(p, Color::FromBytes(70, 150, 240), Color::FromBytes(255, 210, 60), 0); }};
    shop["pack2"] = {256, 256, 256.f, [](P& p) { PackBox(p, Color::FromBytes(150, 80, 220), Color::FromBytes(255, 120, 180), 1); }};
    shop["pack3"] = {256, 256, 256.f, [](P& p) { PackBox(p, Color::FromBytes(240, 170, 30), Color::FromBytes(230, 50, 70), 2); }};
}

// ---- eggs in their panel -------------------------------------------------------

void AddEggPanelSprites(std::map<std::string, Sheet, std::less<>>& sheets) {
    for (int n = 1; n <= 6; ++n) {
        // EggSpriteProvider::PanelSheet makes the same split by suffix. If one side moves an egg
        // to the other sheet, the other has to follow, or the lookup asks the wrong sheet for it.
        Sheet& sheet = sheets[n <= 3 ? "UI/egg_sprite" : "UI/egg_sprite2"];
        const std::string suffix = std::to_string(n);
        sheet["egg_closed_" + suffix] = {320, 400, 320.f, [n](P& p) { MapEgg(p, n, false); }};
        sheet["egg_open_base_" + suffix] = {320, 400, 320.f, [n](P& p) {
            // The prize's light streams out of the broken shell.
            const float H = p.aspectHeight();
            // With a height of 1.25 the mouth lies at y = 0.75. The zigzag of the shell runs
            // between 0.75 and 0.82, so the light starts right at the broken edge.
            const Vec2 mouth{0.5f, H * 0.6f};
            // Five rays at -28, -14, 0, 14 and 28 degrees from straight up, each 8 degrees wide,
            // fading to nothing 0.75 away from the mouth.
            for (int i = -2; i <= 2; ++i) {
                const Vec2 a = mouth + Vec2{0.f, -0.75f}.Rotated(14.f * i - 4.f);
                const Vec2 b = mouth + Vec2{0.f, -0.75f}.Rotated(14.f * i + 4.f);
                p.Fill([=](Vec2 q) { return P::Polygon(q, {mouth, a, b}); }, [=](Vec2 q) {
                    return Color::FromBytes(255, 248, 200, 0.75f * std::clamp(1.f - (q - mouth).Length() / 0.75f, 0.f, 1.f));
                }, 0.02f);
            }
            p.Fill([=](Vec2 q) { return P::Ellipse(q, mouth, {0.3f, 0.1f}); }, Color::FromBytes(255, 240, 170, 0.9f), 0.06f);
            // The shell is painted after the light, so its front hides the lower half of the glow
            // and the rays seem to come from inside.
            MapEgg(p, n, true);
        }};
        // Painted in a frame of the same size and with the same centre as its base. Laid over each
        // other without an offset, the two pieces meet along the crack.
        sheet["egg_open_head_" + suffix] = {320, 400, 320.f, [n](P& p) { MapEgg(p, n, true, true); }};
    }
}

// ---- the catalogue ----------------------------------------------------------

std::map<std::string, Sheet, std::less<>> BuildCatalogue() {
    // Every call builds the whole catalogue anew and returns it by value. Nothing is painted while
    // it is built: the recipes are closures that run later, so what they use has to be captured by
    // value or be static.
    std::map<std::string, Sheet, std::less<>> sheets;
    const Vec2 mid{0.5f, 0.5f};

    // A reference into a std::map stays valid while other keys are added, so the sheets taken this
    // way can be filled in any order, even after further sheets have been created.
    Sheet& player = sheets["player_sprites"];
    for (const auto& [name, color] : BallColors()) {
        // The colour is copied into an ordinary variable because a lambda can't capture a
        // structured binding before C++20. The later loops over the ball colours do the same.
        Color col = color;
        player["ball_" + name] = {128, 128, 128.f, [=](P& p) { GlossyBall(p, mid, 0.47f, col); }};
        player["rough_ball_" + name] = {128, 128, 128.f, [=](P& p) {
            GlossyBall(p, mid, 0.47f, Shaded(col, 0.85f));
            // Pitted surface: dark craters with a lit lower lip, scattered by a fixed hash.
            for (int i = 0; i < 14; ++i) {
                // The square root spreads the craters evenly over the area; a plain random radius
                // would crowd them around the centre. The farthest crater centre is 0.34 out and
                // the largest radius 0.065, so they end at 0.405, inside the ball's body of 0.44.
                float a = Hash(i, 1, 7) * 2.f * kPi, d = std::sqrt(Hash(i, 2, 7)) * 0.34f;
                Vec2 cc = mid + Vec2{std::cos(a), std::sin(a)} * d;
                float r = 0.025f + 0.04f * Hash(i, 3, 7);
                p.Fill([=](Vec2 q) { return P::Circle(q, cc, r); }, Shaded(col, 0.45f).WithAlpha(0.85f));
                // The second term is negative below the crater's centre, so only the lower half of
                // the rim is lit, as it would be with light from above.
                p.Fill([=](Vec2 q) { return std::max(P::Ring(q, cc, r, 0.012f), cc.y - q.y); }, Shaded(col, 1.4f).WithAlpha(0.6f));
            }
            p.Fill([=](Vec2 q) {
                // Three strokes meet in the point (0.45, 0.5), which makes one crack that forks.
                float d = P::Segment(q, {0.3f, 0.35f}, {0.45f, 0.5f}, 0.008f);
                d = std::min(d, P::Segment(q, {0.45f, 0.5f}, {0.42f, 0.68f}, 0.008f));
                return std::min(d, P::Segment(q, {0.45f, 0.5f}, {0.66f, 0.56f}, 0.008f));
            }, Shaded(col, 0.3f).WithAlpha(0.8f));
        }};
        player["score_" + name] = {128, 128, 128.f, [=](P& p) {
            // A white disc of 0.48 under a ball of 0.42 leaves a white border, which tells the
            // score icon from the ball of the same colour.
            p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.48f); }, Color{1, 1, 1, 1});
            GlossyBall(p, mid, 0.42f, col);
            Star(p, mid, 0.2f, Color{1, 1, 1, 0.95f}, Shaded(col, 0.4f));
        }};
    }
    // Colour-blind mode: each color's ball and score icon carry their own shape.
    for (const auto& [name, color] : BallColors()) {
        Color col = color;
        // The colour's name doubles as the name of its shape: ColorSymbolShape compares it with
        // the keys of BallColors, so a renamed colour has to be renamed there too.
        std::string shape = name;
        player["colorblind_ball_" + name] = {128, 128, 128.f, [=](P& p) {
            GlossyBall(p, mid, 0.47f, col);
            ColorSymbol(p, shape, mid, 0.22f, Shaded(col, 0.35f));
        }};
        player["colorblind_score_" + name] = {128, 128, 128.f, [=](P& p) {
            p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.48f); }, Color{1, 1, 1, 1});
            GlossyBall(p, mid, 0.42f, col);
            ColorSymbol(p, shape, mid, 0.22f, Shaded(col, 0.4f));
        }};
    }
    // The special balls: the explosive one carries a bright star-shaped
    // charge, the clock one a small clock face, both on a ball of their color.
    for (const auto& [name, color] : BallColors()) {
        Color col = color;
        player["explosive_ball_" + name] = {128, 128, 128.f, [=](P& p) {
            GlossyBall(p, mid, 0.47f, col);
            for (int i = 0; i < 8; ++i) {
                Vec2 d = Vec2{0, -1}.Rotated(45.f * i);
                // Eight dark spokes from 0.1 to 0.3. The disc of 0.16 painted next covers their
                // inner ends, so they seem to grow out of the glowing charge.
                p.Fill([=](Vec2 q) { return P::Segment(q, mid + d * 0.1f, mid + d * 0.3f, 0.035f); }, Shaded(col, 0.35f).WithAlpha(0.9f));
            }
            p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.16f); }, Shaded(col, 0.3f));
            p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.12f); }, [=](Vec2 q) {
                // Dividing by the disc's own radius makes the gradient end exactly at its edge:
                // pale in the middle, orange at 0.12.
                return Mix(Color::FromBytes(255, 250, 210), Color::FromBytes(255, 150, 30), (q - mid).Length() / 0.12f);
            });
        }};
        player["clock_ball_" + name] = {128, 128, 128.f, [=](P& p) {
            GlossyBall(p, mid, 0.47f, col);
            ClockFace(p, {0.5f, 0.52f}, 0.25f, Shaded(col, 0.8f));
        }};
    }
    player["black_ball"] = {128, 128, 128.f, [=](P& p) {
        GlossyBall(p, mid, 0.47f, Color::FromBytes(46, 36, 60));
        p.Fill([=](Vec2 q) { return P::Ring(q, mid, 0.24f, 0.05f); }, Color::FromBytes(150, 90, 220, 0.55f), 0.04f);
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.13f); }, Color::FromBytes(10, 6, 16));
    }};
    player["clock"] = {128, 128, 128.f, [=](P& p) {
        // The button goes first, and the face, whose top is at y = 0.12, covers its lower edge at
        // 0.13, so no gap shows between them.
        p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.08f}, {0.08f, 0.05f}, 0.02f); }, Color::FromBytes(60, 90, 140));
        ClockFace(p, {0.5f, 0.54f}, 0.42f, Color::FromBytes(70, 150, 255));
    }};
    player["consumable_bomb"] = {128, 128, 128.f, [](P& p) { Bomb(p, {0.45f, 0.58f}, 0.34f); }};
    player["consumable_clock"] = {128, 128, 128.f, [](P& p) { ClockFace(p, {0.5f, 0.5f}, 0.44f, Color::FromBytes(60, 200, 140)); }};
    player["consumable_aim"] = {128, 128, 128.f, [=](P& p) {
        // The round consumables and turbos share this base: a disc of 0.47 for the edge, a disc of
        // 0.43 with a gradient from top to bottom, and the glyph over it. The sprites are square,
        // so y can serve directly as the gradient's position.
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.47f); }, Color::FromBytes(30, 40, 70));
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.43f); }, [](Vec2 q) { return Mix(Color::FromBytes(90, 180, 255), Color::FromBytes(30, 80, 180), q.y); });
        Crosshair(p, mid, 1.f, Color{1, 1, 1, 1});
    }};
    player["consumable_rainbow"] = {128, 128, 128.f, [=](P& p) {
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.47f); }, Color::FromBytes(255, 255, 255));
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.43f); }, [](Vec2 q) { return Mix(Color::FromBytes(200, 240, 255), Color::FromBytes(120, 190, 255), q.y); });
        RainbowArcs(p, {0.5f, 0.66f}, 0.34f, 0.045f);
    }};
    player["turbo_laser"] = {128, 128, 128.f, [=](P& p) {
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.47f); }, Color::FromBytes(80, 10, 20));
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.43f); }, [](Vec2 q) { return Mix(Color::FromBytes(255, 90, 90), Color::FromBytes(150, 10, 30), q.y); });
        // The wide stroke is soft and half transparent and makes the glow; the narrow white stroke
        // over it is the beam.
        p.Fill([](Vec2 q) { return P::Segment(q, {0.5f, 0.88f}, {0.5f, 0.12f}, 0.12f); }, Color{1, 0.6f, 0.6f, 0.5f}, 0.06f);
        p.Fill([](Vec2 q) { return P::Segment(q, {0.5f, 0.88f}, {0.5f, 0.12f}, 0.04f); }, Color{1, 1, 1, 1});
    }};
    player["turbo_lightning"] = {128, 128, 128.f, [=](P& p) {
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.47f); }, Color::FromBytes(60, 40, 0));
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.43f); }, [](Vec2 q) { return Mix(Color::FromBytes(120, 90, 230), Color::FromBytes(40, 20, 120), q.y); });
        Bolt(p, mid, 0.85f, Color::FromBytes(255, 220, 40), Color::FromBytes(120, 80, 0));
    }};
    player["turbo_debacle"] = {128, 128, 128.f, [=](P& p) {
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.47f); }, Color::FromBytes(0, 40, 80));
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.43f); }, [](Vec2 q) { return Mix(Color::FromBytes(80, 230, 255), Color::FromBytes(0, 110, 200), q.y); });
        Wave(p, mid, 1.f, Color{1, 1, 1, 1});
    }};

    Sheet& horns = sheets["horns"];
    for (const auto& [name, color] : BallColors()) {
        // White has a ball but no horn, so a lookup of a white horn finds nothing in this sheet.
        if (name == "white") continue;
        Color col = color;
        horns[name] = {64, 160, 128.f, [=](P& p) { Horn(p, col); }};
        horns["ghost_" + name] = {64, 160, 128.f, [=](P& p) {
            // The halo uses the outline with the same curve of 0.06 that Horn passes, swollen and
            // softened, so it follows the horn's edge. It is painted first because the horn over
            // it is itself only 60 percent opaque. The reference to the painter is used just while
            // this paint function runs.
            p.Fill([&p](Vec2 q) { return P::Polygon(q, HornOutline(p.aspectHeight(), 0.06f)) - 0.06f; }, Shaded(col, 1.5f).WithAlpha(0.35f), 0.08f);
            Horn(p, Shaded(col, 1.3f), 0.6f);
        }};
        horns["multi_" + name] = {64, 160, 128.f, [=](P& p) {
            // Light stripes take a quarter of every 1/7 in height. The function returns a plain
            // colour; Horn then applies light and ridges to it.
            Horn(p, col, 1.f, [](Vec2 q, Color c) { return std::fmod(q.y * 7.f, 1.f) < 0.25f ? Shaded(c, 1.6f) : c; });
        }};
        horns["bomb_" + name] = {64, 160, 128.f, [=](P& p) {
            Horn(p, col);
            // The bomb sits at 70 percent of the height, on the wide part of the horn.
            Bomb(p, {0.5f, p.aspectHeight() * 0.7f}, 0.2f);
        }};
    }
    horns["rainbow"] = {64, 160, 128.f, [](P& p) {
        Horn(p, Color{1, 1, 1, 1}, 1.f, [](Vec2 q, Color) {
            static const Color bands[] = {Color::FromBytes(232, 44, 52), Color::FromBytes(255, 150, 30), Color::FromBytes(255, 220, 40),
                                          Color::FromBytes(64, 200, 80), Color::FromBytes(50, 128, 240), Color::FromBytes(150, 80, 220)};
            // The 2.5 is the aspect height of a sprite of 64 by 160 and has to follow its size.
            // The position becomes a number from 0 to just under 6: y = 1.0 gives 2.4, which is
            // band 2, yellow, mixed 40 percent toward green. The limit of 0.999 keeps the index at
            // 5 or less at the lower end.
            float t = std::clamp(q.y / 2.5f, 0.f, 0.999f) * 6.f;
            int i = static_cast<int>(t);
            // The last band has no successor, so it is mixed with itself and stays violet to the
            // end.
            return Mix(bands[i], bands[std::min(i + 1, 5)], t - i);
        });
    }};
    horns["black"] = {64, 160, 128.f, [](P& p) { Horn(p, Color::FromBytes(58, 46, 72)); }};
    horns["lightning"] = {64, 160, 128.f, [](P& p) {
        Horn(p, Color::FromBytes(255, 220, 60));
        Bolt(p, {0.5f, p.aspectHeight() * 0.62f}, 0.7f, Color{1, 1, 1, 1}, Color::FromBytes(140, 90, 0));
    }};
    horns["laser"] = {64, 160, 128.f, [](P& p) {
        float H = p.aspectHeight();
        // This one isn't built with Horn: three strokes on the same axis go from wide, soft and
        // transparent to thin and white, which gives a beam the size of a horn.
        p.Fill([H](Vec2 q) { return P::Segment(q, {0.5f, H * 0.95f}, {0.5f, H * 0.05f}, 0.2f); }, Color{1, 0.2f, 0.25f, 0.45f}, 0.15f);
        p.Fill([H](Vec2 q) { return P::Segment(q, {0.5f, H * 0.95f}, {0.5f, H * 0.05f}, 0.12f); }, Color{1, 0.5f, 0.5f, 1});
        p.Fill([H](Vec2 q) { return P::Segment(q, {0.5f, H * 0.95f}, {0.5f, H * 0.05f}, 0.05f); }, Color{1, 1, 1, 1});
    }};
    horns["debacle"] = {64, 160, 128.f, [](P& p) {
        // The x term tilts the light bands, so they run across the horn at a slant, unlike the
        // level stripes of the multi horn.
        Horn(p, Color::FromBytes(40, 190, 230), 1.f, [](Vec2 q, Color c) { return std::sin(q.y * 14.f + q.x * 6.f) > 0.6f ? Shaded(c, 1.5f) : c; });
    }};

    Sheet& icons = sheets["UI/ui_icons"];
    icons["ui_gold"] = {128, 128, 128.f, [=](P& p) { Coin(p, mid, 0.46f); }};
    icons["ui_diamond"] = {128, 128, 128.f, [=](P& p) { Gem(p, {0.5f, 0.52f}, 0.46f); }};
    icons["ui_infinite_lives"] = {128, 128, 128.f, [=](P& p) {
        Heart(p, {0.5f, 0.5f}, 0.46f, Color::FromBytes(235, 50, 80));
        // Two rings side by side, with centres 0.22 apart and radii of 0.1, touch in the middle
        // and form the infinity sign.
        p.Fill([](Vec2 q) { return std::min(P::Ring(q, {0.39f, 0.45f}, 0.1f, 0.04f), P::Ring(q, {0.61f, 0.45f}, 0.1f, 0.04f)); }, Color{1, 1, 1, 1});
    }};
    icons["ui_emptytrial"] = {128, 128, 128.f, [=](P& p) {
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.47f); }, Color::FromBytes(40, 30, 70));
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.43f); }, [](Vec2 q) { return Mix(Color::FromBytes(180, 140, 255), Color::FromBytes(90, 50, 180), q.y); });
        for (int i = 0; i < 12; ++i) {
            Vec2 d = Vec2{0, -1}.Rotated(30.f * i);
            // Each dash joins two points of a circle that are 12 degrees apart, and the next
            // starts at 30 degrees, so a broken circle appears.
            p.Fill([=](Vec2 q) { return P::Segment(q, mid + d * 0.22f, mid + d.Rotated(12.f) * 0.22f, 0.03f); }, Color{1, 1, 1, 0.95f});
        }
    }};
    // A gold cup on a plinth: the leaderboard.
    icons["ui_leaderboard"] = {128, 128, 128.f, [](P& p) {
        const Color gold = Color::FromBytes(250, 190, 40);
        auto cup = [](Vec2 q) {
            // The bowl is a circle cut flat at both ends: this line removes what lies below 0.52,
            // and the next removes what lies above 0.14 and adds the stem.
            const float bowl = std::max(P::Circle(q, {0.5f, 0.3f}, 0.27f), q.y - 0.52f);
            return std::min(std::max(bowl, 0.14f - q.y), P::Box(q, {0.5f, 0.62f}, {0.05f, 0.1f}));
        };
        auto handles = [](Vec2 q) { return std::min(P::Ring(q, {0.24f, 0.3f}, 0.1f, 0.03f), P::Ring(q, {0.76f, 0.3f}, 0.1f, 0.03f)); };
        // The outline is taken around cup and handles together, so no dark line runs between them.
        // The handles are then filled before the cup, whose body hides their inner halves.
        p.Fill([=](Vec2 q) { return std::min(cup(q), handles(q)) - 0.03f; }, Color::FromBytes(120, 70, 10));
        p.Fill(handles, Shaded(gold, 0.9f));
        p.Fill(cup, [=](Vec2 q) { return Mix(Shaded(gold, 1.4f), Shaded(gold, 0.75f), std::clamp((q.x - 0.25f) / 0.5f, 0.f, 1.f)); });
        p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.8f}, {0.24f, 0.09f}, 0.03f); }, Color::FromBytes(70, 50, 110));
        p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.78f}, {0.21f, 0.06f}, 0.02f); }, Color::FromBytes(120, 90, 180));
        Star(p, {0.5f, 0.3f}, 0.11f, Color{1, 1, 1, 1}, Color::FromBytes(190, 120, 20));
    }};
    icons["ui_score"] = {128, 128, 128.f, [=](P& p) { Star(p, {0.5f, 0.53f}, 0.46f, Color::FromBytes(255, 200, 40), Color::FromBytes(150, 90, 10)); }};
    icons["ui_timetrial"] = {128, 128, 128.f, [](P& p) {
        p.Fill([](Vec2 q) { return P::Box(q, {0.5f, 0.07f}, {0.1f, 0.05f}, 0.02f); }, Color::FromBytes(60, 60, 80));
        ClockFace(p, {0.5f, 0.55f}, 0.42f, Color::FromBytes(240, 120, 40));
    }};

    Sheet& habs = sheets["UI/hability_icons"];
    // Each name here needs a branch in HabilitySymbol, which otherwise leaves the badge empty. The
    // colour gives the badge's gradient, lighter at the top and darker at the bottom.
    const std::pair<const char*, Color> habKinds[] = {
        {"aim", Color::FromBytes(60, 150, 255)},        {"bounce", Color::FromBytes(80, 200, 120)},
        {"velocity", Color::FromBytes(255, 150, 40)},   {"ghost", Color::FromBytes(150, 120, 230)},
        {"rainbow", Color::FromBytes(120, 200, 255)},   {"black", Color::FromBytes(140, 120, 160)},
        {"multiple", Color::FromBytes(255, 120, 190)},  {"horn_bomb", Color::FromBytes(240, 90, 70)},
        {"laser", Color::FromBytes(220, 50, 70)},       {"lightning", Color::FromBytes(120, 90, 230)},
        {"debacle", Color::FromBytes(20, 170, 210)},    {"bomb", Color::FromBytes(255, 180, 60)},
        {"time", Color::FromBytes(60, 200, 170)},       {"aim_extra", Color::FromBytes(40, 120, 230)},
        {"rainbow_extra", Color::FromBytes(90, 170, 240)},
    };
    for (const auto& [kind, color] : habKinds) {
        // The recipe keeps its own std::string, which HabilitySymbol takes by reference when the
        // sprite is painted.
        std::string k = kind;
        Color col = color;
        habs["hab_" + k] = {128, 128, 128.f, [=](P& p) {
            Badge(p, Shaded(col, 1.3f), Shaded(col, 0.65f));
            HabilitySymbol(p, k);
        }};
    }

    Sheet& talvens = sheets["talvens_complete"];
    // `look` moves the pupils (and their glints) off their resting place.
    auto talven = [](Color fur, Color belly, Color horn, Vec2 look = {}) {
        // Returns the paint function instead of painting. The colours and the look are copied into
        // it, so one description serves the light and the dark figure and the variants with moved
        // eyes.
        return [=](P& p) {
            // Horns behind the head.
            MiniHorn(p, {0.3f, 0.36f}, 0.7f, -25.f, horn);
            MiniHorn(p, {0.7f, 0.36f}, 0.7f, 25.f, horn);
            p.Fill([](Vec2 q) { return P::Ellipse(q, {0.5f, 0.62f}, {0.36f, 0.33f}); }, Shaded(fur, 0.35f));
            p.Fill([](Vec2 q) { return P::Ellipse(q, {0.5f, 0.62f}, {0.34f, 0.31f}); },
                   [=](Vec2 q) { return Mix(Shaded(fur, 1.25f), Shaded(fur, 0.7f), (q - Vec2{0.38f, 0.45f}).Length() / 0.5f); });
            // The belly patch goes over the shaded body and under the face, which is painted last.
            p.Fill([](Vec2 q) { return P::Ellipse(q, {0.5f, 0.74f}, {0.2f, 0.16f}); }, belly);
            for (float sx : {-1.f, 1.f}) {
                // The side mirrors the eye's position but not the pupil's offset, so both pupils
                // turn the same way. At rest they sit 0.012 to the right and 0.01 down from the
                // middle of the eye.
                Vec2 e{0.5f + sx * 0.12f, 0.56f};
                p.Fill([=](Vec2 q) { return P::Ellipse(q, e, {0.07f, 0.085f}); }, Color{1, 1, 1, 1});
                // The look is added to the resting offset: looking ahead gives -0.012 + 0.012 = 0
                // sideways and 0.02 up. The offsets have to stay small, since the eye is 0.07 wide
                // on either side and the pupil takes 0.04 of that.
                p.Fill([=](Vec2 q) { return P::Circle(q, e + Vec2{0.012f, 0.01f} + look, 0.04f); }, Color::FromBytes(30, 20, 40));
                p.Fill([=](Vec2 q) { return P::Circle(q, e + Vec2{-0.005f, -0.015f} + look, 0.014f); }, Color{1, 1, 1, 1});
            }
            // The term 0.66 - y is negative below the ring's centre, so the lower half remains and
            // makes a smile.
            p.Fill([](Vec2 q) { return std::max(P::Ring(q, {0.5f, 0.66f}, 0.07f, 0.018f), 0.66f - q.y); }, Color::FromBytes(60, 30, 40));
        };
    };
    talvens["talvens_complete_light"] = {256, 256, 256.f, talven(Color::FromBytes(255, 170, 90), Color::FromBytes(255, 230, 190), Color::FromBytes(250, 245, 230))};
    talvens["talvens_complete_dark"] = {256, 256, 256.f, talven(Color::FromBytes(90, 60, 120), Color::FromBytes(160, 130, 190), Color::FromBytes(60, 50, 70))};
    // The light hero's eyes following the finger up the field: up and to the
    // left, straight up, up and to the right (y grows downwards here).
    const std::pair<const char*, Vec2> looks[] = {
        {"talvens_complete_light_look_left", {-0.036f, -0.02f}},
        {"talvens_complete_light_look_ahead", {-0.012f, -0.03f}},
        {"talvens_complete_light_look_right", {0.014f, -0.02f}},
    };
    // The names and offsets come from the table, while the three colours have to equal those of
    // talvens_complete_light above, so that changing between these sprites moves nothing but the
    // eyes.
    for (const auto& [name, look] : looks)
        talvens[name] = {256, 256, 256.f, talven(Color::FromBytes(255, 170, 90), Color::FromBytes(255, 230, 190), Color::FromBytes(250, 245, 230), look)};

    sheets["kinetic_bars2"]["centriolo_light"] = {128, 128, 128.f, [=](P& p) {
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.4f); }, Color{1, 0.95f, 0.7f, 0.35f}, 0.12f);
        for (int i = 0; i < 3; ++i) {
            // Rings at 0.2, 0.29 and 0.38, with alphas of 0.85, 0.65 and 0.45, so the light thins
            // out toward the edge. The bright disc at 0.16 lies within the innermost.
            p.Fill([=](Vec2 q) { return P::Ring(q, mid, 0.2f + 0.09f * i, 0.025f); }, Color::FromBytes(255, 230, 150, 0.85f - 0.2f * i));
        }
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.16f); }, [=](Vec2 q) { return Mix(Color{1, 1, 1, 1}, Color::FromBytes(255, 200, 80), (q - mid).Length() / 0.16f); });
    }};

    // The core: a bright eye that turns dark while the balls around it are vulnerable.
    Sheet& bars = sheets["kinetic_bars2"];
    bars["core_white"] = {128, 128, 128.f, [=](P& p) {
        GlossyBall(p, mid, 0.47f, Color::FromBytes(235, 235, 250));
        p.Fill([=](Vec2 q) { return P::Ring(q, mid, 0.28f, 0.04f); }, Color::FromBytes(255, 210, 90, 0.9f));
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.15f); }, [=](Vec2 q) { return Mix(Color{1, 1, 1, 1}, Color::FromBytes(255, 190, 60), (q - mid).Length() / 0.15f); });
    }};
    // Ball, ring and pupil have the same positions and sizes as in core_white, so swapping the two
    // sprites changes the colours and leaves the shape in place.
    bars["core_black"] = {128, 128, 128.f, [=](P& p) {
        GlossyBall(p, mid, 0.47f, Color::FromBytes(40, 34, 56));
        p.Fill([=](Vec2 q) { return P::Ring(q, mid, 0.28f, 0.04f); }, Color::FromBytes(190, 120, 255, 0.8f));
        p.Fill([=](Vec2 q) { return P::Circle(q, mid, 0.15f); }, Color::FromBytes(12, 8, 20));
    }};
    // Bars: the breakable one is cracked glass, the explodable one a striped crate plank.
    bars["breakable_bar"] = {256, 64, 256.f, [](P& p) {
        // A bar is 256 by 64, so its height is 0.25. Vertical numbers are given as fractions of H
        // and horizontal ones as parts of the width, which keeps the drawing fitted if the bar's
        // proportions change.
        float H = p.aspectHeight();
        p.Fill([H](Vec2 q) { return P::Box(q, {0.5f, H * 0.5f}, {0.49f, H * 0.45f}, 0.03f); }, Color::FromBytes(40, 90, 140));
        p.Fill([H](Vec2 q) { return P::Box(q, {0.5f, H * 0.5f}, {0.47f, H * 0.36f}, 0.02f); }, [H](Vec2 q) {
            return Mix(Color::FromBytes(190, 235, 255, 0.95f), Color::FromBytes(90, 170, 230, 0.95f), q.y / H);
        });
        p.Fill([H](Vec2 q) {
            // Two separate cracks: the left one forks at (0.36, 0.55 H), and the right one bends
            // at (0.64, 0.5 H).
            float d = P::Segment(q, {0.3f, H * 0.2f}, {0.36f, H * 0.55f}, 0.006f);
            d = std::min(d, P::Segment(q, {0.36f, H * 0.55f}, {0.3f, H * 0.8f}, 0.006f));
            d = std::min(d, P::Segment(q, {0.36f, H * 0.55f}, {0.46f, H * 0.6f}, 0.006f));
            d = std::min(d, P::Segment(q, {0.7f, H * 0.25f}, {0.64f, H * 0.5f}, 0.006f));
            return std::min(d, P::Segment(q, {0.64f, H * 0.5f}, {0.72f, H * 0.78f}, 0.006f));
        }, Color{1, 1, 1, 0.85f});
    }};
    bars["explodable_bar"] = {256, 64, 256.f, [](P& p) {
        float H = p.aspectHeight();
        p.Fill([H](Vec2 q) { return P::Box(q, {0.5f, H * 0.5f}, {0.49f, H * 0.45f}, 0.03f); }, Color::FromBytes(90, 50, 20));
        p.Fill([H](Vec2 q) { return P::Box(q, {0.5f, H * 0.5f}, {0.47f, H * 0.36f}, 0.02f); }, [](Vec2 q) {
            // The sum of x and y is constant along a diagonal, so the stripes slant at 45 degrees.
            // They repeat every 0.1 of the width, half gold and half dark.
            return std::fmod(q.x * 10.f + q.y * 10.f, 1.f) < 0.5f ? Color::FromBytes(250, 190, 40) : Color::FromBytes(40, 34, 30);
        });
    }};

    sheets["Particles/gold"][""] = {64, 64, 128.f, [=](P& p) { Coin(p, mid, 0.46f); }};
    sheets["Particles/diamond"][""] = {64, 64, 128.f, [=](P& p) { Gem(p, {0.5f, 0.52f}, 0.46f); }};
    // The three helpers add their sheets to the same map. They share no sheet with one another or
    // with the code around them, so the order of the calls doesn't matter.
    AddMapSprites(sheets);
    AddShopSprites(sheets);
    AddEggPanelSprites(sheets);
    Sheet& roulette = sheets["UI/roulette"];
    roulette["wheel"] = {512, 512, 512.f, [](P& p) { RouletteWheel(p); }};
    roulette["hub"] = {128, 128, 128.f, [](P& p) { RouletteHub(p); }};
    roulette["pointer"] = {128, 156, 128.f, [](P& p) { RoulettePointer(p); }};
    return sheets;
}

}  // namespace

engine::RgbaImage PaintGameIcon(int size) {
    // The light hero's head on the game's badge.
    P p(size, size);
    // The badge has to come first, since the figure's paint function covers only its own shape and
    // leaves the badge visible around it.
    Badge(p, Color::FromBytes(120, 190, 255), Color::FromBytes(40, 70, 170));
    // Builds the complete catalogue to use one recipe; the temporary map lives until the end of
    // this statement, which covers the paint call. The names have to match those in
    // BuildCatalogue, because operator[] would add an empty recipe for an unknown name instead of
    // reporting it.
    BuildCatalogue()["talvens_complete"]["talvens_complete_light"].paint(p);
    return {size, size, p.ToRgba()};
}

void RegisterGameSprites() {
    // The loop keeps the returned map alive until it ends. The recipes can be moved out of it,
    // since this catalogue is discarded afterwards; the sheet and sprite names are map keys and
    // can't be moved from. Recipes are handed over here, and no paint function is called in this
    // loop.
    for (auto& [sheet, sprites] : BuildCatalogue())
        for (auto& [name, recipe] : sprites) engine::SpriteSheets::Register(sheet, name, std::move(recipe));
}

}  // namespace morvessa
