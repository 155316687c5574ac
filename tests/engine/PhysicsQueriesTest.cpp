// Sweeps and overlap queries straight over a b2World (no engine objects).
#include "engine/physics/FixtureTag.h"
#include "engine/physics/ShapeQueries.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace engine::shape_queries;

namespace {

// Sweeps circles and tests overlaps against static boxes and circles in a bare b2World, and
// compares the hits with positions worked out by hand from faces and radii. Box and Circle place a
// body and hand its shape to Attach, which tags the fixture with a fresh id and a layer. The
// queries are then given a layer mask and a sensor flag to select by. The world is never stepped,
// since a fixture can be found by queries as soon as it is created.
class QueryWorld : public ::testing::Test {
protected:
    b2World world{b2Vec2(0.f, 0.f)};
    std::uint64_t nextId = 1;

    // The second argument holds half sizes, as SetAsBox takes them: {5, 0.5} makes a box 10 wide
    // and 1 high.
    b2Fixture* Box(b2Vec2 centre, b2Vec2 half, float angleRad = 0.f, int layer = 0,
                   bool sensor = false) {
        b2BodyDef bd;
        bd.position = centre;
        bd.angle = angleRad;
        b2Body* body = world.CreateBody(&bd);
        b2PolygonShape shape;
        shape.SetAsBox(half.x, half.y);
        return Attach(body, shape, layer, sensor);
    }
    b2Fixture* Circle(b2Vec2 centre, float radius, int layer = 0, bool sensor = false) {
        b2BodyDef bd;
        bd.position = centre;
        b2Body* body = world.CreateBody(&bd);
        b2CircleShape shape;
        shape.m_radius = radius;
        return Attach(body, shape, layer, sensor);
    }
    // CreateFixture clones the shape, so callers can pass one from their own stack.
    b2Fixture* Attach(b2Body* body, const b2Shape& shape, int layer, bool sensor) {
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.isSensor = sensor;
        // Ids rise in creation order, which the tests of result order rely on. The layer travels
        // in this tag, and the Box2D filter keeps its defaults.
        fd.userData.pointer = fixture_tag::Make(nextId++, layer);
        return body->CreateFixture(&fd);
    }
    // A sweep direction has to have length 1 for distance * dir to give the centroid's offset from
    // the start.
    static b2Vec2 Unit(float x, float y) {
        b2Vec2 v(x, y);
        v.Normalize();
        return v;
    }
};

// Box2D polygons carry a thin skin around their vertices, so a sweep against a box stops slightly
// off the drawn face.
constexpr float kSkinTolerance = 0.02f;  // polygon skin + cast tolerance

TEST_F(QueryWorld, SweepIntoCornerReturnsBothWallsNearestFirstWithTheirNormals) {
    b2Fixture* floor = Box({0.f, -1.f}, {5.f, 0.5f});  // top face y = -0.5
    b2Fixture* wall = Box({3.f, 0.f}, {0.5f, 5.f});    // left face x = 2.5
    b2Vec2 dir = Unit(2.f, -1.f);

    // The direction is about (0.894, -0.447). The centre reaches y = -0.25 after about 0.56 and x
    // = 2.25 after about 2.52, so the floor comes first, and the sweep goes on past it to report
    // the wall too.
    auto hits = CircleCast(world, {0.f, 0.f}, 0.25f, dir, 5.f, 0xFFFF, true);

    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].fixture, floor);
    EXPECT_EQ(hits[1].fixture, wall);
    EXPECT_LT(hits[0].distance, hits[1].distance);
    // Floor touched when the centre is 0.25 above y = -0.5.
    EXPECT_NEAR(hits[0].centroid.y, -0.25f, kSkinTolerance);
    // The sweep moves two units in x for each one in y, so an error in the stopping height shows
    // up doubled here.
    EXPECT_NEAR(hits[0].centroid.x, 0.5f, 2 * kSkinTolerance);
    EXPECT_NEAR(hits[0].normal.x, 0.f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.y, 1.f, 1e-3f);
    EXPECT_NEAR(hits[0].point.y, -0.5f, kSkinTolerance);
    // Wall touched when the centre is 0.25 left of x = 2.5.
    EXPECT_NEAR(hits[1].centroid.x, 2.25f, kSkinTolerance);
    EXPECT_NEAR(hits[1].normal.x, -1.f, 1e-3f);
    EXPECT_NEAR(hits[1].normal.y, 0.f, 1e-3f);
    // Centroid, distance and fraction describe the same place on the sweep.
    for (const auto& h : hits) {
        // The sweep is 5 long and starts at the origin, so distance is fraction * 5 and the
        // centroid is simply distance * dir.
        EXPECT_NEAR(h.distance, h.fraction * 5.f, 1e-4f);
        EXPECT_NEAR(h.centroid.x, h.distance * dir.x, 1e-4f);
        EXPECT_NEAR(h.centroid.y, h.distance * dir.y, 1e-4f);
    }
}

TEST_F(QueryWorld, SweepAgainstCircleStopsAtTheSumOfRadii) {
    b2Fixture* ball = Circle({3.f, 0.f}, 0.5f);
    auto hits = CircleCast(world, {0.f, 0.f}, 0.25f, {1.f, 0.f}, 10.f, 0xFFFF, true);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].fixture, ball);
    // The centre stops at 3 - 0.5 - 0.25 = 2.25, and the touching point lies on the ball's edge at
    // 3 - 0.5 = 2.5.
    EXPECT_NEAR(hits[0].centroid.x, 2.25f, 0.01f);
    EXPECT_NEAR(hits[0].normal.x, -1.f, 1e-3f);
    EXPECT_NEAR(hits[0].point.x, 2.5f, 0.01f);
}

TEST_F(QueryWorld, SweepStartingInsideAShapeReportsItFirstAtDistanceZero) {
    // Both start cases that b2ShapeCast gets wrong: circle/circle and
    // circle/box overlapping at the origin.
    b2Fixture* ball = Circle({0.3f, 0.f}, 0.2f);
    b2Fixture* box = Box({0.f, -0.3f}, {1.f, 0.1f});  // top face y = -0.2
    b2Fixture* ahead = Box({4.f, 0.f}, {0.5f, 0.5f});

    // The ball's centre is 0.3 away, under the radii's sum of 0.45, and the box's top face is 0.2
    // below, under the radius of 0.25, so both overlap before any movement.
    auto hits = CircleCast(world, {0.f, 0.f}, 0.25f, {1.f, 0.f}, 10.f, 0xFFFF, true);

    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[2].fixture, ahead);
    // Both hits have distance 0, so their order is left open and each is recognised by its
    // fixture.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(hits[i].fraction, 0.f);
        EXPECT_EQ(hits[i].distance, 0.f);
        EXPECT_EQ(hits[i].centroid.x, 0.f);
        EXPECT_EQ(hits[i].centroid.y, 0.f);
        EXPECT_TRUE(hits[i].fixture == ball || hits[i].fixture == box);
        const auto& n = hits[i].normal;
        EXPECT_NEAR(n.Length(), 1.f, 1e-4f);
        if (hits[i].fixture == ball) {
            EXPECT_NEAR(n.x, -1.f, 1e-3f);  // away from the ball
        }
        if (hits[i].fixture == box) {
            EXPECT_NEAR(n.y, 1.f, 1e-3f);  // up, away from the box
        }
    }
}

TEST_F(QueryWorld, MaskAndSensorFlagFilterSweepsAndOverlaps) {
    b2Fixture* scenery = Box({2.f, 0.f}, {0.2f, 1.f}, 0.f, 3);
    b2Fixture* ballLayer = Box({1.f, 0.f}, {0.2f, 1.f}, 0.f, 5);
    b2Fixture* sensor = Box({1.5f, 0.f}, {0.2f, 1.f}, 0.f, 3, true);

    // The mask drops the box on layer 5 and the false flag drops the sensor, though both stand
    // nearer than the scenery.
    auto sceneryOnly = CircleCast(world, {0.f, 0.f}, 0.1f, {1.f, 0.f}, 5.f, 1u << 3, false);
    ASSERT_EQ(sceneryOnly.size(), 1u);
    EXPECT_EQ(sceneryOnly[0].fixture, scenery);

    auto withSensors = CircleCast(world, {0.f, 0.f}, 0.1f, {1.f, 0.f}, 5.f, 1u << 3, true);
    ASSERT_EQ(withSensors.size(), 2u);
    // The sensor's near face is at x = 1.3 and the scenery's at 1.8. The sensor was created later,
    // so the order comes from distance and not from id.
    EXPECT_EQ(withSensors[0].fixture, sensor);
    EXPECT_EQ(withSensors[1].fixture, scenery);

    // Layers above 15 work too (Box2D's own category bits stop at 16).
    b2Fixture* high = Box({3.f, 0.f}, {0.2f, 1.f}, 0.f, 20);
    auto highOnly = CircleCast(world, {0.f, 0.f}, 0.1f, {1.f, 0.f}, 5.f, 1u << 20, true);
    ASSERT_EQ(highOnly.size(), 1u);
    EXPECT_EQ(highOnly[0].fixture, high);

    auto everything = CircleCast(world, {0.f, 0.f}, 0.1f, {1.f, 0.f}, 5.f, 0xFFFFFFFFu, true);
    ASSERT_EQ(everything.size(), 4u);
    EXPECT_EQ(everything[0].fixture, ballLayer);

    b2CircleShape probe;
    // The probe reaches x = 2.5 and so covers the first three boxes; the mask alone narrows them
    // down to the one on layer 5.
    probe.m_radius = 2.5f;
    b2Transform at;
    at.Set({0.f, 0.f}, 0.f);
    auto overlaps = Overlap(world, probe, at, 1u << 5, true);
    ASSERT_EQ(overlaps.size(), 1u);
    EXPECT_EQ(overlaps[0], ballLayer);
}

TEST_F(QueryWorld, SweepStopsShortOfShapesBeyondItsLength) {
    Box({3.f, 0.f}, {0.5f, 0.5f});  // near face x = 2.5, reached after 2.25
    // Touching takes 2.25 of travel: a sweep of 2 falls short, one of 2.4 gets there.
    EXPECT_TRUE(CircleCast(world, {0.f, 0.f}, 0.25f, {1.f, 0.f}, 2.f, 0xFFFF, true).empty());
    EXPECT_EQ(CircleCast(world, {0.f, 0.f}, 0.25f, {1.f, 0.f}, 2.4f, 0xFFFF, true).size(), 1u);
    // Sweeping away from it finds nothing either.
    EXPECT_TRUE(CircleCast(world, {0.f, 0.f}, 0.25f, {-1.f, 0.f}, 10.f, 0xFFFF, true).empty());
}

TEST_F(QueryWorld, OverlapCircleSeesRotatedBoxOnlyWhereItReallyIs) {
    // A long thin bar along the diagonal y = x.
    b2Fixture* bar = Box({0.f, 0.f}, {2.f, 0.1f}, b2_pi / 4.f);
    b2CircleShape probe;
    probe.m_radius = 0.1f;
    b2Transform on, off;
    on.Set({1.f, 1.f}, 0.f);
    // The bar's bounds reach about 1.48 on both axes and so contain this point, but it lies about
    // 1.41 from the bar's axis, far more than the 0.2 of half thickness plus probe radius. A test
    // of bounds alone would report it.
    off.Set({1.f, -1.f}, 0.f);  // inside the bar's axis-aligned bounds, outside the bar
    auto hitOn = Overlap(world, probe, on, 0xFFFF, true);
    ASSERT_EQ(hitOn.size(), 1u);
    EXPECT_EQ(hitOn[0], bar);
    EXPECT_TRUE(Overlap(world, probe, off, 0xFFFF, true).empty());
}

TEST_F(QueryWorld, OverlapRotatedBoxFindsOnlyShapesAlongItsDiagonal) {
    b2Fixture* a = Circle({1.f, 1.f}, 0.05f);
    b2Fixture* b = Circle({-1.f, -1.f}, 0.05f);
    // This circle is about 0.71 from the bar's axis, against 0.15 for half thickness plus radius.
    Circle({1.f, 0.f}, 0.05f);   // within the query's bounds, off the bar
    Circle({-1.f, 1.f}, 0.05f);  // on the other diagonal
    b2PolygonShape query;
    query.SetAsBox(2.f, 0.1f);
    // Removes the skin that Box2D gives polygons, so the query covers exactly the box.
    query.m_radius = 0.f;
    b2Transform xf;
    xf.Set({0.f, 0.f}, b2_pi / 4.f);
    auto found = Overlap(world, query, xf, 0xFFFF, true);
    ASSERT_EQ(found.size(), 2u);
    // Both circles are equally far from the centre; a was created first and has the smaller id.
    EXPECT_EQ(found[0], a);  // ordered by id
    EXPECT_EQ(found[1], b);
}

}  // namespace
