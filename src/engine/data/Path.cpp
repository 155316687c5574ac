/*
 * Turns control points into a measured polyline and finds the point at a given distance along it.
 * The constructor that takes points runs Build, which fills two lists of equal size: samples_ with
 * the corners of the polyline and along_ with the distance from the start to each corner. PointAt
 * folds a distance into the path's length with Wrap, then searches along_ for the piece it falls
 * on. PathIO reads a path from JSON, gathers the errors and runs Path::Check before it constructs
 * the path, and also writes one back.
 */
#include "engine/data/Path.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The match is exact, upper case included; any other name gives no value. PathIO hands this
// function to EnumIO to read "curve".
std::optional<PathCurve> ParsePathCurve(std::string_view name) {
    if (name == "POLYLINE") return PathCurve::POLYLINE;
    if (name == "SPLINE") return PathCurve::SPLINE;
    return std::nullopt;
}

std::optional<EndOfPath> ParseEndOfPath(std::string_view name) {
    if (name == "STOP") return EndOfPath::STOP;
    if (name == "LOOP") return EndOfPath::LOOP;
    if (name == "REVERSE") return EndOfPath::REVERSE;
    return std::nullopt;
}

const char* ToString(PathCurve curve) { return curve == PathCurve::SPLINE ? "SPLINE" : "POLYLINE"; }

const char* ToString(EndOfPath end) {
    switch (end) {
        case EndOfPath::LOOP: return "LOOP";
        case EndOfPath::REVERSE: return "REVERSE";
        default: return "STOP";
    }
}

Path::Path(std::vector<Vec2> points, PathCurve curve, bool closed)
    : points_(std::move(points)), curve_(curve), closed_(closed) {
    Build();
}

namespace {

// Catmull-Rom through p1 and p2 (uniform): the curve passes every point.
Vec2 CatmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.f + (p2 - p0) * t + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * t2 +
            (p1 * 3.f - p0 - p2 * 3.f + p3) * t3) *
           0.5f;
}

}  // namespace

void Path::Build() {
    samples_.clear();
    along_.clear();
    const int n = static_cast<int>(points_.size());
    if (n == 0) return;
    // A single point has no piece to interpolate, so it takes this branch even as a spline.
    if (n == 1 || curve_ == PathCurve::POLYLINE) {
        samples_ = points_;
        // Two points stay an open line even when closed is set, since closing needs a third.
        if (closed_ && n > 2) samples_.push_back(points_.front());
    } else {
        // An open spline repeats its end points as its outer controls.
        auto at = [&](int i) {
            // % keeps the sign of i, hence the second step: with n = 4, i = -1 gives -1, then 3,
            // and i = 5 gives 1.
            if (closed_) return points_[((i % n) + n) % n];
            return points_[std::clamp(i, 0, n - 1)];
        };
        // A closed path has one more piece, from the last point back to the first. Four points
        // make 3 pieces open (49 samples) or 4 closed (65 samples).
        const int pieces = closed_ ? n : n - 1;
        for (int i = 0; i < pieces; ++i)
            for (int s = 0; s < kSplineSamples; ++s)
                samples_.push_back(CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2),
                                              static_cast<float>(s) / kSplineSamples));
        // s / kSplineSamples stops short of 1, so the loop leaves out the end of the last piece;
        // it is added here exactly.
        samples_.push_back(closed_ ? points_.front() : points_.back());
    }
    // A running sum: along_[0] stays 0, the values never decrease, and the last one is what
    // length() returns.
    along_.resize(samples_.size(), 0.f);
    for (std::size_t i = 1; i < samples_.size(); ++i)
        along_[i] = along_[i - 1] + Vec2::Distance(samples_[i - 1], samples_[i]);
}

float Path::Wrap(float distance, EndOfPath end) const {
    const float total = length();
    if (total <= 0.f || !std::isfinite(distance)) return 0.f;
    switch (end) {
        case EndOfPath::LOOP: {
            // fmod keeps the sign of distance: on a path of length 10, -3 stays -3 and becomes 7,
            // while 23 becomes 3.
            float d = std::fmod(distance, total);
            return d < 0.f ? d + total : d;
        }
        case EndOfPath::REVERSE: {
            // Out and back is one period of twice the length. With length 10, 13 lies on the way
            // back and gives 7; -3 becomes 17 and gives 3.
            float d = std::fmod(distance, 2.f * total);
            if (d < 0.f) d += 2.f * total;
            return d <= total ? d : 2.f * total - d;
        }
        default: return std::clamp(distance, 0.f, total);
    }
}

Vec2 Path::PointAt(float distance, EndOfPath end) const {
    if (samples_.empty()) return {};
    if (samples_.size() == 1) return samples_.front();
    const float d = Wrap(distance, end);
    // Finds the first corner strictly beyond d, so d lies on the piece that ends there. With
    // along_ = {0, 3, 7} and d = 5, i is 2 and t is (5 - 3) / 4 = 0.5. A d equal to the full
    // length finds none and gives the last sample.
    auto it = std::upper_bound(along_.begin(), along_.end(), d);
    if (it == along_.end()) return samples_.back();
    const std::size_t i = static_cast<std::size_t>(it - along_.begin());
    if (i == 0) return samples_.front();
    const float piece = along_[i] - along_[i - 1];
    const float t = piece > 0.f ? (d - along_[i - 1]) / piece : 0.f;
    return Vec2::Lerp(samples_[i - 1], samples_[i], t);
}

// Reports the first problem found. The count is tested first, so front() and back() below have a
// point to return.
std::optional<std::string> Path::Check(const std::vector<Vec2>& points, bool closed) {
    const std::size_t needed = closed ? 3 : 2;
    if (points.size() < needed)
        return std::string(closed ? "a closed path needs at least 3 points" : "a path needs at least 2 points");
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > kMaxCoordinate ||
            std::abs(p.y) > kMaxCoordinate)
            return "points[" + std::to_string(i) + "] lies outside ±1000";
        if (i > 0 && p == points[i - 1])
            return "points[" + std::to_string(i) + "] repeats the point before it";
    }
    // Build adds the closing point itself, so a repeated one would make a piece of length zero.
    if (closed && points.back() == points.front())
        return std::string("a closed path must not repeat its first point at the end");
    return std::nullopt;
}

ValueIO<Path> PathIO() {
    return {[](const Json& json, Path& out, const std::string& where, TemplateErrors& errors) {
                using fields_detail::ExpectFailed;
                using fields_detail::Fail;
                if (!json.is_object()) return ExpectFailed(errors, where, "a path object {\"points\": [...]}", json);
                bool ok = true;
                for (auto it = json.begin(); it != json.end(); ++it) {
                    if (it.key() != "points" && it.key() != "curve" && it.key() != "closed") {
                        Fail(errors, where, "unknown setting \"" + it.key() + "\"");
                        ok = false;
                    }
                }
                std::vector<Vec2> points;
                if (!json.contains("points")) {
                    Fail(errors, where + ".points", "missing: a path needs its points");
                    ok = false;
                } else {
                    // The read stands left of && so that it runs even when ok is already false;
                    // one pass then reports the problems of all settings.
                    ok = DefaultIO<std::vector<Vec2>>().read(json["points"], points, where + ".points", errors) && ok;
                }
                PathCurve curve = PathCurve::POLYLINE;
                if (json.contains("curve"))
                    ok = EnumIO<PathCurve>(ParsePathCurve).read(json["curve"], curve, where + ".curve", errors) && ok;
                bool closed = false;
                if (json.contains("closed"))
                    ok = DefaultIO<bool>().read(json["closed"], closed, where + ".closed", errors) && ok;
                if (!ok) return false;
                // Waits until both values are read, because the number of points needed depends on
                // closed. Until this passes, out is left untouched.
                if (auto problem = Path::Check(points, closed)) {
                    Fail(errors, where + ".points", *problem);
                    return false;
                }
                out = Path(std::move(points), curve, closed);
                return true;
            },
            [](const Path& path) -> Json {
                // Writes the control points, not the samples; Build makes those anew when the path
                // is read.
                Json points = Json::array();
                for (Vec2 p : path.points()) points.push_back(Json::array({p.x, p.y}));
                return Json{{"points", points}, {"curve", ToString(path.curve())}, {"closed", path.closed()}};
            }};
}

}  // namespace engine
