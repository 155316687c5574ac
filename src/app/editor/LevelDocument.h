#pragma once

// An editable level template: the JSON of one level file, kept in the order
// it was written so a save changes only what was edited, with the operations
// the level editor offers and an undo/redo history.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/TemplateError.h"
#include "play/level/LevelChecker.h"

namespace morvessa {
class LevelConfig;
}

namespace morvessa::editor {

// Member order is what keeps diffs small, so the document never sorts keys.
using DocJson = nlohmann::ordered_json;

enum class ObjectKind { WALL, BALL, EMITTER, STRUCTURE, PATH, OTHER };
const char* ToString(ObjectKind kind);

struct Point {
    double x = 0, y = 0;
};

class LevelDocument {
public:
    // Reads a level template file; nothing on a missing file or bad JSON
    // (`error` says which).
    static std::optional<LevelDocument> Load(const std::filesystem::path& file, std::string* error = nullptr);

    const std::filesystem::path& file() const { return file_; }
    const DocJson& json() const { return json_; }
    // The template as it would be written: two-space indent, final newline.
    std::string Text() const;

    // Objects are the root's children, by index.
    std::size_t ObjectCount() const;
    std::string ObjectName(std::size_t index) const;
    ObjectKind Kind(std::size_t index) const;
    Point Position(std::size_t index) const;
    double Rotation(std::size_t index) const;
    const DocJson& Object(std::size_t index) const;
    // The nearest object whose position lies within `radius` of `at`.
    std::optional<std::size_t> ObjectAt(Point at, double radius) const;

    std::optional<std::size_t> selected() const { return selected_; }
    void Select(std::optional<std::size_t> index);

    // Each edit below is one undo step; false (and no step) when it cannot apply.
    bool Move(std::size_t index, double dx, double dy);
    bool Rotate(std::size_t index, double degrees);
    // Scales the object's collider and line (or its scale when it has neither).
    bool Resize(std::size_t index, double factor);
    // A copy of the level's first object of that kind (a plain wall when the
    // level has no wall) placed at `at`; the new index.
    std::optional<std::size_t> Add(ObjectKind kind, Point at);
    bool Remove(std::size_t index);
    // Numbers step by `delta`, booleans flip; members of the Level component.
    bool StepLevelField(const std::string& field, double delta);
    bool SetLevelField(const std::string& field, const DocJson& value);
    const DocJson* LevelSettings() const;

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    bool Undo();
    bool Redo();
    // Whether anything differs from the last load or save.
    bool dirty() const { return json_ != saved_; }

    // Checks the document with the same checks `check-levels` makes, against
    // the templates under `assetRoot`, and writes it to `out` (the loaded file
    // when empty) only when it has no problem; the problems otherwise, naming
    // the file and the field.
    engine::TemplateErrors Save(const std::filesystem::path& assetRoot, const LevelTemplateSetup& setup,
                                const LevelConfig* config, const std::filesystem::path& out = {});

private:
    DocJson* MutableObject(std::size_t index);
    DocJson* MutableLevel();
    void Snapshot();
    std::string UniqueName(const std::string& base) const;

    std::filesystem::path file_;
    DocJson json_;
    DocJson saved_;
    std::vector<DocJson> undo_;
    std::vector<DocJson> redo_;
    std::optional<std::size_t> selected_;
};

}  // namespace morvessa::editor
