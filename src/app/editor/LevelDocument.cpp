/*
 * Holds a level template as a JSON tree and edits it in place, so members the editor knows nothing
 * of survive a load and save. Objects are addressed by their index in "children", which is good
 * only until objects are added, removed or restored by Undo or Redo. An edit first copies the
 * whole tree to the undo list; Undo and Redo exchange whole trees. Save writes a candidate file,
 * runs the level checker on it, and only then replaces the target.
 */
#include "app/editor/LevelDocument.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/data/Templates.h"

namespace morvessa::editor {

namespace {

constexpr std::size_t kMaxUndo = 256;

// Edits by mouse produce values like 0.30000000000000004; a tenth of a
// millimetre is finer than anything a level needs and keeps files readable.
double Tidy(double v) { return std::nearbyint(v * 10000.0) / 10000.0; }

bool HasComponent(const DocJson& object, const char* type) {
    auto it = object.find("components");
    if (it == object.end() || !it->is_array()) return false;
    for (const auto& c : *it)
        if (c.is_object() && c.value("type", std::string()) == type) return true;
    return false;
}

// The first match wins, so the order decides for objects with several components: a ball that also
// has a Rigidbody2D is a BALL, and a BoxCollider2D makes a WALL only when no Rigidbody2D is
// present.
ObjectKind KindOf(const DocJson& object) {
    for (const char* ball : {"BallController", "ExplosiveBallController", "ClockBallController",
                             "MulticolorBallController", "RoughBallController"})
        if (HasComponent(object, ball)) return ObjectKind::BALL;
    if (HasComponent(object, "BallSpawnerController")) return ObjectKind::EMITTER;
    if (HasComponent(object, "MultiplePathFollower")) return ObjectKind::PATH;
    if (HasComponent(object, "Rigidbody2D")) return ObjectKind::STRUCTURE;
    if (HasComponent(object, "BoxCollider2D")) return ObjectKind::WALL;
    return ObjectKind::OTHER;
}

DocJson PlainWall() {
    return DocJson::parse(R"({
  "name": "Wall", "tag": "BouncyWall", "layer": "Scenary", "position": [0, 0],
  "components": [
    {"type": "BoxCollider2D", "size": [0.3, 2.0], "friction": 0.2, "bounciness": 0.1},
    {"type": "LineRenderer", "useWorldSpace": false, "points": [[0, -1.0], [0, 1.0]],
     "startWidth": 0.3, "endWidth": 0.3, "startColor": "#5B6FB8", "endColor": "#3C4A86", "sortingOrder": 1}
  ]
})");
}

// Walks nested arrays, so a size and a list of points scale alike: [0.3, 2.0] by 1.5 becomes
// [0.45, 3.0]. Strings, booleans and objects are left as they are.
void ScaleNumbers(DocJson& value, double factor) {
    if (value.is_number()) value = Tidy(value.get<double>() * factor);
    else if (value.is_array())
        for (auto& v : value) ScaleNumbers(v, factor);
}

std::string ReadFile(const std::filesystem::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    // Tells only whether the file opened. An empty file gives empty text, which Load then turns
    // down as not being JSON.
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

const char* ToString(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::WALL: return "WALL";
        case ObjectKind::BALL: return "BALL";
        case ObjectKind::EMITTER: return "EMITTER";
        case ObjectKind::STRUCTURE: return "STRUCTURE";
        case ObjectKind::PATH: return "PATH";
        case ObjectKind::OTHER: break;
    }
    return "OTHER";
}

std::optional<LevelDocument> LevelDocument::Load(const std::filesystem::path& file, std::string* error) {
    bool ok = false;
    std::string text = ReadFile(file, ok);
    if (!ok) {
        if (error) *error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    LevelDocument doc;
    doc.file_ = file;
    // With exceptions off, bad JSON comes back as a discarded value, so broken text and a root
    // that is no object take the same error path.
    doc.json_ = DocJson::parse(text, nullptr, false);
    if (doc.json_.is_discarded() || !doc.json_.is_object()) {
        if (error) *error = file.string() + ": not a JSON object";
        return std::nullopt;
    }
    doc.saved_ = doc.json_;
    return doc;
}

std::string LevelDocument::Text() const { return json_.dump(2) + "\n"; }

std::size_t LevelDocument::ObjectCount() const {
    auto it = json_.find("children");
    return it != json_.end() && it->is_array() ? it->size() : 0;
}

const DocJson& LevelDocument::Object(std::size_t index) const { return json_.at("children").at(index); }

DocJson* LevelDocument::MutableObject(std::size_t index) {
    // The count is checked first because operator[] on a mutable JSON object would add a missing
    // "children" member.
    if (index >= ObjectCount()) return nullptr;
    return &json_["children"][index];
}

std::string LevelDocument::ObjectName(std::size_t index) const { return Object(index).value("name", std::string()); }
ObjectKind LevelDocument::Kind(std::size_t index) const { return KindOf(Object(index)); }

Point LevelDocument::Position(std::size_t index) const {
    const DocJson& object = Object(index);
    auto it = object.find("position");
    if (it == object.end() || !it->is_array() || it->size() < 2) return {};
    return {(*it)[0].get<double>(), (*it)[1].get<double>()};
}

double LevelDocument::Rotation(std::size_t index) const { return Object(index).value("rotation", 0.0); }

std::optional<std::size_t> LevelDocument::ObjectAt(Point at, double radius) const {
    std::optional<std::size_t> best;
    // Squared distances avoid a root. The limit shrinks to the nearest hit so far; <= lets an
    // object exactly on the radius count (radius 5, offset 3 and 4: 25 <= 25) and gives a tie to
    // the later one.
    double bestDistance = radius * radius;
    for (std::size_t i = 0; i < ObjectCount(); ++i) {
        Point p = Position(i);
        double d = (p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y);
        if (d <= bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void LevelDocument::Select(std::optional<std::size_t> index) {
    // An index past the end clears the selection instead of being kept, which Undo and Redo rely
    // on.
    selected_ = index && *index < ObjectCount() ? index : std::nullopt;
}

// Editing methods call this after their refusals and before their change, so a refused edit leaves
// no undo step and json_ is still the old state. A new edit also drops the redo list, whose states
// no longer follow from the document.
void LevelDocument::Snapshot() {
    undo_.push_back(json_);
    if (undo_.size() > kMaxUndo) undo_.erase(undo_.begin());
    redo_.clear();
}

bool LevelDocument::Move(std::size_t index, double dx, double dy) {
    if (index >= ObjectCount()) return false;
    Point p = Position(index);
    Snapshot();
    (*MutableObject(index))["position"] = {Tidy(p.x + dx), Tidy(p.y + dy)};
    return true;
}

bool LevelDocument::Rotate(std::size_t index, double degrees) {
    if (index >= ObjectCount()) return false;
    // Keeps the angle within -180 to 180: 170 plus 20 gives 190, stored as -170.
    double r = std::remainder(Rotation(index) + degrees, 360.0);
    Snapshot();
    (*MutableObject(index))["rotation"] = Tidy(r);
    return true;
}

bool LevelDocument::Resize(std::size_t index, double factor) {
    if (index >= ObjectCount() || !(factor > 0)) return false;
    Snapshot();
    DocJson& object = *MutableObject(index);
    bool scaled = false;
    if (auto it = object.find("components"); it != object.end() && it->is_array())
        for (auto& c : *it) {
            const std::string type = c.value("type", std::string());
            const char* field = type == "BoxCollider2D"      ? "size"
                                : type == "CircleCollider2D" ? "radius"
                                : type == "LineRenderer"     ? "points"
                                                             : nullptr;
            if (!field || !c.contains(field)) continue;
            ScaleNumbers(c[field], factor);
            scaled = true;
        }
    // With no collider or line to resize, the object's own scale takes the factor, starting from
    // 1, 1 when it has none. The flag keeps the two ways apart, so the factor is not applied
    // twice.
    if (!scaled) {
        DocJson scale = object.value("scale", DocJson::array({1.0, 1.0}));
        ScaleNumbers(scale, factor);
        object["scale"] = scale;
    }
    return true;
}

// Ends after at most ObjectCount() + 1 tries, since the objects cannot take more names than there
// are objects.
std::string LevelDocument::UniqueName(const std::string& base) const {
    for (int n = 1;; ++n) {
        std::string name = base + "_" + std::to_string(n);
        bool taken = false;
        for (std::size_t i = 0; i < ObjectCount() && !taken; ++i) taken = ObjectName(i) == name;
        if (!taken) return name;
    }
}

std::optional<std::size_t> LevelDocument::Add(ObjectKind kind, Point at) {
    std::optional<DocJson> object;
    // The first object of the kind serves as the pattern and is copied with all its settings. Only
    // a WALL has a built-in pattern; another kind with no example in the level returns nullopt and
    // changes nothing.
    for (std::size_t i = 0; i < ObjectCount() && !object; ++i)
        if (Kind(i) == kind) object = Object(i);
    if (!object && kind == ObjectKind::WALL) object = PlainWall();
    if (!object) return std::nullopt;
    const std::string base = object->value("name", std::string(ToString(kind)));
    (*object)["name"] = UniqueName(base);
    (*object)["position"] = {Tidy(at.x), Tidy(at.y)};
    Snapshot();
    json_["children"].push_back(std::move(*object));
    return ObjectCount() - 1;
}

bool LevelDocument::Remove(std::size_t index) {
    if (index >= ObjectCount()) return false;
    Snapshot();
    json_["children"].erase(index);
    if (selected_ && *selected_ >= ObjectCount()) selected_.reset();
    return true;
}

DocJson* LevelDocument::MutableLevel() {
    auto it = json_.find("components");
    if (it == json_.end() || !it->is_array()) return nullptr;
    for (auto& c : *it)
        if (c.is_object() && c.value("type", std::string()) == "Level") return &c;
    return nullptr;
}

const DocJson* LevelDocument::LevelSettings() const { return const_cast<LevelDocument*>(this)->MutableLevel(); }

bool LevelDocument::SetLevelField(const std::string& field, const DocJson& value) {
    DocJson* level = MutableLevel();
    // MutableLevel finds the component by its "type", so changing that field would lose it.
    if (!level || field == "type") return false;
    // The level pointer still points into json_ after this, since Snapshot copies the document
    // rather than moving it.
    Snapshot();
    (*level)[field] = value;
    return true;
}

bool LevelDocument::StepLevelField(const std::string& field, double delta) {
    const DocJson* level = LevelSettings();
    if (!level || !level->contains(field)) return false;
    const DocJson& value = level->at(field);
    // Booleans flip whatever the delta. Integers are tested before numbers in general, as they are
    // both, and stay integers: 3 with a delta of 0.5 becomes 4, while 3.0 becomes 3.5.
    if (value.is_boolean()) return SetLevelField(field, !value.get<bool>());
    if (value.is_number_integer()) return SetLevelField(field, value.get<long long>() + std::llround(delta));
    if (value.is_number()) return SetLevelField(field, Tidy(value.get<double>() + delta));
    return false;
}

bool LevelDocument::Undo() {
    if (undo_.empty()) return false;
    redo_.push_back(std::move(json_));
    json_ = std::move(undo_.back());
    undo_.pop_back();
    // The restored state may have fewer objects, so the selected index is checked again.
    Select(selected_);
    return true;
}

bool LevelDocument::Redo() {
    if (redo_.empty()) return false;
    undo_.push_back(std::move(json_));
    json_ = std::move(redo_.back());
    redo_.pop_back();
    Select(selected_);
    return true;
}

engine::TemplateErrors LevelDocument::Save(const std::filesystem::path& assetRoot, const LevelTemplateSetup& setup,
                                           const LevelConfig* config, const std::filesystem::path& out) {
    const std::filesystem::path target = out.empty() ? file_ : out;
    const std::string shown = target.generic_string();
    // The candidate is checked next to the real levels, so the templates it
    // names resolve as they will in the game; the target is only replaced
    // once it passes.
    const std::string stem = file_.stem().string() + ".editing";
    const std::string candidate = "Prefabs/Levels/" + stem;
    const std::filesystem::path candidateFile = assetRoot / engine::Templates::FileNameFor(candidate);
    {
        std::ofstream write(candidateFile, std::ios::binary | std::ios::trunc);
        write << Text();
        if (!write) return {{shown, "", "cannot be written"}};
    }
    engine::Templates templates{assetRoot};
    if (setup) setup(templates);
    engine::TemplateErrors errors = CheckLevelTemplate(templates, candidate, config);
    std::error_code ignored;
    if (!errors.empty()) {
        std::filesystem::remove(candidateFile, ignored);
        const std::string candidateName = engine::Templates::FileNameFor(candidate);
        // Messages would otherwise name the temporary candidate, which is already gone, instead of
        // the target the user asked for.
        for (auto& e : errors)
            if (e.file == candidateName || e.file == candidate) e.file = shown;
        return errors;
    }
    std::error_code failed;
    std::filesystem::rename(candidateFile, target, failed);
    // A rename can fail, for instance when the target is on another volume, so a copy is tried.
    // The candidate is removed either way, with a separate error code so that the copy's result
    // stays in failed.
    if (failed) {
        std::filesystem::copy_file(candidateFile, target, std::filesystem::copy_options::overwrite_existing, failed);
        std::filesystem::remove(candidateFile, ignored);
        if (failed) return {{shown, "", "cannot be written: " + failed.message()}};
    }
    // A copy saved elsewhere leaves saved_ alone, because the document's own file still has its
    // old content.
    if (out.empty() || target == file_) saved_ = json_;
    return {};
}

}  // namespace morvessa::editor
