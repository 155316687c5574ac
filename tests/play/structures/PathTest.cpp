// Paths as level data: the point at a distance under each end-of-path rule,
// splines through their points, and the checks a template's path must pass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/data/Path.h"

using engine::EndOfPath;
using engine::Path;
using engine::PathCurve;
using engine::Vec2;

namespace {

// Each axis is checked on its own, so a failure shows which coordinate is off.
void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace

TEST(PathTest, PointAtDistanceFollowsTheEndOfPathRule) {
    // An L of length 5: 3 to the right, then 2 up.
    const Path path({{0.f, 0.f}, {3.f, 0.f}, {3.f, 2.f}});
    // Asserted first, because every expected point below is worked out from a length of 5.
    ASSERT_FLOAT_EQ(path.length(), 5.f);
    struct Case {
        float distance;
        EndOfPath end;
        Vec2 expected;
    };
    // STOP clamps to 0..5, so 7 gives the last point and -1 the first. LOOP wraps by the length: 6
    // becomes 1, and -1 becomes 4, one unit up the second leg. REVERSE repeats every 10: 6 is 4 on
    // the way back, 9 is 1 on the way back, and 11 is 1 going out again.
    const Case cases[] = {
        {1.5f, EndOfPath::STOP, {1.5f, 0.f}},   {4.f, EndOfPath::STOP, {3.f, 1.f}},
        {7.f, EndOfPath::STOP, {3.f, 2.f}},     {-1.f, EndOfPath::STOP, {0.f, 0.f}},
        {6.f, EndOfPath::LOOP, {1.f, 0.f}},     {-1.f, EndOfPath::LOOP, {3.f, 1.f}},
        {6.f, EndOfPath::REVERSE, {3.f, 1.f}},  // one unit back from the end
        {9.f, EndOfPath::REVERSE, {1.f, 0.f}},  {11.f, EndOfPath::REVERSE, {1.f, 0.f}},  // out again
    };
    for (const Case& c : cases) {
        // The checks sit in a helper, so without this trace a failure would not say which case it
        // came from.
        SCOPED_TRACE(::testing::Message() << "distance " << c.distance << " " << engine::ToString(c.end));
        ExpectNear(path.PointAt(c.distance, c.end), c.expected);
    }
}

TEST(PathTest, AClosedPathRunsRoundThroughItsFirstPoint) {
    // Closing adds a fourth side from (0, 1) back to (0, 0). Distance 3.5 is halfway down that
    // side, and 4.5 wraps to 0.5 on the first.
    const Path square({{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}}, PathCurve::POLYLINE, true);
    EXPECT_FLOAT_EQ(square.length(), 4.f);
    ExpectNear(square.PointAt(3.5f, EndOfPath::LOOP), {0.f, 0.5f});
    ExpectNear(square.PointAt(4.5f, EndOfPath::LOOP), {0.5f, 0.f});
}

TEST(PathTest, ASplinePassesThroughEveryPointAndIsSmootherThanItsPolyline) {
    const std::vector<Vec2> points{{0.f, 0.f}, {1.f, 1.f}, {2.f, 0.f}, {3.f, 1.f}};
    const Path spline(points, PathCurve::SPLINE);
    const Path polyline(points);
    // The end points alone are about 3.16 apart, so no curve that joins them can be shorter than
    // that.
    EXPECT_GT(spline.length(), 3.f);
    // Each given point lies on the curve: some distance reaches it.
    for (Vec2 p : points) {
        float best = 1e9f;
        // Samples 0.005 apart along the curve put one within about 0.0025 of a point the curve
        // truly passes through, well under the 0.01 allowed below.
        for (float d = 0.f; d <= spline.length(); d += 0.005f)
            best = std::min(best, Vec2::Distance(spline.PointAt(d), p));
        EXPECT_LT(best, 0.01f) << p.x << "," << p.y;
    }
    ExpectNear(spline.PointAt(0.f), points.front());
    ExpectNear(spline.PointAt(spline.length()), points.back());
    // The polyline measures three diagonals, about 4.24. Equal lengths would mean that the curve
    // setting had no effect.
    EXPECT_NE(spline.length(), polyline.length());
}

TEST(PathTest, TemplateFormReadsAndNamesEachProblem) {
    const engine::ValueIO<Path> io = engine::PathIO();
    struct Case {
        const char* json;
        const char* where;    // empty: reads fine
        const char* message;  // part of the message
    };
    // Each bad form holds a single mistake, since exactly one error is expected. An element of the
    // wrong type is named by its index in the error's place, while a repeated or far-off point is
    // named by its index in the message.
    const Case cases[] = {
        {R"({"points": [[0, 0], [1, 0]]})", "", ""},
        {R"({"points": [[0, 0], [1, 0], [1, 1]], "curve": "SPLINE", "closed": true})", "", ""},
        {R"({"points": [[0, 0]]})", "path.points", "at least 2 points"},
        {R"({"points": [[0, 0], [1, 0]], "closed": true})", "path.points", "at least 3 points"},
        {R"({"points": [[0, 0], [0, 0]]})", "path.points", "points[1] repeats"},
        {R"({"points": [[0, 0], [5000, 0]]})", "path.points", "points[1] lies outside"},
        {R"({"points": [[0, 0], "up"]})", "path.points[1]", "expected a vector"},
        {R"({"points": [[0, 0], [1, 0]], "curve": "BEZIER"})", "path.curve", "unknown value"},
        {R"({"points": [[0, 0], [1, 0]], "loop": true})", "path", "unknown setting \"loop\""},
        {R"({"curve": "SPLINE"})", "path.points", "missing"},
        {R"([[0, 0], [1, 0]])", "path", "expected a path object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new path and error list for each case, so nothing carries over from the one before.
        Path path;
        engine::TemplateErrors errors;
        const bool ok = io.read(engine::Json::parse(c.json), path, "path", errors);
        if (std::string(c.where).empty()) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(errors.empty());
            EXPECT_GT(path.length(), 0.f);
            continue;
        }
        EXPECT_FALSE(ok);
        // Asserted, because the next lines read the first error.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].where, c.where);
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
    }
}

TEST(PathTest, WrittenFormReadsBackToTheSamePath) {
    // Spline and closed both differ from what the constructor takes when they are left out, so a
    // setting lost in writing would show after reading.
    const Path path({{0.f, 0.f}, {2.f, 1.f}, {-1.f, 3.f}}, PathCurve::SPLINE, true);
    const engine::ValueIO<Path> io = engine::PathIO();
    Path back;
    engine::TemplateErrors errors;
    ASSERT_TRUE(io.read(io.write(path), back, "path", errors));
    EXPECT_EQ(back.points(), path.points());
    EXPECT_EQ(back.curve(), PathCurve::SPLINE);
    EXPECT_TRUE(back.closed());
    // The length is worked out from the points and settings, so this shows that the path read back
    // was measured too.
    EXPECT_FLOAT_EQ(back.length(), path.length());
}
