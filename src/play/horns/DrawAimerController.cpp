/*
 * Predicts the path of a shot by sweeping a circle through the scenery, reflecting it at each
 * contact, and draws the result as two stacked lines with marks on top. SetAim drives it:
 * GetCollisionPoints traces the corners, LimitLength trims them, and the same list goes to the
 * dark outline and the colored line. GetHitPoint and CalcAverageHit reduce the raw hits of one
 * sweep to a single contact. Horn events from the launcher only change the color, and AimLineMarks
 * reads the points back from the line when it draws.
 */
#include "play/horns/DrawAimerController.h"

#include <algorithm>
#include <cmath>

#include "play/balls/GameLayers.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/LineRenderer.h"
#include "play/horns/HornSpawnerController.h"
#include "core/HornTypeExtensions.h"
#include "core/MyTags.h"
#include "play/powers/HabilityStatsProvider.h"

namespace morvessa {

namespace {

// What the aim line sweeps, by the names in the engine's physics (nothing
// while they are not defined or there is no physics).
std::uint32_t SweptLayers(const engine::Engine& engine) {
    // SetAim reads a result of 0 as not resolved yet and asks again on its next call.
    const auto* world = engine.GetSystem<engine::PhysicsWorld>();
    return world ? world->layers().GetMask({GameLayers::SCENARY, GameLayers::DYNAMIC_SCENARY}) : 0u;
}

}  // namespace

// Sorting orders 1, 2 and 3 stack outline, line and marks. The outline and the marks get child
// objects of their own, so both follow the aimer. Both lines start disabled and stay so until
// Show.
void DrawAimerController::Awake() {
    line = gameObject()->GetComponent<engine::LineRenderer>();
    if (!line) line = gameObject()->AddComponent<engine::LineRenderer>();
    line->SetWidth(lineWidth);
    line->sortingOrder = 2;
    engine::GameObject* under = gameObject()->scene().CreateObject("AimOutline", gameObject());
    outline = under->AddComponent<engine::LineRenderer>();
    outline->SetWidth(outlineWidth);
    // The far end keeps 80% of the alpha: 0.85 becomes 0.68 with the default color.
    outline->SetColors(outlineColor, outlineColor.WithAlpha(outlineColor.a * 0.8f));
    outline->sortingOrder = 1;
    outline->SetEnabled(false);
    engine::GameObject* over = gameObject()->scene().CreateObject("AimMarks", gameObject());
    auto* marks = over->AddComponent<AimLineMarks>();
    // The marks look at this aimer's line on each draw, so a new aim needs no call to them.
    marks->aimer = this;
    marks->sortingOrder = 3;
    ApplyGradient(whiteGradient);
    line->SetEnabled(false);
    layerMask = SweptLayers(engine());
}

// The flag keeps a second enable from adding the handlers twice. Passing `this` as owner is what
// lets OnDisable find them again.
void DrawAimerController::OnEnable() {
    if (listening_) return;
    listening_ = true;
    HornSpawnerController::OnChangedHorn.Add([this](const auto& horns) { OnNewHorn(horns); }, this);
    HornSpawnerController::OnReplacedHorn.Add([this](const auto& horns) { OnNewHorn(horns); }, this);
}

// The handlers capture `this` and the events are not tied to one launcher object, so they must be
// removed here or they would keep calling this aimer.
void DrawAimerController::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    HornSpawnerController::OnChangedHorn.RemoveAll(this);
    HornSpawnerController::OnReplacedHorn.RemoveAll(this);
}

void DrawAimerController::Show() {
    if (line) line->SetEnabled(true);
    if (outline) outline->SetEnabled(true);
}

void DrawAimerController::Hide() {
    if (line) line->SetEnabled(false);
    if (outline) outline->SetEnabled(false);
}

bool DrawAimerController::shown() const { return line && line->enabled(); }

// Amounts add up over calls and show at the next SetAim; the line already drawn stays as it is.
void DrawAimerController::AddExtraAim(std::int32_t lines, float length) {
    extraLines += lines;
    extraLength += length;
}

// Updates the points whether or not the line is shown. With extraLines 1 and a stat of 2 the path
// gets up to 3 segments, while oneLine forces 1. An aim point right on the launcher leaves just
// the start, which LimitLength turns into an empty list.
void DrawAimerController::SetAim(engine::Vec2 aimPoint, bool oneLine) {
    // The layers may be named after this aimer woke (tests, start-up order).
    if (layerMask == 0)
        layerMask = SweptLayers(engine());
    const std::int32_t segments = oneLine ? 1 : extraLines + HabilityStatsProvider::GetAimLines();
    const engine::Vec2 start = transform().position();
    // The sweeps of one line see the same world: it is synced once for all.
    std::vector<engine::Vec2> points;
    {
        engine::Physics2D::QueryBatch batch(engine());
        points = GetCollisionPoints(aimPoint - start, start, segments);
    }
    // Trimmed after tracing, so the limit counts the whole path across its bounces.
    points = LimitLength(points, extraLength + HabilityStatsProvider::GetAimLength());
    // The outline has to come first: the next line moves the points away.
    if (outline) outline->SetPositions(points);
    if (line) line->SetPositions(std::move(points));
}

// The start is always the first point, even when nothing is hit. The exclusion list begins empty
// for each trace and is handed on from segment to segment.
std::vector<engine::Vec2> DrawAimerController::GetCollisionPoints(engine::Vec2 direction, engine::Vec2 start,
                                                                  std::int32_t segments) {
    std::vector<engine::Vec2> points;
    std::vector<engine::Collider2D*> excluded;
    points.push_back(start);
    CollisionPoints(direction, start, segments, points, excluded);
    return points;
}

// Handles one segment per call and recurses for the next. It stops when the segments run out, the
// direction is zero, nothing is hit or a destroyer is met; a sweep without hits adds no point, so
// the path ends at the last contact.
void DrawAimerController::CollisionPoints(engine::Vec2 direction, engine::Vec2 start, std::int32_t segments,
                                          std::vector<engine::Vec2>& points,
                                          std::vector<engine::Collider2D*>& excluded) {
    if (segments <= 0 || direction.SqrLength() <= 0.f) return;
    const auto hits = engine::Physics2D::CircleCastAll(engine(), start, kSweepRadius, direction, kSweepDistance, layerMask);
    if (hits.empty()) return;
    const HitResult picked = GetHitPoint(hits, excluded);
    if (!picked.hit.collider) return;
    points.push_back(picked.hit.centroid);
    if (segments == 1 || picked.finalHit) return;
    const engine::Vec2 n = picked.hit.normal;
    // Mirrors the direction at the wall. Direction (1, -1) on a floor with normal (0, 1) has a dot
    // product of -1 and becomes (1, 1).
    const engine::Vec2 reflected = direction - n * (2.f * engine::Vec2::Dot(direction, n));
    // The next sweep starts touching the wall just hit, and only the exclusion list keeps it from
    // stopping there again at once.
    CollisionPoints(reflected, picked.hit.centroid, segments - 1, points, excluded);
}

// Merges the first contact of a sweep into one result. `excluded` works both ways: on entry it
// holds the colliders of the last contact, on return those of this one. The first hit that is not
// excluded opens the group, so the order of `hits` matters.
DrawAimerController::HitResult DrawAimerController::GetHitPoint(const std::vector<engine::RaycastHit2D>& hits,
                                                                std::vector<engine::Collider2D*>& excluded) {
    std::vector<engine::RaycastHit2D> group;
    for (const engine::RaycastHit2D& hit : hits) {
        if (std::find(excluded.begin(), excluded.end(), hit.collider) != excluded.end()) continue;
        // Measured to the group's first hit, not to the latest: 0.005 away joins, 0.02 away does
        // not.
        if (group.empty() || engine::Vec2::Distance(hit.centroid, group.front().centroid) < kGroupDistance)
            group.push_back(hit);
    }
    // Replaced rather than extended, so a path between two facing walls can meet the first wall
    // again after touching the second.
    excluded.clear();
    HitResult result;
    for (const engine::RaycastHit2D& hit : group) {
        excluded.push_back(hit.collider);
        if (hit.collider && hit.collider->gameObject() && MyTags::IsDestroyer(hit.collider->gameObject()->tag))
            result.finalHit = true;
    }
    if (!group.empty()) {
        result.hit = CalcAverageHit(group);
        result.multiple = group.size() > 1;
    } else if (!hits.empty()) {
        // With each hit excluded, the first is taken as it is.
        result.hit = hits.front();
    }
    return result;
}

// The collider and other details come from the first hit; only normal and centroid are averaged.
// Corner normals (1, 0) and (0, 1) give about (0.71, 0.71), which sends a shot along (-1, -1)
// straight back.
engine::RaycastHit2D DrawAimerController::CalcAverageHit(const std::vector<engine::RaycastHit2D>& group) {
    if (group.empty()) return {};
    engine::RaycastHit2D average = group.front();
    engine::Vec2 normals{0.f, 0.f};
    engine::Vec2 centroids{0.f, 0.f};
    for (const auto& hit : group) {
        normals = normals + hit.normal;
        centroids = centroids + hit.centroid;
    }
    const float length = normals.Length();
    // Opposite normals cancel out. The zero normal avoids a division by almost nothing, and the
    // reflection then leaves the direction unchanged.
    average.normal = length <= 1e-5f ? engine::Vec2{0.f, 0.f} : normals * (1.f / length);
    average.centroid = centroids * (1.f / static_cast<float>(group.size()));
    return average;
}

// Cuts the path at maxDistance, measured from the true start and not from the offset one. With
// corners at 0, 3 and 5 along the path and a limit of 4, the first segment covers 3, and the last
// point lands halfway along the second. Fewer than two points give an empty list.
std::vector<engine::Vec2> DrawAimerController::LimitLength(const std::vector<engine::Vec2>& points,
                                                           float maxDistance) {
    std::vector<engine::Vec2> result;
    if (points.size() < 2) return result;
    const engine::Vec2 first = points[0];
    const engine::Vec2 towardSecond = points[1] - first;
    const float firstLength = towardSecond.Length();
    result.push_back(firstLength <= 1e-5f ? first : first + towardSecond * (kStartOffset / firstLength));
    float covered = 0.f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const engine::Vec2 segment = points[i] - points[i - 1];
        const float length = segment.Length();
        if (covered + length < maxDistance) {
            covered += length;
            result.push_back(points[i]);
            continue;
        }
        const float remaining = maxDistance - covered;
        result.push_back(length <= 1e-5f ? points[i - 1] : points[i - 1] + segment * (remaining / length));
        break;
    }
    return result;
}

void DrawAimerController::ApplyGradient(const AimGradient& gradient) {
    if (line) line->SetColors(gradient.start, gradient.end);
}

// The front of the list is the current horn. An empty list leaves the color alone; a horn of an
// uncolored type turns the line white whatever its color field says.
void DrawAimerController::OnNewHorn(const std::vector<std::shared_ptr<HornSettings>>& horns) {
    if (horns.empty()) return;
    const auto& current = horns.front();
    if (!current || !HornTypeExtensions::IsColored(current->type)) {
        ApplyGradient(whiteGradient);
        return;
    }
    switch (current->color) {
        case BallColor::PINK: ApplyGradient(pinkGradient); break;
        case BallColor::RED: ApplyGradient(redGradient); break;
        case BallColor::YELLOW: ApplyGradient(yellowGradient); break;
        case BallColor::GREEN: ApplyGradient(greenGradient); break;
        case BallColor::BLUE: ApplyGradient(blueGradient); break;
        default: ApplyGradient(whiteGradient); break;
    }
}

namespace {

// A filled ring (inner 0: a disc) as a fan of triangles, in screen pixels.
void Ring(engine::RenderDevice& device, engine::Vec2 centre, float outer, float inner, engine::Color color) {
    constexpr int kSides = 24;
    // Clamping comes first so the cast stays within 0 to 255; adding 0.5 rounds to the nearest, so
    // 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    const SDL_Color c{byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
    auto vertex = [&](engine::Vec2 p) { return SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{0, 0}}; };
    std::vector<SDL_Vertex> verts;
    verts.reserve(kSides * 6);
    for (int i = 0; i < kSides; ++i) {
        const float a0 = 360.f * static_cast<float>(i) / kSides;
        const float a1 = 360.f * static_cast<float>(i + 1) / kSides;
        const engine::Vec2 o0 = centre + engine::Vec2{outer, 0.f}.Rotated(a0);
        const engine::Vec2 o1 = centre + engine::Vec2{outer, 0.f}.Rotated(a1);
        const engine::Vec2 i0 = centre + engine::Vec2{inner, 0.f}.Rotated(a0);
        const engine::Vec2 i1 = centre + engine::Vec2{inner, 0.f}.Rotated(a1);
        verts.push_back(vertex(o0));
        verts.push_back(vertex(o1));
        verts.push_back(vertex(i0));
        // With an inner radius of 0, i0 and i1 are both the centre, so this second triangle would
        // have no area.
        if (inner > 0.f) {
            verts.push_back(vertex(o1));
            verts.push_back(vertex(i1));
            verts.push_back(vertex(i0));
        }
    }
    device.DrawTriangles(verts);
}

}  // namespace

void AimLineMarks::Draw(engine::RenderDevice& device, const engine::ViewTransform& view) {
    if (!aimer || !aimer->line || !aimer->line->enabled()) return;
    const std::vector<engine::Vec2>& points = aimer->line->points;
    if (points.size() < 2) return;
    const float ppu = view.PixelsPerUnit();
    const engine::Color rim = aimer->outlineColor;
    // Taken from the line's start at full alpha, so the marks do not fade with the line.
    const engine::Color color = aimer->line->startColor.WithAlpha(1.f);
    // Skips the first point, the launcher's side, and the last, which gets the end ring: of four
    // points, the middle two get dots.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const engine::Vec2 at = view.WorldToScreen(points[i]);
        Ring(device, at, (kBounceRadius + 0.03f) * ppu, 0.f, rim);
        Ring(device, at, kBounceRadius * ppu, 0.f, color);
    }
    const engine::Vec2 end = view.WorldToScreen(points.back());
    Ring(device, end, kEndRadius * ppu, 0.f, rim);
    // Painted over the dark disc of 0.17, this band runs from 0.085 to 0.135 and leaves dark on
    // both sides, with the white dot in the middle.
    Ring(device, end, (kEndRadius - 0.035f) * ppu, (kEndRadius - 0.085f) * ppu, color);
    Ring(device, end, 0.035f * ppu, 0.f, {1.f, 1.f, 1.f, 1.f});
}

}  // namespace morvessa
