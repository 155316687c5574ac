#include "engine/physics/ShapeQueries.h"

#include "engine/physics/ContactRecorder.h"

#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>

namespace engine::shape_queries {

namespace {

// Collects fixtures whose fat AABB meets the query box. The tree hands them
// over in no useful order and with fat bounds: callers always run the narrow
// phase on what comes back.
class Collector final : public b2QueryCallback {
public:
    Collector(std::uint32_t mask, bool includeSensors) : mask_(mask), includeSensors_(includeSensors) {}
    bool ReportFixture(b2Fixture* fixture) override {
        if ((fixture_tag::LayerBitOf(fixture) & mask_) == 0) return true;
        if (fixture->IsSensor() && !includeSensors_) return true;
        found.push_back(fixture);
        return true;
    }
    std::vector<b2Fixture*> found;

private:
    std::uint32_t mask_;
    bool includeSensors_;
};

std::uint64_t IdOf(const b2Fixture* f) { return ContactRecorder::ColliderIdOf(f); }

// Closest approach of the fixture's shape to a point (the core of a circle),
// used to give a start-overlap hit a point and a normal.
void StartOverlapHit(const b2Fixture* fixture, b2Vec2 origin, b2Vec2 dir, ShapeHit& hit) {
    b2CircleShape dot;
    dot.m_radius = 0.f;
    b2DistanceInput in;
    in.proxyA.Set(fixture->GetShape(), 0);
    in.proxyB.Set(&dot, 0);
    in.transformA = fixture->GetBody()->GetTransform();
    in.transformB.Set(origin, 0.f);
    in.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    b2Vec2 d = origin - out.pointA;
    float len = d.Length();
    if (len > 10.f * b2_epsilon) {
        hit.normal = (1.f / len) * d;
        hit.point = out.pointA + fixture->GetShape()->m_radius * hit.normal;
    } else {
        // The centre is inside the shape itself: no better answer than
        // "against the direction of travel".
        hit.normal = -dir;
        hit.point = origin;
    }
}

}  // namespace

std::vector<b2Fixture*> Overlap(const b2World& world, const b2Shape& shape, const b2Transform& xf,
                                std::uint32_t mask, bool includeSensors) {
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    Collector collector(mask, includeSensors);
    world.QueryAABB(&collector, box);
    std::vector<b2Fixture*> out;
    for (b2Fixture* f : collector.found) {
        if (b2TestOverlap(f->GetShape(), 0, &shape, 0, f->GetBody()->GetTransform(), xf))
            out.push_back(f);
    }
    std::sort(out.begin(), out.end(), [](const b2Fixture* a, const b2Fixture* b) { return IdOf(a) < IdOf(b); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<ShapeHit> CircleCast(const b2World& world, b2Vec2 origin, float radius, b2Vec2 dir,
                                 float distance, std::uint32_t mask, bool includeSensors) {
    std::vector<ShapeHit> hits;
    if (!(radius > 0.f) || !std::isfinite(distance)) return hits;
    distance = std::max(distance, 0.f);
    b2Vec2 translation = distance * dir;
    b2Vec2 end = origin + translation;

    b2AABB box;
    box.lowerBound = b2Min(origin, end) - b2Vec2(radius, radius);
    box.upperBound = b2Max(origin, end) + b2Vec2(radius, radius);
    Collector collector(mask, includeSensors);
    world.QueryAABB(&collector, box);
    std::sort(collector.found.begin(), collector.found.end());
    collector.found.erase(std::unique(collector.found.begin(), collector.found.end()), collector.found.end());

    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform start;
    start.Set(origin, 0.f);

    for (b2Fixture* f : collector.found) {
        const b2Transform& xf = f->GetBody()->GetTransform();
        ShapeHit hit;
        hit.fixture = f;
        // b2ShapeCast is unreliable when the shapes overlap at the start
        // (circle/circle says "no hit", circle/box sometimes λ = 0), so test
        // the start first.
        if (b2TestOverlap(f->GetShape(), 0, &circle, 0, xf, start)) {
            StartOverlapHit(f, origin, dir, hit);
            hit.centroid = origin;
            hit.fraction = 0.f;
            hit.distance = 0.f;
            hits.push_back(hit);
            continue;
        }
        if (distance <= 0.f) continue;
        b2ShapeCastInput in;
        in.proxyA.Set(f->GetShape(), 0);
        in.proxyB.Set(&circle, 0);
        in.transformA = xf;
        in.transformB = start;
        in.translationB = translation;
        b2ShapeCastOutput out;
        if (!b2ShapeCast(&out, &in)) continue;
        if (out.lambda < 0.f || out.lambda > 1.f) continue;
        hit.fraction = out.lambda;
        hit.distance = out.lambda * distance;
        hit.centroid = origin + out.lambda * translation;
        hit.point = out.point;
        hit.normal = out.normal;
        float len = hit.normal.Normalize();
        if (len <= 0.f) hit.normal = -dir;
        hits.push_back(hit);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const ShapeHit& a, const ShapeHit& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return IdOf(a.fixture) < IdOf(b.fixture);
    });
    return hits;
}

}  // namespace engine::shape_queries
