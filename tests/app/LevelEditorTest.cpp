// The level editor's document: a template survives load and save unchanged,
// edits undo and redo, objects come and go, and a level that would not play
// is never written.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameApp.h"
#include "app/editor/EditorPlay.h"
#include "app/editor/LevelDocument.h"
#include "app/editor/LevelEditorScene.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "play/balls/ColoredBallController.h"
#include "engine/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/data/Templates.h"
#include "play/level/LevelConfig.h"
#include "play/level/Levels.h"

namespace morvessa::editor {
namespace {

namespace fs = std::filesystem;
// Source of every copy and link the fixture makes; the tests hand out paths under their own
// scratch root instead.
const fs::path kAssets = MORVESSA_ASSET_DIR;

// Binary mode keeps line endings as they are on disk, which the byte-for-byte comparisons need. A
// file that can't be opened gives an empty string, not an error.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns a reference because callers take its address for saving and for the session's config, so
// the table entry has to outlive both.
const LevelConfig& ConfigOf(int id) { return Levels::levelA().at(id); }

// The first ball of a document (ObjectCount() when it has none).
std::size_t FirstBall(const LevelDocument& doc) {
    // Callers must check the result against ObjectCount() before using it as an index, since a
    // document without balls yields one past the end.
    std::size_t ball = 0;
    while (ball < doc.ObjectCount() && doc.Kind(ball) != ObjectKind::BALL) ++ball;
    return ball;
}

// World units to the window's pixels, for injected pointer events.
auto ScreenOf(engine::Camera* camera) {
    // The camera pointer is captured by value, so the lambda may outlive this call but not the
    // camera. Coordinates narrow to float here, one reason the drag tests compare with a
    // tolerance.
    return [camera](double x, double y) { return camera->WorldToScreen({static_cast<float>(x), static_cast<float>(y)}); };
}

// A scratch asset folder holding copies of the levels a test saves, so the
// shipped files are never touched.
class ScratchLevels : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the running test. For a parameterized test the name holds a
        // slash, as in "SavingAnUneditedLevelKeepsItByteForByte/0", so the root is then a nested
        // folder.
        root_ = fs::temp_directory_path() /
                ("morvessa-editor-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run left behind; Copy() would otherwise fail on a
        // level file that already exists.
        fs::remove_all(root_);
        // These real folders must exist before the linking loop runs. The loop skips names already
        // present, so Prefabs and Prefabs/Levels stay scratch folders; linked instead, writes to a
        // level would land in the shipped assets.
        fs::create_directories(root_ / "Prefabs/Levels");
        // Every other template the levels use is the shipped one.
        for (const fs::path& folder : {fs::path(), fs::path("Prefabs")})
            for (const fs::directory_entry& entry : fs::directory_iterator(kAssets / folder))
                if (!fs::exists(root_ / folder / entry.path().filename()))
                    fs::create_symlink(entry.path(), root_ / folder / entry.path().filename());
    }
    // remove_all deletes the symlinks themselves and does not follow them, so the shipped files
    // they point to remain.
    void TearDown() override { fs::remove_all(root_); }

    // Uses the same relative path under both roots, so the copy sits where a template lookup in
    // the scratch root expects it. copy_file throws when the target exists, so a test copies an id
    // once or removes the file before copying it again.
    fs::path Copy(int id) {
        const std::string file = engine::Templates::FileNameFor(ConfigOf(id).GetResourcePath());
        fs::copy_file(kAssets / file, root_ / file);
        return root_ / file;
    }
    // With `out` left empty the document's own file is written; a path sends the result there and
    // leaves the loaded file alone. An empty error list means the save succeeded.
    engine::TemplateErrors Save(LevelDocument& doc, int id, const fs::path& out = {}) {
        return doc.Save(root_, [](engine::Templates& t) { SetUpTemplates(t); }, &ConfigOf(id), out);
    }

    // A headless app showing the editor for `session`; with `scratchAssets`
    // it reads this test's asset folder (where P writes its play copy).
    std::unique_ptr<GameApp> EditorApp(const std::shared_ptr<EditorSession>& session, bool scratchAssets = false) {
        AppOptions options;
        options.headless = true;
        options.persist = false;
        options.logLevel = "off";
        if (scratchAssets) options.assetDir = root_.string();
        auto app = std::make_unique<GameApp>(options);
        // The builder holds its own shared pointer to the session, so each time the "edit" scene
        // is built it shows the same document, including after a return from play.
        app->engine().scenes().Register("edit", [session](engine::Scene& scene) { BuildEditorScene(scene, session); });
        app->LoadScene("edit");
        // Running frames before returning lets callers look up the camera and the controller
        // straight away.
        app->RunFrames(2);
        return app;
    }
    // An editor session on a scratch copy of level `id`.
    std::shared_ptr<EditorSession> SessionFor(int id) {
        // A failed load becomes a null session, which each test asserts on before touching the
        // document. On success the document is moved in, and the session owns it from then on.
        auto doc = LevelDocument::Load(Copy(id));
        return doc ? std::make_shared<EditorSession>(std::move(*doc)) : nullptr;
    }

    fs::path root_;
};

// Combines the scratch folder with a level id as parameter; each id runs as its own test and so
// gets its own folder.
class RoundTrip : public ScratchLevels, public ::testing::WithParamInterface<int> {};

TEST_P(RoundTrip, SavingAnUneditedLevelKeepsItByteForByte) {
    const int id = GetParam();
    const fs::path file = Copy(id);
    // Taken before loading and saving, so it is the reference for both the in-memory text and the
    // file written back.
    const std::string before = Slurp(file);
    auto doc = LevelDocument::Load(file);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Text(), before);
    EXPECT_FALSE(doc->dirty());
    engine::TemplateErrors errors = Save(*doc, id);
    EXPECT_TRUE(errors.empty()) << engine::FormatErrors(errors);
    EXPECT_EQ(Slurp(file), before);
    // Saving must not leave a sibling named after the level's stem plus ".editing.json" next to
    // the level.
    EXPECT_FALSE(fs::exists(root_ / "Prefabs/Levels" / (file.stem().string() + ".editing.json")));
}

// Test names end in the position within this list, not the id: level 1 runs as /0, 77 as /11 and
// 130 as /12.
INSTANTIATE_TEST_SUITE_P(ShippedAndGenerated, RoundTrip, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 77, 130));

TEST_F(ScratchLevels, MoveUndoRedo) {
    auto doc = LevelDocument::Load(Copy(3));
    ASSERT_TRUE(doc && doc->ObjectCount() > 0);
    const std::string original = doc->Text();
    const Point start = doc->Position(0);

    ASSERT_TRUE(doc->Move(0, 0.25, -0.5));
    EXPECT_DOUBLE_EQ(doc->Position(0).x, start.x + 0.25);
    EXPECT_DOUBLE_EQ(doc->Position(0).y, start.y - 0.5);
    const std::string moved = doc->Text();
    EXPECT_TRUE(doc->dirty());

    // One edit was made, so one undo empties the history and the next returns false. The document
    // also stops being dirty once its text is back to the loaded state.
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(doc->Text(), original);
    EXPECT_FALSE(doc->dirty());
    EXPECT_FALSE(doc->Undo());
    ASSERT_TRUE(doc->Redo());
    EXPECT_EQ(doc->Text(), moved);
    EXPECT_FALSE(doc->Redo());

    // A new edit drops what could have been redone.
    ASSERT_TRUE(doc->Undo());
    ASSERT_TRUE(doc->Rotate(0, 30));
    EXPECT_FALSE(doc->CanRedo());
    EXPECT_DOUBLE_EQ(doc->Rotation(0), 30);
}

TEST_F(ScratchLevels, AnEditedLevelSavesAndReadsBackInTheSameMemberOrder) {
    const fs::path file = Copy(2);
    auto doc = LevelDocument::Load(file);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->Move(1, 0.1, 0.1));
    ASSERT_TRUE(doc->StepLevelField("maxHorns", 1));
    // Writing to a separate file keeps the scratch copy as loaded, so it can serve as the baseline
    // for the line comparison.
    const fs::path out = root_ / "edited.json";
    engine::TemplateErrors errors = Save(*doc, 2, out);
    ASSERT_TRUE(errors.empty()) << engine::FormatErrors(errors);
    EXPECT_EQ(Slurp(out), doc->Text());
    // Only the edited lines differ from the shipped file.
    std::istringstream a(Slurp(file)), b(Slurp(out));
    std::string la, lb;
    int differing = 0, lines = 0;
    while (std::getline(a, la) && std::getline(b, lb)) {
        ++lines;
        differing += la != lb;
    }
    // Guards against a comparison that passes because hardly anything was read.
    EXPECT_GT(lines, 20);
    // The move changes x and y and the step changes maxHorns: three lines if the coordinates sit
    // on separate lines, two if they share one. More would mean that members were reordered or
    // reformatted.
    EXPECT_LE(differing, 3);
    EXPECT_GE(differing, 2);
}

TEST_F(ScratchLevels, AddAndRemoveObjects) {
    auto doc = LevelDocument::Load(Copy(3));
    ASSERT_TRUE(doc);
    const std::size_t count = doc->ObjectCount();
    for (ObjectKind kind : {ObjectKind::WALL, ObjectKind::BALL, ObjectKind::EMITTER}) {
        SCOPED_TRACE(ToString(kind));
        auto added = doc->Add(kind, {1.5, -2.0});
        ASSERT_TRUE(added);
        EXPECT_EQ(doc->Kind(*added), kind);
        EXPECT_DOUBLE_EQ(doc->Position(*added).x, 1.5);
        // An added object's name must differ from that of every object before it, including those
        // added in earlier rounds of this loop.
        for (std::size_t i = 0; i < *added; ++i) EXPECT_NE(doc->ObjectName(i), doc->ObjectName(*added));
    }
    EXPECT_EQ(doc->ObjectCount(), count + 3);
    // Saving here shows that freshly added objects pass the level checks without further editing.
    engine::TemplateErrors errors = Save(*doc, 3);
    EXPECT_TRUE(errors.empty()) << engine::FormatErrors(errors);

    const std::string name = doc->ObjectName(0);
    ASSERT_TRUE(doc->Remove(0));
    EXPECT_EQ(doc->ObjectCount(), count + 2);
    // Removing an object shifts the later ones down, so index 0 now names a different object; undo
    // puts the first one back at its old index.
    EXPECT_NE(doc->ObjectName(0), name);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(doc->ObjectName(0), name);
    EXPECT_FALSE(doc->Remove(doc->ObjectCount()));
}

TEST_F(ScratchLevels, ResizeScalesTheColliderAndItsLine) {
    auto doc = LevelDocument::Load(Copy(1));
    ASSERT_TRUE(doc);
    std::size_t wall = 0;
    while (doc->Kind(wall) != ObjectKind::WALL) ++wall;
    // Copied by value, because Resize changes the document and the old size is still needed for
    // the comparison.
    const DocJson size = doc->Object(wall)["components"][0]["size"];
    ASSERT_TRUE(doc->Resize(wall, 2.0));
    EXPECT_DOUBLE_EQ(doc->Object(wall)["components"][0]["size"][1].get<double>(), 2 * size[1].get<double>());
    // A factor of zero is refused, as it would collapse the wall to nothing.
    EXPECT_FALSE(doc->Resize(wall, 0));
}

// One bad edit per row. The value is JSON so that a row can hold a string or a number.
struct InvalidEdit {
    const char* name;
    const char* field;
    DocJson value;
    const char* named;  // the error names this field
};

TEST_F(ScratchLevels, AnInvalidLevelIsRefusedNamingFileAndField) {
    const InvalidEdit cases[] = {
        {"wrong type", "maxHorns", "many", "maxHorns"},
        {"catalog label", "levelID", 4, "levelID"},
        {"unknown key", "notAField", 1, "notAField"},
    };
    for (const InvalidEdit& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = Copy(3);
        const std::string before = Slurp(file);
        auto doc = LevelDocument::Load(file);
        ASSERT_TRUE(doc);
        // The bad value is accepted at this point; it is Save that refuses it.
        ASSERT_TRUE(doc->SetLevelField(c.field, c.value));
        engine::TemplateErrors errors = Save(*doc, 3);
        ASSERT_FALSE(errors.empty());
        // The error has to carry the path of the level being edited, in generic form with forward
        // slashes.
        EXPECT_EQ(errors[0].file, file.generic_string());
        EXPECT_NE(errors[0].ToString().find(c.named), std::string::npos) << engine::FormatErrors(errors);
        EXPECT_EQ(Slurp(file), before);
        // A refused save leaves the edit pending, so the document still counts as changed.
        EXPECT_TRUE(doc->dirty());
        // Needed for the next round's Copy(), which won't overwrite, and for the empty-folder
        // check after the loop.
        fs::remove(file);
    }
    // With the copies removed, any entry left in the folder would be a leftover of a refused save.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "Prefabs/Levels"), fs::directory_iterator()), 0);
}

TEST_F(ScratchLevels, DraggingWithTheMouseMovesTheObjectInOneUndoStep) {
    auto session = SessionFor(3);
    ASSERT_TRUE(session);
    auto owner = EditorApp(session);
    GameApp& app = *owner;
    engine::Camera* camera = engine::Camera::main(app.engine());
    ASSERT_NE(camera, nullptr);

    // A ball: a marker alone, away from the walls.
    LevelDocument& edited = session->document;
    const std::size_t ball = FirstBall(edited);
    ASSERT_LT(ball, edited.ObjectCount());
    const Point start = edited.Position(ball);
    const auto screen = ScreenOf(camera);
    engine::Input& input = app.engine().input();
    // Each injected event gets a frame of its own, so press, moves and release reach the editor
    // one after another.
    input.InjectPointerDown(screen(start.x, start.y));
    app.RunFrames(1);
    EXPECT_EQ(edited.selected(), ball);
    input.InjectPointerMove(screen(start.x + 0.5, start.y + 0.25));
    app.RunFrames(1);
    input.InjectPointerMove(screen(start.x + 1.0, start.y + 0.5));
    app.RunFrames(1);
    EXPECT_DOUBLE_EQ(edited.Position(ball).x, start.x) << "applied only on release";
    input.InjectPointerUp(screen(start.x + 1.0, start.y + 0.5));
    app.RunFrames(2);
    // The position has gone from world units to pixels and back, so it matches only approximately.
    EXPECT_NEAR(edited.Position(ball).x, start.x + 1.0, 0.02);
    EXPECT_NEAR(edited.Position(ball).y, start.y + 0.5, 0.02);
    ASSERT_TRUE(edited.Undo());
    EXPECT_DOUBLE_EQ(edited.Position(ball).x, start.x);
    // A single undo has emptied the history, so the two pointer moves did not become separate
    // steps.
    EXPECT_FALSE(edited.CanUndo());

    // A click on empty space selects nothing and moves nothing.
    input.InjectPointerDown(screen(start.x + 30, start.y));
    app.RunFrames(1);
    input.InjectPointerUp(screen(start.x + 30, start.y));
    app.RunFrames(1);
    EXPECT_FALSE(edited.selected());
    EXPECT_FALSE(edited.CanUndo());
}


TEST_F(ScratchLevels, KeysEditUndoSaveAndPlayTheLevelAsItStands) {
    auto session = SessionFor(3);
    ASSERT_TRUE(session);
    const fs::path file = session->document.file();
    const std::string shipped = Slurp(file);
    // Ctrl+S takes its asset root, template setup and level config from the session, the same
    // three inputs the fixture's Save() passes directly.
    session->assetRoot = root_;
    session->setup = [](engine::Templates& t) { SetUpTemplates(t); };
    session->config = &ConfigOf(3);
    // The app must read from the scratch root, since P writes its play copy there and the level
    // scene then loads it.
    auto owner = EditorApp(session, true);
    GameApp& app = *owner;
    // Declared after the app it refers to, so it is also destroyed first if an assertion ends the
    // test early.
    auto play = std::make_unique<EditorPlay>(app, session, 3, "edit");
    engine::Camera* camera = engine::Camera::main(app.engine());
    ASSERT_NE(camera, nullptr);
    engine::Input& input = app.engine().input();
    LevelDocument& edited = session->document;

    const std::size_t ball = FirstBall(edited);
    ASSERT_LT(ball, edited.ObjectCount());
    const Point start = edited.Position(ball);
    const auto screen = ScreenOf(camera);
    auto key = [&](SDL_Keycode k, Uint16 mods = KMOD_NONE) {
        input.InjectKey(k, mods);
        app.RunFrames(1);
    };
    input.InjectPointerDown(screen(start.x, start.y));
    app.RunFrames(1);
    input.InjectPointerMove(screen(start.x + 1.0, start.y));
    app.RunFrames(1);
    input.InjectPointerUp(screen(start.x + 1.0, start.y));
    app.RunFrames(1);
    ASSERT_NEAR(edited.Position(ball).x, start.x + 1.0, 0.02);

    // Ctrl+Z takes the drag back and Ctrl+Y brings it again; the same letters
    // without Ctrl do nothing of the kind (and Ctrl+R does not rotate).
    key(SDLK_z, KMOD_LCTRL);
    EXPECT_DOUBLE_EQ(edited.Position(ball).x, start.x);
    key(SDLK_y, KMOD_RCTRL);
    EXPECT_NEAR(edited.Position(ball).x, start.x + 1.0, 0.02);
    key(SDLK_z);
    EXPECT_NEAR(edited.Position(ball).x, start.x + 1.0, 0.02);
    const double angle = edited.Rotation(ball);
    key(SDLK_r, KMOD_LCTRL);
    EXPECT_DOUBLE_EQ(edited.Rotation(ball), angle);

    // Ctrl+S writes the file through the level checks.
    key(SDLK_s, KMOD_LCTRL);
    EXPECT_NE(Slurp(file), shipped);
    EXPECT_NE(session->status.find("saved"), std::string::npos) << session->status;

    // P plays the document in the game's level scene, the moved ball where the
    // editor put it; E comes back with the document as it was.
    key(SDLK_p);
    app.RunFrames(3);
    ASSERT_EQ(app.engine().scenes().activeScene().name(), "player1");
    EXPECT_TRUE(fs::exists(play->playFile()));
    // Looks up the active scene on each call, so it sees the level being played. The 0.05
    // tolerance is far below the one-unit drag: a ball moved from x = 2 to 3 matches only the
    // second position.
    const auto ballAt = [&](double x, double y) {
        for (auto* b : app.engine().scenes().activeScene().FindObjectsOfType<ColoredBallController>()) {
            const engine::Vec2 p = b->transform().position();
            if (std::abs(p.x - x) < 0.05 && std::abs(p.y - y) < 0.05) return true;
        }
        return false;
    };
    EXPECT_TRUE(ballAt(start.x + 1.0, start.y));
    EXPECT_FALSE(ballAt(start.x, start.y));
    key(SDLK_e);
    app.RunFrames(2);
    EXPECT_EQ(app.engine().scenes().activeScene().name(), "edit");
    EXPECT_NEAR(edited.Position(ball).x, start.x + 1.0, 0.02);
    // The undo history survives the trip into the level scene and back.
    EXPECT_TRUE(edited.CanUndo());

    // The path is copied out first because the object that supplies it is gone after the reset.
    const fs::path copy = play->playFile();
    play.reset();
    EXPECT_FALSE(fs::exists(copy)) << "the play copy goes with the editor";
}


TEST_F(ScratchLevels, TheSelectionsHandlesTurnAndResizeItInOneUndoStepEach) {
    auto session = SessionFor(3);
    ASSERT_TRUE(session);
    auto owner = EditorApp(session);
    GameApp& app = *owner;
    const auto screen = ScreenOf(engine::Camera::main(app.engine()));
    engine::Input& input = app.engine().input();
    LevelDocument& edited = session->document;
    auto* controller = app.engine().scenes().activeScene().FindObjectsOfType<LevelEditorController>().front();
    // Passes through the midpoint, so that each drag consists of several moves and can show
    // whether they collapse into one undo step.
    auto drag = [&](Point from, Point to) {
        input.InjectPointerDown(screen(from.x, from.y));
        app.RunFrames(1);
        input.InjectPointerMove(screen((from.x + to.x) / 2, (from.y + to.y) / 2));
        app.RunFrames(1);
        input.InjectPointerMove(screen(to.x, to.y));
        app.RunFrames(1);
        input.InjectPointerUp(screen(to.x, to.y));
        app.RunFrames(1);
    };

    const std::size_t ball = FirstBall(edited);
    ASSERT_LT(ball, edited.ObjectCount());
    const Point c = edited.Position(ball);
    edited.Select(ball);
    // The position is optional, so this check has to come before the dereferences below.
    ASSERT_TRUE(controller->HandlePosition(LevelEditorController::Handle::ROTATE));
    const double angle = edited.Rotation(ball);

    // The rotate handle swung a quarter turn round the centre.
    const Point rotate = *controller->HandlePosition(LevelEditorController::Handle::ROTATE);
    // Turns the offset from the centre by 90 degrees, (dx, dy) to (-dy, dx). With the centre at
    // (0, 0), a handle at (0, 1) goes to (-1, 0), which is counterclockwise.
    const Point quarter{c.x - (rotate.y - c.y), c.y + (rotate.x - c.x)};
    drag(rotate, quarter);
    EXPECT_EQ(edited.selected(), ball) << "grabbing a handle keeps the selection";
    // The remainder folds whole turns away: from 350 degrees to 80 gives 80 - 350 - 90 = -360,
    // which becomes 0.
    EXPECT_NEAR(std::remainder(edited.Rotation(ball) - angle - 90.0, 360.0), 0.0, 1.0);
    EXPECT_NEAR(edited.Position(ball).x, c.x, 1e-9) << "turning does not move it";

    // The resize handle pulled out to twice its distance doubles the ball.
    // Its size: the collider's radius when the object carries one, else its scale.
    auto size = [&] {
        const DocJson& object = edited.Object(ball);
        if (auto comps = object.find("components"); comps != object.end())
            for (const auto& comp : *comps)
                if (comp.value("type", std::string()) == "CircleCollider2D" && comp.contains("radius"))
                    return comp["radius"].get<double>();
        return object.value("scale", DocJson::array({1.0, 1.0}))[0].get<double>();
    };
    const DocJson before = edited.Object(ball);
    const double small = size();
    // Read after the turn rather than before it, so the drag starts where the handle is now.
    const Point resize = *controller->HandlePosition(LevelEditorController::Handle::RESIZE);
    // Doubles the offset from the centre: with c.x = 1 and the handle at 1.5, the drag ends at 2.
    drag(resize, {c.x + (resize.x - c.x) * 2, c.y + (resize.y - c.y) * 2});
    EXPECT_NEAR(size(), small * 2, small * 0.02);
    ASSERT_TRUE(edited.Undo());
    EXPECT_EQ(edited.Object(ball), before) << "one undo step per handle drag";
    // The second undo takes back the rotation, and nothing is left after it, so selecting the ball
    // was not recorded as an edit.
    ASSERT_TRUE(edited.Undo());
    EXPECT_DOUBLE_EQ(edited.Rotation(ball), angle);
    EXPECT_FALSE(edited.CanUndo());
}

}  // namespace
}  // namespace morvessa::editor
