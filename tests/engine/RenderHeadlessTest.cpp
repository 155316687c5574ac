#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpritePainter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteSheets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "engine/LogCapture.h"

using namespace engine;

namespace {

// Alpha is not compared. The tolerance of 0.08 is about 20 steps of 255 per channel, which leaves
// room for blending and rounding.
bool Near(Color a, Color b, float tol = 0.08f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

TEST(RenderHeadless, SceneWithSpriteAndTextSavesAPortraitPng) {
    EngineConfig config;
    config.headless = true;
    Engine engine(config);
    Renderer* renderer = engine.AddSystem(std::make_unique<Renderer>(RendererConfig{}));
    // Later lines use the device, so the test stops here with the device's own error if it could
    // not be set up.
    ASSERT_TRUE(renderer->ok()) << renderer->device().error();
    EXPECT_TRUE(renderer->headless());

    Scene& scene = engine.scenes().activeScene();
    GameObject* camObj = scene.CreateObject("Main Camera");
    Camera* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = Color::FromBytes(0, 0, 40);

    GameObject* ball = scene.CreateObject("Ball");
    ball->transform().SetPosition({0.f, 2.f});
    SpriteSheets::Register("render_test", "red_disc", {128, 128, 128.f, [](SpritePainter& p) {
                               p.Fill([](Vec2 q) { return SpritePainter::Circle(q, {0.5f, 0.5f}, 0.47f); },
                                      Color::FromBytes(232, 44, 52));
                           }});
    SpriteRef disc = SpriteSheets::Get("render_test", "red_disc");
    // Get also returns a sprite for a name it doesn't know, so this makes sure that the registered
    // disc is the one drawn.
    ASSERT_FALSE(disc.placeholder());
    auto* sr = ball->AddComponent<SpriteRenderer>(disc);
    sr->size = {2.f, 2.f};

    GameObject* canvasObj = scene.CreateObject("Canvas");
    canvasObj->AddComponent<Canvas>();
    GameObject* label = scene.CreateObject("Label", canvasObj);
    auto* text = label->AddComponent<UIText>();
    // The tag changes the color of "12" alone, so the label should yield both white and yellow
    // pixels.
    text->text = "Level <color=#FFFF00>12</color>";
    text->fontSize = 80;
    text->color = Color{1, 1, 1, 1};
    label->GetComponent<RectTransform>()->Place({0.5f, 0.f}, {0.f, 100.f}, {900.f, 200.f});

    renderer->DrawFrame(engine);
    auto path = std::filesystem::temp_directory_path() / "morvessa_render_headless.png";
    // A picture left by an earlier run would otherwise let the checks on the file pass even if
    // nothing was saved.
    std::filesystem::remove(path);
    ASSERT_TRUE(renderer->SavePng(path.string()));

    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 540);
    EXPECT_EQ(loaded->h, 960);
    EXPECT_GT(loaded->h, loaded->w);
    SDL_FreeSurface(loaded);

    // The ball's centre is red, the background is the camera's color.
    Vec2 ballPx = cam->WorldToScreen({0.f, 2.f});
    Color centre = renderer->device().ReadPixel(static_cast<int>(ballPx.x), static_cast<int>(ballPx.y) + 10);
    EXPECT_GT(centre.r, 0.6f);
    EXPECT_LT(centre.g, 0.4f);
    EXPECT_TRUE(Near(renderer->device().ReadPixel(10, 10), Color::FromBytes(0, 0, 40)));

    // Text pixels appear inside the label's rectangle: white and the tag's yellow.
    Rect r = label->GetComponent<RectTransform>()->screenRect();
    // The anchor is at the bottom of the canvas and the picture is 960 pixels high, so a flipped y
    // would put the label near the top.
    EXPECT_GT(r.y, 700.f);  // near the bottom: y up in the canvas, down on screen
    auto pixels = renderer->device().ReadPixels();
    int white = 0, yellow = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
            // Pixels are four bytes each in rows of 540 without padding: x = 10, y = 2 starts at
            // byte (2 * 540 + 10) * 4 = 4360.
            const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * 540 + x) * 4];
            if (p[0] > 230 && p[1] > 230 && p[2] > 230) ++white;
            // Blue alone separates yellow from white. Glyph edges blended into the dark background
            // mostly count as neither.
            if (p[0] > 230 && p[1] > 230 && p[2] < 60) ++yellow;
        }
    }
    // These are low minimums rather than exact counts, so small differences in how glyphs are
    // rasterised don't matter.
    EXPECT_GT(white, 100);
    EXPECT_GT(yellow, 50);
}

TEST(RenderHeadless, LandscapeWindowKeepsThePortraitGameBetweenBars) {
    EngineConfig config;
    Engine engine(config);
    RendererConfig rc;
    rc.width = 960;
    rc.height = 540;
    Renderer* renderer = engine.AddSystem(std::make_unique<Renderer>(rc));
    ASSERT_TRUE(renderer->ok());
    Camera* cam = engine.scenes().activeScene().CreateObject("Camera")->AddComponent<Camera>();
    cam->backgroundColor = Color{0, 1, 0, 1};
    renderer->DrawFrame(engine);
    Rect vp = renderer->viewport();
    EXPECT_NEAR(vp.w / vp.h, kBoardAspect, 1e-4f);
    // At 540 pixels high the game is 303.75 wide, which leaves a bar of about 328 on each side. So
    // x = 5 falls in the left bar and x = 480 in the middle of the game.
    EXPECT_TRUE(Near(renderer->device().ReadPixel(5, 270), Color{0, 0, 0, 1}));      // bar
    EXPECT_TRUE(Near(renderer->device().ReadPixel(480, 270), Color{0, 1, 0, 1}));    // game
    // Input's pointer-to-world goes through the same view.
    Vec2 w = renderer->ScreenToWorld(engine, {480.f, 270.f});
    // The camera stands at the origin, so the middle of the window must map to world (0, 0).
    EXPECT_NEAR(w.x, 0.f, 1e-3f);
    EXPECT_NEAR(w.y, 0.f, 1e-3f);
}

TEST(RenderHeadless, UnknownSpriteIsAPlaceholderNotACrash) {
    SpriteRef missing = SpriteSheets::Get("horns", "no_such_horn");
    // Get gives a usable reference even for an unknown name, so callers that need to know must ask
    // placeholder() or use TryGet.
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing.placeholder());
    Color c = missing.image()->PixelAt(2, 2);
    EXPECT_TRUE(Near(c, Color{1, 0, 1, 1}));
    EXPECT_FALSE(SpriteSheets::TryGet("horns", "no_such_horn"));
    // Asking for the unknown name above must not have registered it.
    EXPECT_FALSE(SpriteSheets::Has("horns", "no_such_horn"));
}

// Drawing is game code too: a renderable or UI element that throws is logged,
// the rest of the picture is drawn and the frames go on.
struct BrokenRenderable : Renderable {
    // The message thrown here is looked for in the log below, so the two texts must stay the same.
    void Draw(RenderDevice&, const ViewTransform&) override { throw std::runtime_error("no sprite for this piece"); }
};
struct BrokenUIElement : UIElement {
    void DrawUI(const UIDrawContext&) override { throw std::runtime_error("text lost"); }
};

TEST(RenderHeadless, ThrowingDrawsAreLoggedAndTheRestIsDrawn) {
    // Declared before the engine, so it is there for the engine's whole life and is destroyed
    // after it.
    enginetest::LogCapture logged;
    Engine engine;
    Renderer* renderer = engine.AddSystem(std::make_unique<Renderer>(RendererConfig{}));
    ASSERT_TRUE(renderer->ok()) << renderer->device().error();
    Scene& scene = engine.scenes().activeScene();
    Camera* cam = scene.CreateObject("Main Camera")->AddComponent<Camera>();
    // Its order is below the disc's, so the disc can only appear if drawing went on after the
    // throw.
    scene.CreateObject("BrokenPiece")->AddComponent<BrokenRenderable>()->sortingOrder = 0;
    // An unregistered name draws the magenta stand-in: red enough to find.
    GameObject* disc = scene.CreateObject("Disc");
    disc->AddComponent<SpriteRenderer>(SpriteSheets::Get("test_sheet", "missing"))->size = {2.f, 2.f};
    disc->GetComponent<SpriteRenderer>()->sortingOrder = 1;

    GameObject* canvasObj = scene.CreateObject("Canvas");
    canvasObj->AddComponent<Canvas>();
    // Created before the panel, whose green shows that the rest of the UI is still drawn.
    scene.CreateObject("BrokenLabel", canvasObj)->AddComponent<BrokenUIElement>();
    GameObject* panel = scene.CreateObject("Panel", canvasObj);
    panel->AddComponent<UIImage>()->color = Color{0.f, 1.f, 0.f, 1.f};
    panel->GetComponent<RectTransform>()->Place({0.5f, 0.f}, {0.f, 100.f}, {200.f, 100.f});

    engine.RunFrame();
    // The second frame shows that a throw doesn't end the loop, and the frame count confirms that
    // both ran.
    engine.RunFrame();
    EXPECT_EQ(engine.time().frameCount(), 2);

    Vec2 discPx = cam->WorldToScreen({0.f, 0.f});
    Color centre = renderer->device().ReadPixel(static_cast<int>(discPx.x), static_cast<int>(discPx.y) + 10);
    EXPECT_GT(centre.r, 0.6f);
    EXPECT_LT(centre.g, 0.4f);
    Rect r = panel->GetComponent<RectTransform>()->screenRect();
    EXPECT_TRUE(Near(renderer->device().ReadPixel(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2)),
                     Color{0.f, 1.f, 0.f, 1.f}));
    // The log line names the object and carries the exception's text, which is how a failing
    // component can be found.
    EXPECT_TRUE(logged.Has("error|Draw of a component on 'BrokenPiece' failed: no sprite for this piece")) << logged.text();
    EXPECT_TRUE(logged.Has("error|DrawUI of a component on 'BrokenLabel' failed: text lost")) << logged.text();
}

}  // namespace
