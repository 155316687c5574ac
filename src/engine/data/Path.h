#pragma once

// A curve that yields the point at any distance along it: the track a row of
// bodies follows, the route of a carried object. Templates give it as data
// (PathIO), checked before anything is built.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/data/FieldList.h"

namespace engine {

enum class PathCurve { POLYLINE, SPLINE };
// What a distance past either end of the path means.
enum class EndOfPath { STOP, LOOP, REVERSE };

std::optional<PathCurve> ParsePathCurve(std::string_view name);
std::optional<EndOfPath> ParseEndOfPath(std::string_view name);
const char* ToString(PathCurve curve);
const char* ToString(EndOfPath end);

class Path {
public:
    // Template coordinates stay far inside what the physics accepts.
    static constexpr float kMaxCoordinate = 1000.f;
    // A spline is measured on this many straight pieces between two points.
    static constexpr int kSplineSamples = 16;

    Path() = default;
    Path(std::vector<Vec2> points, PathCurve curve = PathCurve::POLYLINE, bool closed = false);

    const std::vector<Vec2>& points() const { return points_; }
    PathCurve curve() const { return curve_; }
    bool closed() const { return closed_; }
    bool empty() const { return samples_.empty(); }
    float length() const { return along_.empty() ? 0.f : along_.back(); }
    // The polyline the path is measured on (a spline's fine pieces), first
    // point to last (back to the first when closed): what to draw as its track.
    const std::vector<Vec2>& samples() const { return samples_; }

    // The point `distance` along the path from its first point. STOP holds
    // the ends, LOOP starts over (a closed path runs round), REVERSE comes
    // back along the path and goes out again. An empty path gives (0, 0).
    Vec2 PointAt(float distance, EndOfPath end = EndOfPath::STOP) const;
    // Where on [0, length] a distance lands by the end-of-path rule.
    float Wrap(float distance, EndOfPath end) const;

    // The problem with these points as a path, or none.
    static std::optional<std::string> Check(const std::vector<Vec2>& points, bool closed);

private:
    void Build();

    std::vector<Vec2> points_;
    PathCurve curve_ = PathCurve::POLYLINE;
    bool closed_ = false;
    std::vector<Vec2> samples_;
    std::vector<float> along_;
};

// Template form:
//   {"points": [[x, y], ...], "curve": "POLYLINE" | "SPLINE", "closed": false}
// `curve` and `closed` may be left out (a polyline, open). At least two
// points (three when closed), finite, within ±kMaxCoordinate, and no point
// equal to the one before it.
ValueIO<Path> PathIO();

}  // namespace engine
