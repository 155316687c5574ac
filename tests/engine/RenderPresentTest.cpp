// The loop presents a frame only when it would look different from the one
// already on screen.
#include <gtest/gtest.h>

#include <memory>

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

}  // namespace
