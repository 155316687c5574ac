// The loop presents a frame only when it would look different from the one
// already on screen.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpritePainter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteSheets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"

using namespace engine;

namespace {

bool Near(Color a, Color b, float tol = 0.08f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

class RenderPresentTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine;
    Renderer* renderer = nullptr;
    GameObject* ball = nullptr;
    SpriteRenderer* sprite = nullptr;
    UIText* label = nullptr;

    void SetUp() override {
        EngineConfig config;
        config.headless = true;
        engine = std::make_unique<Engine>(config);
        renderer = engine->AddSystem(std::make_unique<Renderer>(RendererConfig{}));
        ASSERT_TRUE(renderer->ok()) << renderer->device().error();
        Scene& scene = engine->scenes().activeScene();
        scene.CreateObject("Main Camera")->AddComponent<Camera>()->backgroundColor = Color::FromBytes(0, 0, 40);
        SpriteSheets::Register("present_test", "disc", {64, 64, 64.f, [](SpritePainter& p) {
                                   p.Fill([](Vec2 q) { return SpritePainter::Circle(q, {0.5f, 0.5f}, 0.47f); },
                                          Color::FromBytes(232, 44, 52));
                               }});
        ball = scene.CreateObject("Ball");
        sprite = ball->AddComponent<SpriteRenderer>(SpriteSheets::Get("present_test", "disc"));
        sprite->size = {2.f, 2.f};
        GameObject* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* text = scene.CreateObject("Label", canvas);
        label = text->AddComponent<UIText>();
        label->text = "Score 10";
        label->fontSize = 40;
        text->GetComponent<RectTransform>()->Place({0.5f, 0.f}, {0.f, 60.f}, {400.f, 80.f});
        engine->RunFrame();
    }
    // Presents of one more frame: 0 or 1.
    std::int64_t PresentsOfNextFrame() {
        const std::int64_t before = renderer->framesPresented();
        engine->RunFrame();
        return renderer->framesPresented() - before;
    }
};

TEST_F(RenderPresentTest, AFrameWithNothingChangedPresentsNothing) {
    EXPECT_EQ(PresentsOfNextFrame(), 0);
    EXPECT_EQ(PresentsOfNextFrame(), 0);
    // Moving something and putting it back within one frame changes nothing.
    ball->transform().localPosition = {1.f, 0.f};
    ball->transform().localPosition = {0.f, 0.f};
    EXPECT_EQ(PresentsOfNextFrame(), 0);
}

TEST_F(RenderPresentTest, EachKindOfChangePresentsOnceAndThePictureFollows) {
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"moved", [&] { ball->transform().localPosition = {2.f, 0.f}; }},
        {"turned", [&] { ball->transform().localRotation = 30.f; }},
        {"tinted", [&] { sprite->color = Color{0.f, 1.f, 0.f, 1.f}; }},
        {"hidden", [&] { sprite->SetEnabled(false); }},
        {"shown", [&] { sprite->SetEnabled(true); }},
        {"text", [&] { label->text = "Score 20"; }},
        {"forced", [&] { renderer->Invalidate(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_EQ(PresentsOfNextFrame(), 1);
        EXPECT_EQ(PresentsOfNextFrame(), 0);
    }
    // The surface shows the last changes: the red disc, tinted green (only
    // its little green is left), at x = 2.
    const Vec2 at = Camera::main(*engine)->WorldToScreen({2.f, 0.f});
    EXPECT_TRUE(Near(renderer->device().ReadPixel(static_cast<int>(at.x), static_cast<int>(at.y)),
                     Color::FromBytes(0, 44, 0)));
}

TEST_F(RenderPresentTest, DrawingOutsideAFrameMakesTheNextFrameDrawAgain) {
    const Vec2 at = Camera::main(*engine)->WorldToScreen({0.f, 0.f});
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    const Color red = renderer->device().ReadPixel(x, y);
    renderer->device().FillRect({at.x - 5.f, at.y - 5.f, 10.f, 10.f}, Color{1.f, 1.f, 1.f, 1.f});
    ASSERT_TRUE(Near(renderer->device().ReadPixel(x, y), Color{1.f, 1.f, 1.f, 1.f}));
    EXPECT_EQ(PresentsOfNextFrame(), 1);
    EXPECT_TRUE(Near(renderer->device().ReadPixel(x, y), red));
}

TEST_F(RenderPresentTest, MovesTooSmallToSeeWaitUntilTheyAddUp) {
    Camera* camera = Camera::main(*engine);
    const float unitsPerPixel = 1.f / (camera->WorldToScreen({1.f, 0.f}).x - camera->WorldToScreen({0.f, 0.f}).x);
    // 0.04 px a frame: the picture catches up every third frame, once the
    // creep since the last picture passes a tenth of a pixel.
    std::vector<std::int64_t> presents;
    for (int frame = 1; frame <= 6; ++frame) {
        ball->transform().localPosition = {0.04f * unitsPerPixel * static_cast<float>(frame), 0.f};
        presents.push_back(PresentsOfNextFrame());
    }
    EXPECT_EQ(presents, (std::vector<std::int64_t>{0, 0, 1, 0, 0, 1}));
    // A turn counts by how far it carries the corners: a thousandth of a
    // degree is nothing, a degree is well over a pixel.
    ball->transform().localRotation = 10.f;
    EXPECT_EQ(PresentsOfNextFrame(), 1);
    ball->transform().localRotation = 10.001f;
    EXPECT_EQ(PresentsOfNextFrame(), 0);
    ball->transform().localRotation = 11.f;
    EXPECT_EQ(PresentsOfNextFrame(), 1);
}

// A still board of sprites under one that moves: the board's picture is kept
// and each frame starts from it, and what ends up on screen is what drawing
// everything afresh gives.
class RenderKeptPictureTest : public ::testing::Test {
protected:
    struct Board {
        std::unique_ptr<Engine> engine;
        Renderer* renderer = nullptr;
        std::vector<GameObject*> still;
        GameObject* mover = nullptr;
    };

    static Board MakeBoard() {
        Board b;
        b.engine = std::make_unique<Engine>(EngineConfig{});
        // Wider than the board: the world is drawn clipped, between bars.
        RendererConfig config;
        config.width = 720;
        config.height = 960;
        b.renderer = b.engine->AddSystem(std::make_unique<Renderer>(config));
        Scene& scene = b.engine->scenes().activeScene();
        scene.CreateObject("Main Camera")->AddComponent<Camera>()->backgroundColor = Color::FromBytes(10, 20, 40);
        SpriteSheets::Register("kept_test", "disc", {48, 48, 48.f, [](SpritePainter& p) {
                                   p.Fill([](Vec2 q) { return SpritePainter::Circle(q, {0.5f, 0.5f}, 0.45f); },
                                          Color::FromBytes(40, 200, 90, 0.8f));
                               }});
        const SpriteRef disc = SpriteSheets::Get("kept_test", "disc");
        for (int i = 0; i < 12; ++i) {
            GameObject* o = scene.CreateObject("Still");
            o->AddComponent<SpriteRenderer>(disc)->size = {1.1f, 1.1f};
            o->transform().localPosition = {-3.f + 0.55f * static_cast<float>(i), -2.f + 0.3f * static_cast<float>(i % 4)};
            o->transform().localRotation = 17.f * static_cast<float>(i);
            b.still.push_back(o);
        }
        b.mover = scene.CreateObject("Mover");
        auto* sprite = b.mover->AddComponent<SpriteRenderer>(disc);
        sprite->size = {1.5f, 1.5f};
        sprite->color = Color{1.f, 0.5f, 0.5f, 0.9f};
        sprite->sortingOrder = 5;
        return b;
    }

    // Runs one frame of a fresh board in `b`'s state and returns its pixels.
    static std::vector<std::uint8_t> FreshPicture(const Board& b) {
        Board fresh = MakeBoard();
        for (std::size_t i = 0; i < b.still.size(); ++i)
            fresh.still[i]->transform().localPosition = b.still[i]->transform().localPosition;
        fresh.mover->transform().localPosition = b.mover->transform().localPosition;
        fresh.engine->RunFrame();
        return fresh.renderer->device().ReadPixels();
    }
};

TEST_F(RenderKeptPictureTest, FramesStartingFromTheKeptPictureMatchAFreshDrawing) {
    Board b = MakeBoard();
    ASSERT_TRUE(b.renderer->ok()) << b.renderer->device().error();
    // The mover crosses the left edge of the world's clip into the bar.
    const float left = Camera::main(*b.engine)->ScreenToWorld({b.renderer->viewport().x, 480.f}).x;
    for (int frame = 0; frame < 6; ++frame) {
        b.mover->transform().localPosition = {left + 0.6f - 0.2f * static_cast<float>(frame), 1.f};
        const std::int64_t before = b.renderer->framesPresented();
        b.engine->RunFrame();
        EXPECT_EQ(b.renderer->framesPresented() - before, 1) << "frame " << frame;
    }
    EXPECT_GT(b.renderer->device().keptCallCount(), 12u);
    EXPECT_EQ(b.renderer->device().ReadPixels(), FreshPicture(b));

    // A change inside the kept part: drawn right, and the picture kept again.
    b.still[3]->transform().localPosition += Vec2{0.5f, 0.5f};
    b.engine->RunFrame();
    EXPECT_EQ(b.renderer->device().ReadPixels(), FreshPicture(b));
    b.mover->transform().localPosition += Vec2{0.3f, 0.f};
    b.engine->RunFrame();
    b.mover->transform().localPosition += Vec2{0.3f, 0.f};
    b.engine->RunFrame();
    EXPECT_GT(b.renderer->device().keptCallCount(), 12u);
    EXPECT_EQ(b.renderer->device().ReadPixels(), FreshPicture(b));
}

}  // namespace
