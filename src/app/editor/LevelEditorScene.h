#pragma once

// The level editor's window: the level's objects over the playfield, a side
// panel with the selected object's fields and the Level settings, the mouse
// for choosing and dragging, keys for the rest.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/editor/LevelDocument.h"
#include "engine/render/Renderable.h"

namespace engine {
class Scene;
}

namespace morvessa::editor {

// What outlives one editor scene: the document, where it is saved, and what
// P and E do (the app swaps scenes; the editor only asks).
struct EditorSession {
    explicit EditorSession(LevelDocument doc) : document(std::move(doc)) {}
    LevelDocument document;
    std::filesystem::path assetRoot;
    LevelTemplateSetup setup;
    const LevelConfig* config = nullptr;
    std::filesystem::path out;  // empty: the loaded file
    std::string status;         // the last save's outcome, shown in the panel
    std::size_t levelField = 0; // which Level setting +/- changes
    std::function<void()> play;
};

class LevelEditorController : public engine::Renderable {
public:
    // Objects within this many world units of a click are picked.
    static constexpr double kPickRadius = 0.45;
    // The selection's two mouse handles sit this far from its centre: the
    // rotate handle along the object's up, the resize handle along its right.
    static constexpr double kHandleDistance = 0.9;
    static constexpr double kHandleRadius = 0.2;
    enum class Handle { ROTATE, RESIZE };
    // Where a handle of the selected object is, in world units.
    std::optional<Point> HandlePosition(Handle handle) const;

    std::shared_ptr<EditorSession> session;

    void Update() override;
    void Draw(engine::RenderDevice& device, const engine::ViewTransform& view) override;

    // Where a drag in progress has taken the selection (drawn, applied on release).
    Point dragOffset() const { return dragOffset_; }

private:
    void HandleKeys();
    std::optional<std::string> LevelFieldName() const;

    std::optional<Handle> HandleAt(Point at) const;
    // Turn (degrees) and scale a handle drag in progress would apply.
    double HandleTurn(Point at) const;
    double HandleScale(Point at) const;

    std::optional<Point> dragFrom_;
    Point dragOffset_;
    std::optional<Handle> grabbed_;
    Point grabAt_;
    Point pointer_;
};

// In the level played from the editor: E goes back to the editor scene.
class BackToEditorKey : public engine::Component {
public:
    std::string editorScene;
    void Update() override;
};

void BuildEditorScene(engine::Scene& scene, std::shared_ptr<EditorSession> session);

}  // namespace morvessa::editor
