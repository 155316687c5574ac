/*
 * Turns mouse and key input into edits of a level document and draws the result with plain
 * rectangles and text. Update reads the pointer, settles handle and object drags, then hands over
 * to HandleKeys; Draw shows the same state, including what an unfinished drag would make. A drag
 * lives in the controller's own members and reaches the document only on release, which keeps it
 * to one undo step. The document, its selection and the save status sit in a shared EditorSession,
 * so they can outlast the scene. BuildEditorScene sets that session; without one, Update and Draw
 * return at once.
 */
#include "app/editor/LevelEditorScene.h"

#include <SDL.h>

#include <cmath>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "ui/Screens.h"

namespace morvessa::editor {

namespace {

constexpr double kRotateStep = 15.0;
constexpr double kGrow = 1.1;

// There is no default case, so a compiler that checks enum switches can point at a kind added
// later; without a color of its own it gets the grey below, as OTHER does.
engine::Color ColorOf(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::WALL: return engine::Color::FromBytes(91, 111, 184);
        case ObjectKind::BALL: return engine::Color::FromBytes(230, 190, 60);
        case ObjectKind::EMITTER: return engine::Color::FromBytes(90, 200, 120);
        case ObjectKind::STRUCTURE: return engine::Color::FromBytes(200, 110, 200);
        case ObjectKind::PATH: return engine::Color::FromBytes(90, 190, 220);
        case ObjectKind::OTHER: break;
    }
    return engine::Color::FromBytes(160, 160, 160);
}

std::string Short(const DocJson& value) {
    std::string text = value.dump();
    // Text of up to 28 bytes stays whole; longer text becomes its first 25 plus three dots, 28
    // again, so a long array cannot run across the playfield.
    if (text.size() > 28) {
        text.resize(25);
        text.append(3, '.');
    }
    return text;
}

}  // namespace

std::optional<std::string> LevelEditorController::LevelFieldName() const {
    const DocJson* level = session->document.LevelSettings();
    if (!level) return std::nullopt;
    // Counts only the fields that can be stepped. With a string, an integer and a boolean in the
    // settings, levelField 0 gives the integer and 1 the boolean; 2 gives nothing, which is how
    // HandleKeys knows to wrap round.
    std::size_t i = 0;
    for (const auto& [key, value] : level->items()) {
        // The catalog fixes the id; stepping it could only make the level invalid.
        if (key == "type" || key == "levelID" || !(value.is_number() || value.is_boolean())) continue;
        if (i++ == session->levelField) return key;
    }
    return std::nullopt;
}

std::optional<Point> LevelEditorController::HandlePosition(Handle handle) const {
    if (!session) return std::nullopt;
    const LevelDocument& doc = session->document;
    const auto selected = doc.selected();
    if (!selected) return std::nullopt;
    const Point c = doc.Position(*selected);
    const double a = doc.Rotation(*selected) * M_PI / 180.0;
    // (ux, uy) is the object's right as a unit vector and (-uy, ux) its up. At 0 degrees the
    // resize handle is 0.9 along +x and the rotate handle 0.9 along +y; at 90 degrees resize is
    // along +y and rotate along -x.
    const double ux = std::cos(a), uy = std::sin(a);
    if (handle == Handle::ROTATE) return Point{c.x - uy * kHandleDistance, c.y + ux * kHandleDistance};
    return Point{c.x + ux * kHandleDistance, c.y + uy * kHandleDistance};
}

std::optional<LevelEditorController::Handle> LevelEditorController::HandleAt(Point at) const {
    // The handles lie 0.9 from the centre at right angles, about 1.27 apart, so their 0.2 circles
    // never overlap and the order tried here does not matter.
    for (Handle handle : {Handle::ROTATE, Handle::RESIZE})
        if (auto p = HandlePosition(handle); p && std::hypot(p->x - at.x, p->y - at.y) <= kHandleRadius) return handle;
    return std::nullopt;
}

// Needs a selection, since it reads the optional unchecked; callers first make sure that a handle
// is grabbed and an object selected.
double LevelEditorController::HandleTurn(Point at) const {
    const Point c = session->document.Position(*session->document.selected());
    const double from = std::atan2(grabAt_.y - c.y, grabAt_.x - c.x), to = std::atan2(at.y - c.y, at.x - c.x);
    // atan2 jumps at 180 degrees, so the difference is brought back to the short way round: from
    // 170 to -170 is -340, which becomes a turn of 20.
    return std::remainder((to - from) * 180.0 / M_PI, 360.0);
}

// The pointer's distance from the centre now over its distance at the press: grabbed at 0.9 and
// dragged to 1.35 gives 1.5. Direction does not count. Needs a selection, as HandleTurn does.
double LevelEditorController::HandleScale(Point at) const {
    const Point c = session->document.Position(*session->document.selected());
    const double from = std::hypot(grabAt_.x - c.x, grabAt_.y - c.y), to = std::hypot(at.x - c.x, at.y - c.y);
    // A handle dragged onto the centre would shrink the object to nothing.
    return from > 0 ? std::max(to / from, 0.1) : 1.0;
}

void LevelEditorController::Update() {
    if (!session) return;
    engine::Input& input = engine().input();
    LevelDocument& doc = session->document;
    const engine::Vec2 world = input.pointerWorldPosition();
    const Point at{world.x, world.y};
    // Kept for Draw, which previews a handle drag from the same point.
    pointer_ = at;
    if (input.pointerDown()) {
        // The selection's handles come before picking what lies under them.
        grabbed_ = HandleAt(at);
        grabAt_ = at;
        if (!grabbed_) {
            doc.Select(doc.ObjectAt(at, kPickRadius));
            // A press that finds no object leaves nothing selected and starts no drag.
            dragFrom_ = doc.selected() ? std::optional<Point>(at) : std::nullopt;
            dragOffset_ = {};
        }
    }
    if (grabbed_ && !input.pointerHeld()) {
        // One undo step per handle drag.
        if (const auto selected = doc.selected()) {
            if (*grabbed_ == Handle::ROTATE) {
                // Less than half a degree counts as a click and leaves no undo step. The turn is
                // applied in whole degrees, 37.4 as 37, while the preview in Draw follows the
                // pointer unrounded.
                if (const double turn = HandleTurn(at); std::abs(turn) >= 0.5) doc.Rotate(*selected, std::nearbyint(turn));
            } else if (const double scale = HandleScale(at); std::abs(scale - 1.0) >= 0.01) {
                doc.Resize(*selected, scale);
            }
        }
        // Ends the drag even when the change was too small to apply; otherwise the handle would
        // stay grabbed with the button up.
        grabbed_.reset();
    }
    // The release frame is included so that the last bit of pointer movement counts. This must
    // come before the block below, which applies the offset and clears it.
    if (dragFrom_ && (input.pointerHeld() || input.pointerUp()))
        dragOffset_ = {at.x - dragFrom_->x, at.y - dragFrom_->y};
    if (dragFrom_ && !input.pointerHeld()) {
        // One undo step per drag, however many frames it took.
        if (doc.selected() && (dragOffset_.x != 0 || dragOffset_.y != 0))
            doc.Move(*doc.selected(), dragOffset_.x, dragOffset_.y);
        dragFrom_.reset();
        dragOffset_ = {};
    }
    // Runs last, so a drag released in this frame is already in the document when a key such as
    // Ctrl+Z acts on it.
    HandleKeys();
}

void LevelEditorController::HandleKeys() {
    engine::Input& input = engine().input();
    LevelDocument& doc = session->document;
    const engine::Vec2 world = input.pointerWorldPosition();
    const Point mouse{world.x, world.y};
    const auto selected = doc.selected();
    // Ctrl+key commands; a key pressed with Ctrl never also does its plain action.
    const auto withCtrl = [&](SDL_Keycode key) { return input.KeyDown(key) && (input.KeyModifiers(key) & KMOD_CTRL); };
    const auto plain = [&](SDL_Keycode key) { return input.KeyDown(key) && !(input.KeyModifiers(key) & KMOD_CTRL); };
    if (withCtrl(SDLK_z)) doc.Undo();
    if (withCtrl(SDLK_y)) doc.Redo();
    if (withCtrl(SDLK_s)) {
        // Save writes nothing when it finds a problem. The panel has room for one line, so only
        // the first error is kept, and it stays there until the next save.
        engine::TemplateErrors errors = doc.Save(session->assetRoot, session->setup, session->config, session->out);
        session->status = errors.empty() ? "saved " + (session->out.empty() ? doc.file() : session->out).string()
                                         : errors.front().ToString();
    }
    if (selected && (plain(SDLK_DELETE) || plain(SDLK_BACKSPACE))) doc.Remove(*selected);
    if (selected && plain(SDLK_r)) doc.Rotate(*selected, kRotateStep);
    if (selected && plain(SDLK_t)) doc.Rotate(*selected, -kRotateStep);
    if (selected && plain(SDLK_RIGHTBRACKET)) doc.Resize(*selected, kGrow);
    if (selected && plain(SDLK_LEFTBRACKET)) doc.Resize(*selected, 1.0 / kGrow);
    // The new object becomes the selection, ready for the next key or drag; `selected` above was
    // read earlier and is not changed by this.
    for (auto [key, kind] : {std::pair{SDLK_w, ObjectKind::WALL}, std::pair{SDLK_b, ObjectKind::BALL},
                             std::pair{SDLK_m, ObjectKind::EMITTER}})
        if (plain(key))
            if (auto added = doc.Add(kind, mouse)) doc.Select(added);
    if (plain(SDLK_TAB)) {
        ++session->levelField;
        // Past the last field that can be stepped there is no name, so Tab starts again at the
        // first.
        if (!LevelFieldName()) session->levelField = 0;
    }
    // Looked up after Tab, so both keys in one frame act on the new field. A name also proves that
    // LevelSettings is not null, which the calls below rely on.
    if (auto field = LevelFieldName()) {
        if (plain(SDLK_EQUALS) || plain(SDLK_PLUS) || plain(SDLK_KP_PLUS))
            doc.StepLevelField(*field, doc.LevelSettings()->at(*field).is_number_integer() ? 1 : 0.05);
        if (plain(SDLK_MINUS) || plain(SDLK_KP_MINUS))
            doc.StepLevelField(*field, doc.LevelSettings()->at(*field).is_number_integer() ? -1 : -0.05);
    }
    if (plain(SDLK_p) && session->play) session->play();
}

void LevelEditorController::Draw(engine::RenderDevice& device, const engine::ViewTransform& view) {
    if (!session) return;
    const LevelDocument& doc = session->document;
    const float ppu = view.PixelsPerUnit();
    for (std::size_t i = 0; i < doc.ObjectCount(); ++i) {
        Point p = doc.Position(i);
        // The document still has the old position during a drag, so the offset is added only for
        // drawing.
        if (doc.selected() == i) {
            p.x += dragOffset_.x;
            p.y += dragOffset_.y;
        }
        const engine::Vec2 c = view.WorldToScreen({static_cast<float>(p.x), static_cast<float>(p.y)});
        const ObjectKind kind = doc.Kind(i);
        const engine::Color color = ColorOf(kind);
        // Walls and bars as the box their collider is, turned; the rest as a marker.
        const DocJson& object = doc.Object(i);
        bool drawn = false;
        if (auto comps = object.find("components"); comps != object.end() && comps->is_array())
            for (const auto& comp : *comps)
                if (comp.value("type", std::string()) == "BoxCollider2D" && comp.contains("size")) {
                    // A handle drag in progress shows what it would make.
                    const bool grabbing = grabbed_ && doc.selected() == i;
                    const double turn = grabbing && *grabbed_ == Handle::ROTATE ? HandleTurn(pointer_) : 0.0;
                    const double grow = grabbing && *grabbed_ == Handle::RESIZE ? HandleScale(pointer_) : 1.0;
                    const double w = comp["size"][0].get<double>() * grow, h = comp["size"][1].get<double>() * grow;
                    const double a = (doc.Rotation(i) + turn) * M_PI / 180.0;
                    const double ux = std::cos(a), uy = std::sin(a);
                    // The long side as a run of squares keeps to FillRect.
                    const double length = std::max(w, h), thick = std::min(w, h);
                    const bool alongX = w >= h;
                    // The direction of the long side: the object's right for a wide box, its up
                    // for a tall one. A tall box turned 90 degrees therefore runs along -x.
                    const double dx = alongX ? ux : -uy, dy = alongX ? uy : ux;
                    // A box of 2 by 0.5 gives 4 steps and so 5 squares, centred at -1, -0.5, 0,
                    // 0.5 and 1 along the long side. The squares themselves are not turned; only
                    // their centres follow the angle. A square box still gets one step.
                    const int steps = std::max(1, static_cast<int>(length / thick));
                    // At least two pixels, so a thin wall stays visible when zoomed out.
                    const float side = std::max(2.f, static_cast<float>(thick) * ppu);
                    for (int s = 0; s <= steps; ++s) {
                        const double t = -length / 2 + length * s / steps;
                        const engine::Vec2 q = view.WorldToScreen(
                            {static_cast<float>(p.x + dx * t), static_cast<float>(p.y + dy * t)});
                        device.FillRect({q.x - side / 2, q.y - side / 2, side, side}, color);
                    }
                    drawn = true;
                    // Only the first box collider with a size is drawn.
                    break;
                }
        if (!drawn) {
            // In world units, so the marker grows with the zoom: at 50 pixels per unit it is 14
            // pixels wide.
            const float r = 0.14f * ppu;
            device.FillRect({c.x - r, c.y - r, 2 * r, 2 * r}, color);
        }
        if (doc.selected() == i) {
            const float r = static_cast<float>(kPickRadius) * ppu;
            const engine::Color mark{1, 1, 1, 0.35f};
            // The arms of the cross are as long as the pick radius, so they show how near a click
            // must be.
            device.FillRect({c.x - r, c.y - 1, 2 * r, 2}, mark);
            device.FillRect({c.x - 1, c.y - r, 2, 2 * r}, mark);
            // The handles: a round one turns, a square one resizes.
            const float hr = static_cast<float>(kHandleRadius) * ppu;
            if (auto rotate = HandlePosition(Handle::ROTATE)) {
                const engine::Vec2 h = view.WorldToScreen({static_cast<float>(rotate->x), static_cast<float>(rotate->y)});
                // Two crossed rectangles leave the corners out, which makes the handle look round
                // using FillRect alone.
                device.FillRect({h.x - hr * 0.7f, h.y - hr, hr * 1.4f, hr * 2}, engine::Color{1, 0.85f, 0.3f, 0.9f});
                device.FillRect({h.x - hr, h.y - hr * 0.7f, hr * 2, hr * 1.4f}, engine::Color{1, 0.85f, 0.3f, 0.9f});
            }
            if (auto resize = HandlePosition(Handle::RESIZE)) {
                const engine::Vec2 h = view.WorldToScreen({static_cast<float>(resize->x), static_cast<float>(resize->y)});
                device.FillRect({h.x - hr, h.y - hr, hr * 2, hr * 2}, engine::Color{0.4f, 0.9f, 1, 0.9f});
            }
        }
    }

    // The panel: the selection's fields, then the Level settings.
    const float x = view.viewport.x + 6, width = 230;
    float y = view.viewport.y + 6;
    device.FillRect({x - 4, y - 4, width, 360}, engine::Color{0, 0, 0, 0.6f});
    const engine::Color text{1, 1, 1, 1}, dim{0.7f, 0.7f, 0.8f, 1}, hot{1, 0.85f, 0.3f, 1};
    // Draws at the current `y` and moves it down, so the order of the calls is the order in the
    // panel.
    auto line = [&](const std::string& s, engine::Color color) {
        device.DrawText(s, 13, false, color, {x, y});
        y += 16;
    };
    line(doc.file().filename().string() + (doc.dirty() ? " *" : ""), hot);
    if (auto s = doc.selected()) {
        line(doc.ObjectName(*s) + " (" + ToString(doc.Kind(*s)) + ")", text);
        // The name is already in the heading, and the components follow below by type only.
        for (const auto& [key, value] : doc.Object(*s).items())
            if (key != "name" && key != "components") line(key + ": " + Short(value), dim);
        if (auto comps = doc.Object(*s).find("components"); comps != doc.Object(*s).end())
            for (const auto& comp : *comps) line("- " + comp.value("type", std::string()), dim);
        line("round handle turns, square resizes", dim);
    } else {
        line("click an object", dim);
    }
    y += 6;
    line("Level (Tab, +/-)", text);
    const auto field = LevelFieldName();
    // Fields that cannot be stepped, such as levelID, are listed too but never highlighted.
    if (const DocJson* level = doc.LevelSettings())
        for (const auto& [key, value] : level->items())
            if (key != "type") line(key + ": " + Short(value), field && *field == key ? hot : dim);
    if (!session->status.empty()) line(session->status, hot);
}

void BackToEditorKey::Update() {
    if (engine().input().KeyDown(SDLK_e)) engine().scenes().LoadScene(editorScene);
}

void BuildEditorScene(engine::Scene& scene, std::shared_ptr<EditorSession> session) {
    AddSceneBasics(scene);
    engine::GameObject* editor = scene.CreateObject("LevelEditor");
    auto* controller = editor->AddComponent<LevelEditorController>();
    // The session is shared, not copied, so edits and undo history are still there for whoever
    // else holds it.
    controller->session = std::move(session);
    controller->sortingOrder = 1000;
}

}  // namespace morvessa::editor
