/*
 * Turns short JSON level descriptions into full scene files. GenerateAll parses the worlds file
 * once and hands each description, in path order, to BuildLevel, which looks the id up in the
 * level catalog, picks a theme and fills one Field with walls, layout, structures, emitters and
 * bed balls. That order matters: the bed reads the ledges and floor gaps the layout left behind,
 * and the tutorial searches the finished field for objects to point at. Problems go through a
 * shared Context into one error list instead of stopping the build, and a description that adds an
 * error while it is built yields no level. Random choices come from one Dice per level, so the
 * same input gives the same text. WriteAll then writes the texts or compares them with the files
 * on disk.
 */
#include "app/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "core/Enumerations.h"
#include "play/level/Levels.h"

namespace morvessa::levelgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The playfield every level shares: walls at x = ±3.45, ceiling at 4.9, the
// floor the balls lie on at -4.4; the bed's rows are 0.4 apart sideways and
// 0.346 upwards (balls of radius 0.2 packed in a hexagon).
constexpr double kWallX = 3.45;
constexpr double kCeilingY = 4.9;
constexpr double kFloorY = -4.4;
// Centre height of the lowest row: the floor's centre at -4.4, plus 0.15 for half its thickness,
// plus 0.2 for a ball's radius gives -4.05. Changing the floor, the wall thickness in Wall or the
// ball size means working this out again.
constexpr double kBedY = -4.05;
constexpr double kBallStep = 0.4;
constexpr double kRowStep = 0.346;
constexpr double kEmitterY = 4.1;

// Coordinates are written to the millimetre, so the files read cleanly and
// stay the same on every machine.
Json Num(double v) {
    // Rounds to three decimals, so -3.7040000000000002 becomes -3.704. Whole results are returned
    // as integers and print as 2 rather than 2.0; this also turns a negative zero into a plain 0.
    // The 1e9 bound keeps the cast well inside the range of a 64-bit integer.
    const double r = std::round(v * 1000.0) / 1000.0;
    if (r == std::floor(r) && std::abs(r) < 1e9) return static_cast<std::int64_t>(r);
    return r;
}

Json Vec(double x, double y) { return Json::array({Num(x), Num(y)}); }

// A small deterministic generator (splitmix64): the level's own seed decides
// which bed ball becomes special and how mixed colors fall.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t Next() {
        // The state moves on by a fixed step at each call, and the mixing below works on a copy,
        // so the result never feeds back into the state. The unsigned arithmetic is meant to wrap.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. For n of zero or less it returns 0 without drawing, so the sequence does
    // not move. Each real draw shifts the ones after it: adding a call anywhere changes the later
    // choices of every level that passes through it.
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t state_;
};

// Carries the description's file name and a reference to the caller's error list, which must
// outlive it. Since the list is a reference, Fail can be const and still append. Fail does not
// throw or stop anything: code after it has to go on with a usable fallback, which lets one run
// report several mistakes.
struct Context {
    std::string where;
    std::vector<std::string>& errors;
    void Fail(const std::string& at, const std::string& message) const {
        errors.push_back(where + ": " + at + ": " + message);
    }
};

// Catches misspelled keys, which the getters below would otherwise pass over silently by using
// their fallback. It only reports; the caller carries on with the same object, even when it was
// not an object at all.
void CheckKeys(const Json& object, std::initializer_list<const char*> allowed, const std::string& at,
               const Context& ctx) {
    if (!object.is_object()) {
        ctx.Fail(at, "expected an object");
        return;
    }
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        if (std::none_of(allowed.begin(), allowed.end(), [&key](const char* a) { return key == a; }))
            ctx.Fail(at, "unknown key \"" + key + "\"");
    }
}

// A missing key and a value of the wrong type are treated alike: both give the fallback, with no
// error. The same holds for the three getters that follow.
double Get(const Json& o, const char* key, double fallback) {
    auto it = o.find(key);
    return it != o.end() && it->is_number() ? it->get<double>() : fallback;
}
int GetInt(const Json& o, const char* key, int fallback) {
    auto it = o.find(key);
    return it != o.end() && it->is_number() ? static_cast<int>(std::lround(it->get<double>())) : fallback;
}
std::string GetText(const Json& o, const char* key, const std::string& fallback) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : fallback;
}
bool GetBool(const Json& o, const char* key, bool fallback) {
    auto it = o.find(key);
    return it != o.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

const char* const kColors[] = {"YELLOW", "RED", "PINK", "BLUE", "GREEN"};

bool IsColor(const std::string& c) {
    return std::any_of(std::begin(kColors), std::end(kColors), [&c](const char* k) { return c == k; });
}

// A missing key gives an empty list without an error, and the caller decides whether that is
// allowed. Bad names are reported and left out. Good ones keep their order and their repeats, so
// ["RED", "RED", "BLUE"] makes a mixed bed lean two to one towards red.
std::vector<std::string> ColorList(const Json& o, const char* key, const Context& ctx, const std::string& at) {
    std::vector<std::string> out;
    auto it = o.find(key);
    if (it == o.end()) return out;
    for (const Json& c : *it) {
        const std::string name = c.is_string() ? c.get<std::string>() : "";
        if (!IsColor(name)) ctx.Fail(at + "." + key, "not a ball color: " + c.dump());
        else out.push_back(name);
    }
    return out;
}

// --- the world's look ---------------------------------------------------------

struct Theme {
    std::string world = "W1_HILLS";
    std::string wallTop = "#5B6FB8", wallBottom = "#3C4A86";
    std::string barTop = "#5B6FB8", barBottom = "#3C4A86";
    std::string trim = "#9AA8E0";
    std::string track = "#3C4A8680";
    std::string structureTop = "#E0A040", structureBottom = "#B86A20", hub = "#F2C070";
    std::string backdropTop = "#2C3460", backdropBottom = "#181C36", sky = "#16182E";
    std::string style = "solid";  // see WallDecor
};

// Starts from the defaults in Theme and replaces what the world's entry names, so a world may
// leave out any key. An unknown world is reported and gets the default look under its own name.
Theme ThemeFor(const std::string& world, const Json& worlds, const Context& ctx) {
    Theme t;
    t.world = world;
    auto it = worlds.find(world);
    if (it == worlds.end()) {
        ctx.Fail("world", "no theme for world " + world);
        return t;
    }
    const Json& w = *it;
    CheckKeys(w, {"levels", "wall", "bar", "trim", "track", "structure", "hub", "backdrop", "sky", "style"},
              "worlds." + world, ctx);
    // Both colors are replaced together or not at all: anything but an array of two leaves the
    // default pair in place.
    auto pair = [&w](const char* key, std::string& a, std::string& b) {
        auto p = w.find(key);
        if (p != w.end() && p->is_array() && p->size() == 2) {
            a = (*p)[0].get<std::string>();
            b = (*p)[1].get<std::string>();
        }
    };
    pair("wall", t.wallTop, t.wallBottom);
    pair("bar", t.barTop, t.barBottom);
    pair("structure", t.structureTop, t.structureBottom);
    pair("backdrop", t.backdropTop, t.backdropBottom);
    t.trim = GetText(w, "trim", t.trim);
    t.track = GetText(w, "track", t.track);
    t.hub = GetText(w, "hub", t.hub);
    t.sky = GetText(w, "sky", t.sky);
    t.style = GetText(w, "style", t.style);
    // This list has to match the branches in WallDecor. A style accepted here without a branch
    // there would draw bare walls, which is what "solid" does on purpose.
    static const std::set<std::string> kStyles = {"solid",   "trimmed", "studded", "banded", "double",
                                                  "notched", "dashed",  "beaded",  "glow"};
    if (!kStyles.count(t.style)) ctx.Fail("worlds." + world + ".style", "unknown wall style \"" + t.style + "\"");
    return t;
}

// The world a level id lies in, by the worlds' level ranges.
std::string WorldOf(int id, const Json& worlds) {
    // Ranges include both ends, and the first world whose range holds the id wins, so ranges
    // should not overlap. Worlds without a proper two-element range are skipped and can only be
    // chosen by naming them in the description.
    for (const auto& [name, w] : worlds.items()) {
        auto range = w.find("levels");
        if (range == w.end() || !range->is_array() || range->size() != 2) continue;
        if (id >= (*range)[0].get<int>() && id <= (*range)[1].get<int>()) return name;
    }
    return "";
}

Json Line(double x0, double y0, double x1, double y1, double width, const std::string& from, const std::string& to,
          int order) {
    // The points are relative to the object that holds the line, so the line moves and turns with
    // it. Both ends get the same width; the two colors make the gradient along the length.
    return Json{{"type", "LineRenderer"},
                {"useWorldSpace", false},
                {"points", Json::array({Vec(x0, y0), Vec(x1, y1)})},
                {"startWidth", Num(width)},
                {"endWidth", Num(width)},
                {"startColor", from},
                {"endColor", to},
                {"sortingOrder", order}};
}

Json BoxCollider(double w, double h) {
    return Json{{"type", "BoxCollider2D"}, {"size", Vec(w, h)}, {"friction", 0.2}, {"bounciness", 0.1}};
}

// The decoration a world's style adds along a wall of `length` lying on the
// x axis of its object (rotated for the side walls): visual only, no bodies.
Json WallDecor(const Theme& t, double length, double thickness) {
    // Each branch returns a list of small child objects that hold one line each. They use sorting
    // order 2 to lie over the wall's own line, which has order 1. Lengths are divided into equal
    // cells, and at least two of them, so a very short wall still shows its style.
    Json children = Json::array();
    const double half = length / 2.0;
    if (t.style == "trimmed") {
        children.push_back(Json{{"name", "Trim"},
                                {"components", Json::array({Line(-half, 0, half, 0, thickness * 0.3, t.trim,
                                                                 t.trim, 2)})}});
    } else if (t.style == "studded") {
        // One stud per 1.2 units of length, placed in the middle of its cell. A side wall of 9.6
        // gets 8 studs, the first at -4.8 + 0.5 * 1.2 = -4.2. Dividing by the count afterwards
        // spreads them evenly when the length is no multiple of 1.2.
        const int studs = std::max(2, static_cast<int>(length / 1.2));
        for (int i = 0; i < studs; ++i) {
            const double x = -half + (i + 0.5) * length / studs;
            children.push_back(
                Json{{"name", "Stud"},
                     {"components", Json::array({Line(x - 0.08, 0, x + 0.08, 0, thickness * 1.4, t.trim, t.trim, 2)})}});
        }
    } else if (t.style == "double") {
        for (double off : {-thickness * 0.3, thickness * 0.3})
            children.push_back(Json{{"name", "Rail"},
                                    {"components", Json::array({Line(-half, off, half, off, thickness * 0.12, t.trim,
                                                                     t.trim, 2)})}});
    } else if (t.style == "notched") {
        // The count is cut down to a whole number, and the spacing then stretches to fill the
        // wall: 9.6 / 0.5 gives 19 notches about 0.505 apart. Each notch runs across the wall's
        // full thickness.
        const int notches = std::max(2, static_cast<int>(length / 0.5));
        for (int i = 0; i < notches; ++i) {
            const double x = -half + (i + 0.5) * length / notches;
            children.push_back(Json{{"name", "Notch"},
                                    {"components", Json::array({Line(x, -thickness / 2, x, thickness / 2, 0.05,
                                                                     t.trim, t.trim, 2)})}});
        }
    } else if (t.style == "dashed") {
        // The wall is cut into equal cells and every second one is drawn, starting with the first.
        // An odd number of cells therefore ends on a dash, an even number on a gap. The "banded"
        // style works the same way with longer cells and the full thickness.
        const int dashes = std::max(2, static_cast<int>(length / 0.4));
        for (int i = 0; i < dashes; i += 2) {
            const double x0 = -half + i * length / dashes;
            const double x1 = -half + (i + 1) * length / dashes;
            children.push_back(Json{{"name", "Dash"},
                                    {"components", Json::array({Line(x0, 0, x1, 0, thickness * 0.25, t.trim, t.trim,
                                                                     2)})}});
        }
    } else if (t.style == "beaded") {
        const int beads = std::max(2, static_cast<int>(length / 0.6));
        for (int i = 0; i < beads; ++i) {
            const double x = -half + (i + 0.5) * length / beads;
            children.push_back(Json{{"name", "Bead"},
                                    {"components", Json::array({Line(x - 0.05, 0, x + 0.05, 0, thickness * 0.6,
                                                                     t.trim, t.trim, 2)})}});
        }
    } else if (t.style == "glow") {
        // Keeps the "#RRGGBB" part of the trim and adds its own alpha, so "#9AA8E0" becomes
        // "#9AA8E040", about a quarter opaque. Cutting to seven characters drops an alpha the trim
        // may already have. The halo has order 0 to stay behind the wall; at 2.2 times a thickness
        // of 0.3 it shows 0.18 on either side.
        const std::string halo = t.trim.substr(0, 7) + "40";
        children.push_back(Json{{"name", "Glow"},
                                {"components", Json::array({Line(-half, 0, half, 0, thickness * 2.2, halo, halo, 0)})}});
    } else if (t.style == "banded") {
        const int bands = std::max(2, static_cast<int>(length / 0.8));
        for (int i = 0; i < bands; i += 2) {
            const double x0 = -half + i * length / bands;
            const double x1 = -half + (i + 1) * length / bands;
            children.push_back(Json{{"name", "Band"},
                                    {"components", Json::array({Line(x0, 0, x1, 0, thickness, t.trim, t.trim, 2)})}});
        }
    }
    return children;
}

// One wall of the box. Side walls are long boxes standing up; their line
// runs along y as in the hand-made levels, the decoration turns with them.
Json Wall(const Theme& t, const std::string& name, bool side, double x, double y, double length) {
    const double thick = 0.3;
    Json wall{{"name", name}};
    // The name decides here: "Floor" gets no bounce tag, its own layer and no decoration, and
    // anything else is treated as a wall. Renaming the floor in BuildLevel would quietly change
    // all three.
    if (name != "Floor") wall["tag"] = "BouncyWall";
    wall["layer"] = name == "Floor" ? "BallFloor" : "Scenary";
    wall["position"] = Vec(x, y);
    const double half = length / 2.0;
    wall["components"] = Json::array({side ? BoxCollider(thick, length) : BoxCollider(length, thick),
                                      side ? Line(0, -half, 0, half, thick, t.wallTop, t.wallBottom, 1)
                                           : Line(-half, 0, half, 0, thick, t.wallTop, t.wallBottom, 1)});
    Json decor = WallDecor(t, length, thick);
    if (!decor.empty() && name != "Floor") {
        // WallDecor lays its pieces along x. For a side wall a single turned holder stands them
        // all up, while the wall object stays unrotated because its collider and line are already
        // built upright.
        Json holder{{"name", "Decor"}};
        if (side) holder["rotation"] = 90;
        holder["children"] = decor;
        wall["children"] = Json::array({holder});
    }
    return wall;
}

Json Bar(const Theme& t, const std::string& name, double x, double y, double length, double rotation,
         double thick = 0.2) {
    // The position is the bar's centre, and the rotation is in degrees about it. Collider and line
    // share the same length and thickness, so what a ball hits is what the player sees; change
    // them together.
    Json bar{{"name", name}, {"tag", "BouncyBar"}, {"layer", "Scenary"}, {"position", Vec(x, y)}};
    if (rotation != 0.0) bar["rotation"] = Num(rotation);
    bar["components"] = Json::array({BoxCollider(length, thick),
                                     Line(-length / 2, 0, length / 2, 0, thick, t.barTop, t.barBottom, 1)});
    return bar;
}

// --- layout: the fixed bars -----------------------------------------------------

// A place balls may rest on above the floor (the top of a shelf or a cup).
struct Ledge {
    double x0, x1, y;  // y: centre height of a ball lying on it
};

struct Field {
    // AddLayout fills the ledges and floor gaps and BedSpots reads them, so a layout piece added
    // after the bed would have no effect on where the balls lie.
    Json children = Json::array();
    std::vector<Ledge> ledges;
    // Stretches of the floor kept free of bed balls (a divider stands there).
    std::vector<std::pair<double, double>> floorGaps;
    // Lowest height a structure may take without cutting into the bed.
    double bedTop = kBedY;
};

void AddLayout(const Json& piece, const Theme& t, Field& field, const Context& ctx, const std::string& at) {
    // A piece may be just a kind, such as "posts", or an object with settings. A bare string
    // leaves p an empty object, so each Get below returns its default. The allowed keys are those
    // of all kinds together, not of the one chosen.
    const std::string kind = piece.is_string() ? piece.get<std::string>() : GetText(piece, "kind", "");
    const Json p = piece.is_object() ? piece : Json::object();
    if (piece.is_object())
        CheckKeys(piece, {"kind", "y", "spread", "length", "tilt", "height", "count"}, at, ctx);
    if (kind == "open") return;
    if (kind == "shelves") {
        const double y = Get(p, "y", 0.6), spread = Get(p, "spread", 2.0), len = Get(p, "length", 1.6);
        const double tilt = Get(p, "tilt", 0.0);
        field.children.push_back(Bar(t, "ShelfLeft", -spread, y, len, -tilt));
        field.children.push_back(Bar(t, "ShelfRight", spread, y, len, tilt));
        // A level shelf offers places for bed balls. A tilted one does not, as balls set on it
        // would roll off before play.
        if (tilt == 0.0) {
            // The ends are drawn in by a ball's radius so that no ball hangs over the edge, and
            // the height is half the bar's thickness plus the radius: 0.1 + 0.2 = 0.3. With the
            // defaults the left ledge runs from -2.6 to -1.4 at height 0.9, which holds four balls
            // 0.4 apart.
            field.ledges.push_back({-spread - len / 2 + 0.2, -spread + len / 2 - 0.2, y + 0.3});
            field.ledges.push_back({spread - len / 2 + 0.2, spread + len / 2 - 0.2, y + 0.3});
        }
    } else if (kind == "guides") {
        const double y = Get(p, "y", -0.2), spread = Get(p, "spread", 2.5), tilt = Get(p, "tilt", 30.0);
        const double len = Get(p, "length", 1.6);
        field.children.push_back(Bar(t, "GuideLeft", -spread, y, len, -tilt));
        field.children.push_back(Bar(t, "GuideRight", spread, y, len, tilt));
    } else if (kind == "posts") {
        const int count = GetInt(p, "count", 5);
        const double y = Get(p, "y", 1.2), len = Get(p, "length", 0.5);
        for (int i = 0; i < count; ++i) {
            // Spreads the posts evenly from -2.4 to 2.4: five of them stand at -2.4, -1.2, 0, 1.2
            // and 2.4. A single post goes to the middle, which also avoids dividing by zero. Odd
            // posts are 0.9 higher and lean the other way, so the row zigzags.
            const double x = -2.4 + 4.8 * (count == 1 ? 0.5 : static_cast<double>(i) / (count - 1));
            const double py = y + ((i % 2) ? 0.9 : 0.0);
            field.children.push_back(Bar(t, "Post" + std::to_string(i), x, py, len, (i % 2) ? -45 : 45, 0.16));
        }
    } else if (kind == "steps") {
        const double y = Get(p, "y", 1.8), len = Get(p, "length", 1.4), tilt = Get(p, "tilt", 15.0);
        const int count = GetInt(p, "count", 3);
        for (int i = 0; i < count; ++i) {
            // Goes from left to right and one unit down each time. The three default steps lie at
            // (-2.2, 1.8), (0, 0.8) and (2.2, -0.2), with the tilt changing sign at each. A single
            // step is centred, as with the posts.
            const double x = -2.2 + 4.4 * (count == 1 ? 0.5 : static_cast<double>(i) / (count - 1));
            field.children.push_back(Bar(t, "Step" + std::to_string(i), x, y - 1.0 * i, len, (i % 2) ? -tilt : tilt));
        }
    } else if (kind == "divider") {
        const double height = Get(p, "height", 1.2);
        // The bar is turned upright, so its length is the divider's height. The floor's upper face
        // is at -4.4 + 0.15 = -4.25; with the default height of 1.2 the centre lies at -3.65 and
        // the bar reaches up to -3.05.
        field.children.push_back(Bar(t, "Divider", 0, kFloorY + 0.15 + height / 2, height, 90));
        // Half the bar's thickness plus a ball's radius is 0.1 + 0.2 = 0.3: a ball centred any
        // closer would start inside the divider. BedSpots applies the gap to each bed row, also to
        // rows that lie above the divider's top.
        field.floorGaps.push_back({-0.3, 0.3});
    } else if (kind == "pockets") {
        const double y = Get(p, "y", 1.0), spread = Get(p, "spread", 2.35);
        for (int side : {-1, 1}) {
            const std::string s = side < 0 ? "Left" : "Right";
            const double cx = side * spread;
            // Two bars leaning towards each other form a cup around cx. The ledge over its bottom
            // is 0.4 wide, which is room for two balls, at cx - 0.2 and cx + 0.2.
            field.children.push_back(Bar(t, "Pocket" + s + "A", cx - 0.55, y + 0.3, 1.0, -40));
            field.children.push_back(Bar(t, "Pocket" + s + "B", cx + 0.55, y + 0.3, 1.0, 40));
            field.ledges.push_back({cx - 0.2, cx + 0.2, y + 0.35});
        }
    } else if (kind == "arch") {
        // The side pieces follow the length of the top: with the default 2.0 they are centred at
        // -1.3 and 1.3, a quarter unit lower. The flat top is not entered as a ledge, so the bed
        // puts no balls on it.
        const double y = Get(p, "y", -1.6), len = Get(p, "length", 2.0);
        field.children.push_back(Bar(t, "ArchTop", 0, y, len, 0));
        field.children.push_back(Bar(t, "ArchLeft", -len / 2 - 0.3, y - 0.25, 0.7, 45));
        field.children.push_back(Bar(t, "ArchRight", len / 2 + 0.3, y - 0.25, 0.7, -45));
    } else if (kind == "funnel") {
        // The bars' centres stay at -1.7 and 1.7, so length and tilt set the opening. With the
        // defaults each bar reaches 1.1 * cos(25°), about 1.0, towards the middle and leaves
        // roughly 1.4 between the inner ends; longer bars narrow it.
        const double y = Get(p, "y", 2.6), len = Get(p, "length", 2.2), tilt = Get(p, "tilt", 25.0);
        field.children.push_back(Bar(t, "FunnelLeft", -1.7, y, len, -tilt));
        field.children.push_back(Bar(t, "FunnelRight", 1.7, y, len, tilt));
    } else {
        ctx.Fail(at, "unknown layout kind \"" + kind + "\"");
    }
}

// --- balls ----------------------------------------------------------------------

Json ScoreBall(const std::string& color, double x, double y, const std::string& name = "") {
    // The plain ball pays a badge of its own color. The name is left out unless one is given, and
    // that matters: AddTutorial takes a ball without a name as one it may still claim.
    Json ball{{"template", "Prefabs/Ball"}};
    if (!name.empty()) ball["name"] = name;
    ball["position"] = Vec(x, y);
    ball["components"] = Json::array(
        {Json{{"type", "BallController"}, {"color", color}, {"gift", Json{{"type", "SCORE"}, {"color", color}}}}});
    return ball;
}

// A bed ball turned into something else: a special ball of its color, or a
// ball paying currency instead of a badge.
Json SpecialBall(const std::string& kind, const std::string& color, const std::vector<std::string>& levelColors,
                 double x, double y, const Context& ctx, const std::string& at) {
    // Puts a template at the spot with one component's settings. A null component leaves out the
    // "components" key, so a black ball is the bare template.
    auto instance = [&](const char* templ, Json component) {
        Json ball{{"template", templ}, {"position", Vec(x, y)}};
        if (!component.is_null()) ball["components"] = Json::array({component});
        return ball;
    };
    if (kind == "EXPLOSIVE")
        return instance("Prefabs/ExplodableBall", Json{{"type", "ExplosiveBallController"}, {"color", color}});
    if (kind == "CLOCK") return instance("Prefabs/ClockBall", Json{{"type", "ClockBallController"}, {"color", color}});
    if (kind == "MULTICOLOR") {
        // It bursts into one ball of each of the level's colors only: a ball
        // of a color no horn may take could never be cleared.
        Json burst{{"type", "MulticolorBallController"}};
        for (const char* c : {"BLUE", "RED", "PINK", "YELLOW", "GREEN"}) {
            // Builds the setting's name from the color: "YELLOW" becomes "yellow" and then
            // "yellowNum". All five are written, as 1 or 0, so unused colors are ruled out
            // explicitly.
            std::string field(c);
            std::transform(field.begin() + 1, field.end(), field.begin() + 1, ::tolower);
            field[0] = static_cast<char>(::tolower(field[0]));
            const bool used = std::find(levelColors.begin(), levelColors.end(), c) != levelColors.end();
            burst[field + "Num"] = used ? 1 : 0;
        }
        return instance("Prefabs/MulticolorBall", burst);
    }
    if (kind == "BLACK") return instance("Prefabs/BlackBall", Json());
    if (kind == "ROUGH")
        return instance("Prefabs/RoughBall",
                        Json{{"type", "RoughBallController"}, {"color", color}, {"multiplier", 2}});
    // These stay normal balls of their color, and only the gift differs. The kind's own name is
    // written as the currency, so another currency must be spelled here as the game spells it.
    if (kind == "GOLD" || kind == "DIAMOND")
        return instance("Prefabs/Ball", Json{{"type", "BallController"},
                                             {"color", color},
                                             {"gift", Json{{"type", "CURRENCY"}, {"currency", kind}}}});
    if (kind == "TIME")
        return instance("Prefabs/Ball", Json{{"type", "BallController"},
                                             {"color", color},
                                             {"gift", Json{{"type", "POWER"}, {"power", "MORE_TIME"}}}});
    // A plain ball stands in so that the build can go on and find further mistakes. The reported
    // error already keeps GenerateAll from returning this level.
    ctx.Fail(at, "unknown special ball \"" + kind + "\"");
    return ScoreBall(color, x, y);
}

struct BedSpot {
    // Row and column are there for the color patterns, not for placing the ball. The column counts
    // places in the full row, including those skipped for a gap.
    double x, y;
    int row, column;
};

std::vector<BedSpot> BedSpots(const Json& bed, const Field& field, const Context& ctx) {
    // The order in which spots are added is part of the result: "alternate" colors by index, and
    // specials and mixed colors are dealt by it. Adding the same places in another order would
    // change existing levels.
    std::vector<BedSpot> spots;
    const std::string kind = GetText(bed, "kind", "rows");
    const int rows = GetInt(bed, "rows", 3);
    const double halfWidth = Get(bed, "halfWidth", 3.05);
    auto free = [&field](double x) {
        // The bounds themselves are free: a ball centred exactly on the edge of a gap just touches
        // what stands in it.
        return std::none_of(field.floorGaps.begin(), field.floorGaps.end(),
                            [x](const auto& g) { return x > g.first && x < g.second; });
    };
    auto row = [&](int r, double x0, double x1) {
        const double y = kBedY + r * kRowStep;
        const double offset = (r % 2) ? 0.2 : 0.0;
        int column = 0;
        // Walks the whole row from the left wall instead of starting at x0, so both halves of a
        // split row share one grid and the column still counts skipped places. An even row has 16
        // places, from -3.05 to 2.95; an odd row is shifted by 0.2 and has 15. The 1e-9 absorbs
        // the error that builds up from adding 0.4 repeatedly.
        for (double x = -3.05 + offset; x <= 3.05 + 1e-9; x += kBallStep, ++column) {
            if (x < x0 - 1e-9 || x > x1 + 1e-9 || !free(x)) continue;
            spots.push_back({x, y, r, column});
        }
    };
    if (kind == "rows") {
        for (int r = 0; r < rows; ++r) row(r, -halfWidth, halfWidth);
    } else if (kind == "pyramid") {
        // Each row loses 0.4 on both sides: with the default half width, row 0 spans -3.05 to 3.05
        // and row 3 spans -1.85 to 1.85. Once the left bound passes the right one, a row simply
        // adds nothing.
        for (int r = 0; r < rows; ++r) row(r, -halfWidth + r * 0.4, halfWidth - r * 0.4);
    } else if (kind == "twin") {
        // The gap is measured from the centre, so 0.9 leaves a free strip 1.8 wide between the two
        // heaps.
        const double gap = Get(bed, "gap", 0.9);
        for (int r = 0; r < rows; ++r) {
            row(r, -halfWidth, -gap);
            row(r, gap, halfWidth);
        }
    } else if (kind == "valley") {
        // Deep at the walls, shallow in the middle.
        for (int r = 0; r < rows; ++r) {
            // The free middle widens by 0.6 on each side per row: 0.4, then 1.0, then 1.6.
            const double inner = 0.4 + r * 0.6;
            row(r, -halfWidth, -inner);
            row(r, inner, halfWidth);
            // The lowest row is closed in the middle so that the floor is covered. The 0.01 keeps
            // this stretch clear of the two beside it, so a place exactly on the border is not
            // filled twice.
            if (r == 0) row(r, -inner + 0.01, inner - 0.01);
        }
    } else if (kind != "none") {
        ctx.Fail("bed.kind", "unknown bed kind \"" + kind + "\"");
    }
    // Works with each bed kind, including "none", which then leaves balls on the ledges alone.
    if (GetBool(bed, "ledges", false)) {
        // Ledge rows count from 100 to stay apart from the bed's rows. ColorAt takes the row
        // modulo 100 for "layers", so the first ledge gets the color of the lowest bed row, the
        // second that of the next.
        int r = 100;
        for (const Ledge& l : field.ledges) {
            int column = 0;
            for (double x = l.x0; x <= l.x1 + 1e-9; x += kBallStep) spots.push_back({x, l.y, r, column++});
            ++r;
        }
    }
    return spots;
}

std::string ColorAt(const std::string& pattern, int blockWidth, const std::vector<std::string>& colors, const BedSpot& s,
                    int index, Dice& dice) {
    // The list must not be empty, as nearly every pattern takes a remainder by n; AddBed returns
    // early in that case.
    const int n = static_cast<int>(colors.size());
    // Counts from x = -3.25, just left of the first ball. With a width of 2 a block covers 0.8:
    // balls at -3.05 and -2.65 fall in block 0, the one at -2.25 in block 1.
    if (pattern == "blocks") {
        // Columns `blockWidth` balls wide, one color each, cycling.
        const int column = static_cast<int>(std::floor((s.x + 3.25) / (kBallStep * blockWidth)));
        return colors[column % n];
    }
    if (pattern == "stripes") {
        // Splits the 6.5 units between -3.25 and 3.25 into one band per color. With three colors,
        // a ball at -0.25 gives 3.0 / 6.5 * 3 = 1.38 and takes the second. The clamp covers ledge
        // balls lying outside that range.
        const int band = static_cast<int>(std::floor((s.x + 3.25) / 6.5 * n));
        return colors[std::clamp(band, 0, n - 1)];
    }
    if (pattern == "layers") return colors[(s.row % 100) % n];
    // Halving the column makes pairs, and adding the row moves each row on by one color. With two
    // colors, row 0 starts with two of the first and row 1 with two of the second.
    if (pattern == "checker") return colors[(s.column / 2 + s.row) % n];
    // The index runs on from row to row, so where a row begins depends on how many balls came
    // before it: after 16 balls in three colors the next row starts with the second color.
    if (pattern == "alternate") return colors[index % n];
    // Uses the first two colors and ignores further ones. The remainder lets a list with a single
    // color work too.
    if (pattern == "halves") return colors[(s.x < 0 ? 0 : 1) % n];
    // The one pattern that draws from the dice. An unknown pattern also ends up here, after AddBed
    // has reported it.
    return colors[dice.Below(n)];  // "mixed"
}

void AddBed(const Json& desc, Field& field, std::vector<std::string>& bedColors, const Context& ctx, Dice& dice) {
    // A level without a bed is allowed. bedColors is filled with one entry per ball, repeats
    // included; AddTutorial later needs it to know which colors a new special ball may use.
    auto it = desc.find("bed");
    if (it == desc.end()) return;
    const Json& bed = *it;
    CheckKeys(bed, {"kind", "rows", "halfWidth", "gap", "colors", "pattern", "blockWidth", "specials", "ledges"}, "bed",
              ctx);
    std::vector<std::string> colors = ColorList(bed, "colors", ctx, "bed");
    if (colors.empty()) {
        ctx.Fail("bed.colors", "a bed needs at least one color");
        return;
    }
    const std::string pattern = GetText(bed, "pattern", "mixed");
    static const std::set<std::string> kPatterns = {"mixed",     "stripes", "layers", "checker",
                                                    "alternate", "halves",  "blocks"};
    // ColorAt divides by the block width, so it is kept at 1 or more.
    const int blockWidth = std::max(1, GetInt(bed, "blockWidth", 2));
    if (!kPatterns.count(pattern)) ctx.Fail("bed.pattern", "unknown pattern \"" + pattern + "\"");
    std::vector<BedSpot> spots = BedSpots(bed, field, ctx);

    // Which spots turn special: drawn without repeats, in the order the
    // kinds are listed.
    std::vector<std::string> kinds(spots.size());
    if (auto sp = bed.find("specials"); sp != bed.end()) {
        // A full shuffle of the spot numbers: taking them from the front afterwards can never pick
        // a spot twice. It draws before the colors do, so adding "specials" to a bed changes a
        // mixed bed's colors under the same seed, while changing just the counts does not.
        std::vector<std::size_t> order(spots.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[dice.Below(static_cast<int>(i))]);
        std::size_t next = 0;
        for (const auto& [kind, count] : sp->items()) {
            for (int k = 0; k < count.get<int>(); ++k) {
                if (next >= order.size()) {
                    // The break leaves the inner loop alone, so each further kind that still wants
                    // a ball reports the shortage as well.
                    ctx.Fail("bed.specials", "more special balls than bed places");
                    break;
                }
                kinds[order[next++]] = kind;
            }
        }
    }
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const std::string color = ColorAt(pattern, blockWidth, colors, spots[i], static_cast<int>(i), dice);
        // The color is recorded for special balls too, even for kinds such as BLACK that do not
        // use it.
        bedColors.push_back(color);
        if (kinds[i].empty()) field.children.push_back(ScoreBall(color, spots[i].x, spots[i].y));
        else
            field.children.push_back(
                SpecialBall(kinds[i], color, colors, spots[i].x, spots[i].y, ctx, "bed.specials"));
        field.bedTop = std::max(field.bedTop, spots[i].y);
    }
}

// --- emitters -------------------------------------------------------------------

Json Emitter(const Json& e, const Context& ctx, const std::string& at) {
    CheckKeys(e, {"x", "y", "every", "amount", "initial", "repeat", "mix", "force", "increment", "maxBalls", "start"},
              at, ctx);
    Json spawner{{"type", "BallSpawnerController"}};
    spawner["scheduleFrecuency"] = Num(Get(e, "every", 18));
    spawner["scheduleAmount"] = GetInt(e, "amount", 4);
    // These three are written just when the description gives them; otherwise the key is absent
    // and the spawner's own value stands. The fallbacks passed here matter only when the value has
    // the wrong type.
    if (e.contains("increment")) spawner["spawnFrecuencyIncrement"] = Num(Get(e, "increment", 0));
    if (e.contains("start")) spawner["startFrecuency"] = Num(Get(e, "start", 0.06));
    if (e.contains("maxBalls")) spawner["maxBalls"] = GetInt(e, "maxBalls", 1000000);
    // A missing "force" or "mix" becomes an empty object, which passes the key check and lets each
    // setting take its default.
    const Json force = e.value("force", Json::object());
    CheckKeys(force, {"left", "right", "top", "bottom"}, at + ".force", ctx);
    spawner["emissionForceLeft"] = GetInt(force, "left", 10);
    spawner["emissionForceRight"] = GetInt(force, "right", 10);
    spawner["emissionForceTop"] = GetInt(force, "top", 10);
    spawner["emissionForceBottom"] = GetInt(force, "bottom", 20);
    const Json mix = e.value("mix", Json::object());
    CheckKeys(mix, {"YELLOW", "RED", "PINK", "BLUE", "GREEN", "CLOCK", "EXPLOSIVE", "MULTICOLOR", "GOLD", "DIAMOND"},
              at + ".mix", ctx);
    // The deposit starts with no balls and repeats unless told otherwise. With no "mix" all five
    // colors are written as 0.
    Json deposit{{"initialHowMany", GetInt(e, "initial", 0)}, {"repeat", GetBool(e, "repeat", true)}};
    // Every color is written: a deposit holds one of each color by default.
    deposit["yellowNum"] = GetInt(mix, "YELLOW", 0);
    deposit["redNum"] = GetInt(mix, "RED", 0);
    deposit["pinkNum"] = GetInt(mix, "PINK", 0);
    deposit["blueNum"] = GetInt(mix, "BLUE", 0);
    deposit["greenNum"] = GetInt(mix, "GREEN", 0);
    // Unlike the colors, these are written only when the mix names them. A new kind of ball needs
    // an entry here and in the key list above; in the key list alone it would be accepted and then
    // ignored.
    const std::pair<const char*, const char*> extras[] = {{"CLOCK", "clockNum"},
                                                          {"EXPLOSIVE", "explosiveNum"},
                                                          {"MULTICOLOR", "multicolorNum"},
                                                          {"GOLD", "goldNum"},
                                                          {"DIAMOND", "diamondNum"}};
    for (const auto& [key, field] : extras)
        if (mix.contains(key)) deposit[field] = GetInt(mix, key, 0);
    spawner["deposit"] = deposit;
    return Json{{"name", "Emitter"},
                {"position", Vec(Get(e, "x", 0), Get(e, "y", kEmitterY))},
                {"components", Json::array({spawner})}};
}

// --- moving structures ----------------------------------------------------------

Json Mill(const Json& s, const Theme& t) {
    // The mill itself carries the body and the rotation, and the arms are children with just a
    // collider and a line, so they turn as one piece.
    const int arms = GetInt(s, "arms", 2);
    const double len = Get(s, "length", 2.6);
    Json mill{{"name", "Mill"}, {"tag", "BouncyBar"}, {"layer", "DynamicScenary"},
              {"position", Vec(Get(s, "x", 0), Get(s, "y", 1.6))}};
    Json pace{{"type", "RotationPace"}, {"animationType", GetText(s, "motion", "CONTINUOUS")},
              {"pace", Num(Get(s, "pace", -45))}};
    if (s.contains("time")) pace["time"] = Num(Get(s, "time", 1));
    mill["components"] = Json::array({Json{{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}}, pace});
    Json children = Json::array();
    for (int i = 0; i < arms; ++i) {
        Json arm{{"name", std::string("Arm") + static_cast<char>('A' + i)},
                 {"tag", "BouncyBar"},
                 {"layer", "DynamicScenary"},
                 {"rotation", Num(180.0 * i / arms)}};
        arm["components"] = Json::array({BoxCollider(len, 0.16),
                                         Line(-len / 2, 0, len / 2, 0, 0.16, t.structureTop, t.structureBottom, 1)});
        children.push_back(arm);
    }
    children.push_back(Json{{"name", "Hub"}, {"components", Json::array({Line(-0.12, 0, 0.12, 0, 0.24, t.hub, t.hub, 2)})}});
    mill["children"] = children;
    return mill;
}

// The points of a chain's closed track around its centre, and where along it
// the first balls sit (their path follower packs them from there).
std::vector<std::pair<double, double>> TrackPoints(const std::string& shape, double rx, double ry) {
    std::vector<std::pair<double, double>> points;
    // Twelve points of a lying eight. Points 0 and 6 both fall on the centre, where the track
    // crosses itself.
    if (shape == "figure8") {
        for (int i = 0; i < 12; ++i) {
            const double a = 2 * kPi * i / 12;
            points.push_back({rx * std::sin(a), ry * std::sin(2 * a)});
        }
    } else if (shape == "box") {
        // Corners from the upper right, going round by way of the upper left; the closed path
        // joins the last to the first. Snake lays its first balls along that closing side.
        points = {{rx, ry}, {-rx, ry}, {-rx, -ry}, {rx, -ry}};
    } else {  // ellipse
        for (int i = 0; i < 8; ++i) {
            const double a = 2 * kPi * i / 8;
            points.push_back({rx * std::cos(a), ry * std::sin(a)});
        }
    }
    return points;
}

Json Snake(const Json& s, const Theme& t, int index, const Context& ctx, const std::string& at) {
    const std::string shape = GetText(s, "shape", "ellipse");
    if (shape != "ellipse" && shape != "figure8" && shape != "box") ctx.Fail(at, "unknown track shape \"" + shape + "\"");
    const double rx = Get(s, "rx", 2.6), ry = Get(s, "ry", 0.9);
    const int count = GetInt(s, "balls", 11);
    std::vector<std::string> colors = ColorList(s, "colors", ctx, at);
    if (colors.empty()) colors = {"PINK"};
    // The index is the place in the structures list, so two snakes get different names and so do
    // their balls. The snake at place 0 is plain "Snake", the one at place 2 is "Snake2".
    const std::string name = "Snake" + (index ? std::to_string(index) : std::string());

    Json path{{"points", Json::array()}, {"curve", shape == "box" ? "POLYLINE" : "SPLINE"}, {"closed", true}};
    for (const auto& [x, y] : TrackPoints(shape, rx, ry)) path["points"].push_back(Vec(x, y));
    Json names = Json::array();
    Json children = Json::array();
    // Kept at 1 or more because the color choice below divides by it.
    const int run = std::max(1, GetInt(s, "run", 3));  // balls of one color in a row
    for (int i = 0; i < count; ++i) {
        // Spread along the track's start: the follower moves them into place.
        const double a = -0.16 * (i + 1);
        // Follows the same formulas as TrackPoints with a small negative angle, so the balls start
        // on the track just behind its first point. On the default ellipse ball 0 lies at about
        // (2.57, -0.14). A box has no angle; its balls go down the right side from the corner,
        // 0.16 apart. Change a shape in both places.
        const double x = shape == "ellipse" ? rx * std::cos(a) : (shape == "box" ? rx : rx * std::sin(a));
        const double y = shape == "ellipse" ? ry * std::sin(a) : (shape == "box" ? ry + a : ry * std::sin(2 * a));
        const std::string ballName = name + "_" + (i < 10 ? "0" : "") + std::to_string(i);
        // With a run of 3 and two colors, balls 0 to 2 take the first, 3 to 5 the second, and 6 to
        // 8 the first again.
        children.push_back(ScoreBall(colors[(i / run) % colors.size()], x, y, ballName));
        // The follower finds its balls by name, so this must be the very string given to the
        // child, in the order the chain is to have.
        names.push_back(ballName);
    }
    // The spacing of 0.42 is slightly more than a ball's diameter of 0.4, so neighbours in the
    // chain do not overlap.
    Json follower{{"type", "MultiplePathFollower"},
                  {"path", path},
                  {"velocity", Num(Get(s, "velocity", -0.5))},
                  {"relocationSpeed", 2},
                  {"spaceBetweenObjects", 0.42},
                  {"endOfPath", "LOOP"},
                  {"initialAttachments", names}};
    Json track{{"type", "LineRenderer"},  {"startWidth", 0.3},  {"endWidth", 0.3},
               {"startColor", t.track},   {"endColor", t.track}, {"sortingOrder", 0}};
    return Json{{"name", name},
                {"position", Vec(Get(s, "x", 0), Get(s, "y", 2.3))},
                {"components", Json::array({follower, track})},
                {"children", children}};
}

Json Slider(const Json& s, const Theme& t, int index) {
    const double len = Get(s, "length", 1.6);
    Json bar{{"name", "Slider" + std::to_string(index)}, {"tag", "BouncyBar"}, {"layer", "DynamicScenary"},
             {"position", Vec(Get(s, "x", -1.5), Get(s, "y", 0.5))}};
    if (s.contains("rotation")) bar["rotation"] = Num(Get(s, "rotation", 0));
    // A kinematic body is moved by its pace and not pushed by the balls that hit it. Here body,
    // pace and collider sit on one object, as nothing else has to move with the bar.
    bar["components"] = Json::array({Json{{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}},
                                     Json{{"type", "TranslationPace"},
                                          {"animationType", "PINGPONG"},
                                          {"loopDuration", Num(Get(s, "period", 3))},
                                          {"translateX", Num(Get(s, "dx", 3))},
                                          {"translateY", Num(Get(s, "dy", 0))}},
                                     BoxCollider(len, 0.18),
                                     Line(-len / 2, 0, len / 2, 0, 0.18, t.structureTop, t.structureBottom, 1)});
    return bar;
}

Json Swing(const Json& s, const Theme& t, int index) {
    const double len = Get(s, "length", 2.0);
    Json bar{{"name", "Swing" + std::to_string(index)}, {"tag", "BouncyBar"}, {"layer", "DynamicScenary"},
             {"position", Vec(Get(s, "x", 0), Get(s, "y", 0.5))}};
    // The description's "angle" goes into the pace setting and its "period" into the time setting,
    // so the keys differ from a mill's although the component is the same.
    bar["components"] = Json::array({Json{{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}},
                                     Json{{"type", "RotationPace"},
                                          {"animationType", "PING_PONG_CENTER"},
                                          {"pace", Num(Get(s, "angle", 35))},
                                          {"time", Num(Get(s, "period", 2.5))}},
                                     BoxCollider(len, 0.18),
                                     Line(-len / 2, 0, len / 2, 0, 0.18, t.structureTop, t.structureBottom, 1)});
    return bar;
}

void AddStructures(const Json& desc, const Theme& t, Field& field, const Context& ctx) {
    auto it = desc.find("structures");
    if (it == desc.end()) return;
    // Counts every entry, including unknown kinds, so the numbers in object names and error texts
    // match the places in the description's list. Inserting an entry renames the snakes, sliders,
    // swings and overflow lines after it.
    int index = 0;
    for (const Json& s : *it) {
        const std::string at = "structures[" + std::to_string(index) + "]";
        const std::string kind = GetText(s, "kind", "");
        CheckKeys(s, {"kind", "x", "y", "arms", "length", "pace", "motion", "time", "shape", "rx", "ry", "balls",
                      "colors", "velocity", "run", "count", "spacing", "period", "dx", "dy", "rotation", "angle",
                      "w", "h"},
                  at, ctx);
        // Used by the kinds built right here. Mills, snakes, sliders and swings read their
        // position again, because their defaults differ from 0.
        const double x = Get(s, "x", 0), y = Get(s, "y", 0);
        if (kind == "mill") field.children.push_back(Mill(s, t));
        else if (kind == "snake") field.children.push_back(Snake(s, t, index, ctx, at));
        else if (kind == "slider") field.children.push_back(Slider(s, t, index));
        else if (kind == "swing") field.children.push_back(Swing(s, t, index));
        else if (kind == "core") field.children.push_back(Json{{"template", "Prefabs/Core"}, {"position", Vec(x, y)}});
        else if (kind == "breakable" || kind == "explodable") {
            const int count = GetInt(s, "count", 3);
            const double spacing = Get(s, "spacing", 2.0);
            for (int i = 0; i < count; ++i) {
                Json bar{{"template", kind == "breakable" ? "Prefabs/BreakableBar" : "Prefabs/ExplodableBar"},
                         {"position", Vec(x + (i - (count - 1) / 2.0) * spacing, y)}};
                if (s.contains("rotation")) bar["rotation"] = Num(Get(s, "rotation", 0));
                field.children.push_back(bar);
            }
        } else if (kind == "overflow") {
            // The line the pile must not reach; a trigger, so balls falling
            // from the emitters must not cross it on their way down.
            field.children.push_back(
                Json{{"name", "Overflow" + std::to_string(index)},
                     {"layer", "Trigger"},
                     {"position", Vec(x, y)},
                     {"components", Json::array({Json{{"type", "BoxCollider2D"}, {"isTrigger", true},
                                                      {"size", Vec(Get(s, "w", 1.4), Get(s, "h", 0.4))}},
                                                 Line(-Get(s, "w", 1.4) / 2, 0, Get(s, "w", 1.4) / 2, 0, 0.05,
                                                      "#FF5A5A80", "#FF5A5A80", 0),
                                                 Json{{"type", "OverflowController"}}})}});
        } else {
            ctx.Fail(at, "unknown structure kind \"" + kind + "\"");
        }
        ++index;
    }
}

// --- a tutorial script ---------------------------------------------------------

// The object of the field nearest to `at` among those `accept` takes.
Json* Nearest(Field& field, double x, double y, const std::function<bool(const Json&)>& accept) {
    // Returns a pointer into the field's child list, or null when nothing is accepted. It must be
    // used before a child is added or removed. Only direct children are looked at, so the balls of
    // a snake are not found.
    Json* best = nullptr;
    double bestDistance = 0;
    for (Json& child : field.children) {
        if (!accept(child) || !child.contains("position")) continue;
        const double dx = child["position"][0].get<double>() - x, dy = child["position"][1].get<double>() - y;
        const double distance = dx * dx + dy * dy;
        // Squared distances are enough to compare. On a tie the earlier child stays, which keeps
        // the choice the same from run to run.
        if (!best || distance < bestDistance) {
            best = &child;
            bestDistance = distance;
        }
    }
    return best;
}

bool IsBall(const Json& child) {
    const std::string templ = child.value("template", "");
    // Tests the end of the template's name: "Prefabs/Ball" and "Prefabs/ExplodableBall" pass,
    // while "Prefabs/BreakableBar" does not. A new ball prefab must end in "Ball" to be found by a
    // tutorial.
    return templ.size() > 4 && templ.compare(templ.size() - 4, 4, "Ball") == 0;
}

std::string BallColorOf(const Json& ball) {
    // Takes the first component with a color. Black and multicolor balls have none, so turning one
    // into a tutorial bomb gives a blue bomb.
    for (const Json& c : ball.value("components", Json::array()))
        if (c.contains("color")) return c["color"].get<std::string>();
    return "BLUE";
}

// The script named in "tutorial" and the objects it points at: each of
// `ball1`, `ball2`, `bomb1`, `bomb2`, `barrier` is a position, and names the
// field's ball (a bomb ball: the ball turned explosive) or bar nearest to it,
// so the script's holes and hands fall on the objects the layout really has.
void AddTutorial(const Json& desc, Field& field, Json& components, const std::vector<std::string>& levelColors,
                 const Context& ctx) {
    auto it = desc.find("tutorial");
    if (it == desc.end()) return;
    const Json& t = *it;
    CheckKeys(t, {"script", "ball1", "ball2", "bomb1", "bomb2", "barrier"}, "tutorial", ctx);
    const std::string script = GetText(t, "script", "");
    // Searching backwards from position 0 can only match at the start, so this is a test for the
    // prefix.
    if (script.rfind("Tutorial_", 0) != 0) ctx.Fail("tutorial.script", "expected a tutorial script's type");
    Json component{{"type", script}};
    struct Named {
        const char* setting;
        const char* name;
        bool bomb;
    };
    // The order counts: a ball that has been named is no longer accepted, so when "ball1" and
    // "ball2" give the same position the second takes the next nearest. A barrier may already have
    // a name, so bars can be shared with the layout.
    for (const Named& n : {Named{"ball1", "TutorialBall1", false}, Named{"ball2", "TutorialBall2", false},
                           Named{"bomb1", "TutorialBomb1", true}, Named{"bomb2", "TutorialBomb2", true},
                           Named{"barrier", "TutorialBarrier", false}}) {
        auto at = t.find(n.setting);
        if (at == t.end()) continue;
        const std::string where = std::string("tutorial.") + n.setting;
        if (!at->is_array() || at->size() != 2) {
            ctx.Fail(where, "expected [x, y]");
            continue;
        }
        const double x = (*at)[0].get<double>(), y = (*at)[1].get<double>();
        const bool isBarrier = std::string(n.setting) == "barrier";
        Json* found = Nearest(field, x, y, [&](const Json& child) {
            if (isBarrier)
                return !IsBall(child) && (child.value("tag", "") == "BouncyBar" ||
                                          child.value("template", "").find("Bar") != std::string::npos);
            // Balls with a name belong to an earlier setting and are left alone.
            return IsBall(child) && !child.contains("name");
        });
        if (!found) {
            ctx.Fail(where, isBarrier ? "the field has no bar" : "the field has no ball left to name");
            continue;
        }
        // The ball is replaced as a whole at its old position and with its old color. This has to
        // come before the naming, since the new ball has no name yet.
        if (n.bomb) {
            const Json position = (*found)["position"];
            *found = SpecialBall("EXPLOSIVE", BallColorOf(*found), levelColors, position[0].get<double>(),
                                 position[1].get<double>(), ctx, where);
        }
        // A bar of the layout keeps its own name.
        if (!found->contains("name")) {
            // The old object has no name at this point, so copying its keys over cannot overwrite
            // the new one.
            Json named{{"name", n.name}};
            named.update(*found);
            *found = named;
        }
        // The script gets the object's actual name, which for a layout bar is one such as
        // "ShelfLeft" and not "TutorialBarrier".
        component[n.setting] = (*found)["name"];
    }
    components.push_back(component);
}

// --- the Level component ------------------------------------------------------

Json HornConfig(const Json& h, const Context& ctx) {
    CheckKeys(h, {"rainbow", "bomb", "black", "multiple", "phantom", "hasNormalHorns", "slotAmount",
                  "consecutiveHornColors"},
              "horns", ctx);
    // Only settings present in the description are written, so an absent key stays distinct from
    // an explicit 0.
    Json config = Json::object();
    for (const char* type : {"rainbow", "bomb", "black", "multiple", "phantom"}) {
        auto it = h.find(type);
        if (it == h.end()) continue;
        if (!it->is_array() || it->size() != 2) {
            ctx.Fail(std::string("horns.") + type, "expected [min, max]");
            continue;
        }
        // One pair becomes two settings: "bomb": [0.1, 0.25] gives bombMinProb 0.1 and bombMaxProb
        // 0.25.
        config[std::string(type) + "MinProb"] = Num((*it)[0].get<double>());
        config[std::string(type) + "MaxProb"] = Num((*it)[1].get<double>());
    }
    if (h.contains("hasNormalHorns")) config["hasNormalHorns"] = GetBool(h, "hasNormalHorns", true);
    if (h.contains("slotAmount")) config["slotAmount"] = GetInt(h, "slotAmount", 0);
    if (h.contains("consecutiveHornColors")) config["consecutiveHornColors"] = GetInt(h, "consecutiveHornColors", 2);
    return config;
}

Json LevelComponent(const Json& desc, const LevelConfig& config, const Context& ctx) {
    // Id, level type, finish type, mode and whether there is a clock come from the catalog; the
    // description cannot override them and is checked against them instead.
    Json level{{"type", "Level"}, {"levelID", config.id()}, {"levelType", ToString(config.levelType())},
               {"finishType", ToString(config.finishType())}};
    if (config.mode() != BattleMode::STORY) level["mode"] = ToString(config.mode());
    // Catalog and description must agree on the clock. A timed level without "timeSeconds" and an
    // untimed one with it are both errors, so neither side can be changed alone.
    if (config.hasTime()) {
        level["hasTime"] = true;
        if (!desc.contains("timeSeconds")) ctx.Fail("timeSeconds", "a timed level needs its count-down");
        level["timeSeconds"] = GetInt(desc, "timeSeconds", 0);
    } else if (desc.contains("timeSeconds")) {
        ctx.Fail("timeSeconds", "the catalog lists this level without a count-down");
    }
    level["maxHorns"] = GetInt(desc, "maxHorns", 15);
    level["turboAllowed"] = GetBool(desc, "turbo", true);
    level["nearBallsPercent"] = Num(Get(desc, "near", 0.5));
    const Json reward = desc.value("reward", Json::object());
    CheckKeys(reward, {"gold", "diamonds"}, "reward", ctx);
    level["rewardPouch"] = Json{{"gold", GetInt(reward, "gold", 0)}, {"diamonds", GetInt(reward, "diamonds", 0)}};
    if (auto it = desc.find("initialHorns"); it != desc.end()) {
        Json pinned = Json::array();
        for (const Json& h : *it) {
            CheckKeys(h, {"index", "type", "color"}, "initialHorns", ctx);
            pinned.push_back(Json{{"index", GetInt(h, "index", 0)},
                                  {"horn", Json{{"type", GetText(h, "type", "NORMAL")},
                                                {"color", GetText(h, "color", "BLUE")}}}});
        }
        level["initialHorns"] = pinned;
    }
    std::vector<std::string> excluded = ColorList(desc, "exclude", ctx, "");
    if (!excluded.empty()) level["excludedColors"] = excluded;
    if (auto it = desc.find("horns"); it != desc.end()) level["levelHornConfig"] = HornConfig(*it, ctx);
    if (auto it = desc.find("recommend"); it != desc.end()) level["recommendedConsumables"] = *it;
    if (desc.contains("canContinue")) level["canContinue"] = GetBool(desc, "canContinue", true);
    const Json goals = desc.value("goals", Json::object());
    CheckKeys(goals, {"YELLOW", "RED", "PINK", "BLUE", "GREEN", "CORE"}, "goals", ctx);
    // Goal counters belong to story levels finished by score. Elsewhere a non-empty "goals" is an
    // error, though the five badge counts are still written, as 0 where nothing is named.
    const bool counted = config.finishType() == BattleFinishType::SCORE && config.mode() == BattleMode::STORY;
    if (!counted && !goals.empty()) ctx.Fail("goals", "this level is not won by goal counters");
    level["yellowBadges"] = GetInt(goals, "YELLOW", 0);
    level["redBadges"] = GetInt(goals, "RED", 0);
    level["pinkBadges"] = GetInt(goals, "PINK", 0);
    level["blueBadges"] = GetInt(goals, "BLUE", 0);
    level["greenBadges"] = GetInt(goals, "GREEN", 0);
    if (goals.contains("CORE")) level["coreHits"] = GetInt(goals, "CORE", 0);
    return level;
}

}  // namespace

// Builds the whole scene object for one description. An id the catalog does not know gives a null
// value; after other errors it still returns a scene, so the caller must check whether the error
// list has grown before using it.
Json BuildLevel(const Json& desc, const Json& worlds, const std::string& where, std::vector<std::string>& errors) {
    Context ctx{where, errors};
    CheckKeys(desc,
              {"id", "world", "note", "layout", "bed", "emitters", "structures", "goals", "maxHorns", "near", "exclude",
               "horns", "initialHorns", "grant", "infinite", "recommend", "turbo", "reward", "timeSeconds",
               "canContinue", "seed", "tutorial"},
              "", ctx);
    const int id = GetInt(desc, "id", 0);
    const LevelConfig* config = Levels::levelA().Find(id);
    if (!config) {
        ctx.Fail("id", "the catalog has no level " + std::to_string(id));
        return Json();
    }
    // A world named in the description takes precedence over the one found from the level ranges.
    const std::string world = GetText(desc, "world", WorldOf(id, worlds));
    const Theme theme = ThemeFor(world, worlds, ctx);
    // Without a "seed" the level's id decides, so rebuilding gives the same balls. Setting a seed
    // deals the specials and mixed colors anew and touches nothing else, since the bed alone draws
    // from these dice.
    Dice dice(static_cast<std::uint64_t>(GetInt(desc, "seed", id + 1000)));

    Json components = Json::array({LevelComponent(desc, *config, ctx)});
    components.push_back(Json{{"type", "LevelTheme"},
                              {"world", theme.world},
                              {"backdropTop", theme.backdropTop},
                              {"backdropBottom", theme.backdropBottom},
                              {"sky", theme.sky}});
    // "grant" is a list and adds one component per entry, while "infinite" is a single value. Both
    // are passed on as written, without a check of the names.
    if (auto it = desc.find("grant"); it != desc.end())
        for (const Json& h : *it)
            components.push_back(Json{{"type", "HabilityObtainer"}, {"habilityType", h}, {"when", "START"}});
    if (auto it = desc.find("infinite"); it != desc.end())
        components.push_back(Json{{"type", "InfiniteConsumableGrant"}, {"consumable", *it}});

    Field field;
    // The side walls reach from -4.6 to 5.0, past the inner faces of floor and ceiling at -4.25
    // and 4.75, so the corners are closed. Their inner faces lie at 3.3 from the middle, which
    // leaves a ball of radius 0.2 at 3.05 just clear of them.
    field.children.push_back(Wall(theme, "WallLeft", true, -kWallX, 0.2, 9.6));
    field.children.push_back(Wall(theme, "WallRight", true, kWallX, 0.2, 9.6));
    field.children.push_back(Wall(theme, "Ceiling", false, 0, kCeilingY, 7.2));
    field.children.push_back(Wall(theme, "Floor", false, 0, kFloorY, 7.2));
    if (auto it = desc.find("layout"); it != desc.end()) {
        // A single piece is wrapped into a list, so "layout" may be written either way.
        const Json pieces = it->is_array() ? *it : Json::array({*it});
        int i = 0;
        for (const Json& piece : pieces) AddLayout(piece, theme, field, ctx, "layout[" + std::to_string(i++) + "]");
    }
    // Structures and emitters leave no ledges or gaps behind, so the bed does not make room for
    // them; the description has to place them clear of it.
    AddStructures(desc, theme, field, ctx);
    if (auto it = desc.find("emitters"); it != desc.end()) {
        int i = 0;
        for (const Json& e : *it) field.children.push_back(Emitter(e, ctx, "emitters[" + std::to_string(i++) + "]"));
    }
    std::vector<std::string> bedColors;
    AddBed(desc, field, bedColors, ctx, dice);
    // Must come last: it picks from the balls and bars the steps above have added, and adds its
    // script to the components list just before that is used.
    AddTutorial(desc, field, components, bedColors, ctx);

    return Json{{"name", config->GetName()}, {"components", components}, {"children", field.children}};
}

// WriteAll compares this text byte for byte in check mode, so a change to the indent or the final
// newline makes all generated files count as stale.
std::string Render(const Json& level) { return level.dump(2) + "\n"; }

std::vector<GeneratedLevel> GenerateAll(const std::filesystem::path& descriptionDir, const std::filesystem::path& worldsFile,
                                        std::vector<std::string>& errors) {
    std::vector<GeneratedLevel> out;
    // Without the worlds file no level can be themed, so a failure here ends the run with an empty
    // list, unlike a broken description further down.
    Json worlds;
    {
        std::ifstream in(worldsFile);
        if (!in) {
            errors.push_back(worldsFile.string() + ": cannot be read");
            return out;
        }
        try {
            worlds = Json::parse(in);
        } catch (const std::exception& e) {
            errors.push_back(worldsFile.string() + ": " + e.what());
            return out;
        }
    }
    std::vector<std::filesystem::path> files;
    // With an error code, a folder that cannot be opened is reported below and gives no files,
    // where the plain constructor would throw.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(descriptionDir, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) errors.push_back(descriptionDir.string() + ": " + ec.message());
    // The order in which a folder is listed is not defined. Sorting makes levels and error
    // messages come out in the same order each time.
    std::sort(files.begin(), files.end());
    std::set<std::string> names;
    for (const auto& file : files) {
        std::ifstream in(file);
        Json desc;
        try {
            desc = Json::parse(in);
        } catch (const std::exception& e) {
            // A description that does not parse costs only its own level; the loop goes on to the
            // next file.
            errors.push_back(file.filename().string() + ": " + e.what());
            continue;
        }
        const std::size_t before = errors.size();
        Json level = BuildLevel(desc, worlds, file.filename().string(), errors);
        // Comparing the count tells whether this description added errors, whatever earlier files
        // left in the list.
        if (errors.size() != before) continue;
        const std::string name = level["name"].get<std::string>();
        // The output is named after the catalog's level, not after the description's file. A
        // mismatch here and a duplicate below are reported, but the level still goes into the
        // list, so the caller has to look at the errors as well as at the result.
        if (file.stem().string() != name)
            errors.push_back(file.filename().string() + ": describes " + name + "; the file must be named " + name +
                             ".json");
        if (!names.insert(name).second) errors.push_back(file.filename().string() + ": " + name + " described twice");
        out.push_back({name + ".json", Render(level)});
    }
    return out;
}

// Returns how many levels were handled, not how many succeeded. The stale list holds the files
// that are missing or different when checking, and those whose write failed when writing. The
// output folder must already exist, because opening a file does not create it.
int WriteAll(const std::vector<GeneratedLevel>& levels, const std::filesystem::path& outDir, bool check,
             std::vector<std::string>& stale) {
    int count = 0;
    for (const GeneratedLevel& level : levels) {
        const std::filesystem::path path = outDir / level.file;
        if (check) {
            // Both directions use binary mode so that line ends are not translated, and the
            // comparison gives the same answer on every platform. A file that cannot be opened
            // leaves the stream failed and counts as stale.
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            if (!in || text.str() != level.text) stale.push_back(level.file);
        } else {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << level.text;
            if (!out) stale.push_back(level.file);
        }
        ++count;
    }
    return count;
}

}  // namespace morvessa::levelgen
