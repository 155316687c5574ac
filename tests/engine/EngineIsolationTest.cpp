#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"

using namespace engine;

namespace {

bool Near(Color a, Color b, float tol = 0.08f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

// One engine with what a game run has: physics, a renderer, a camera, a
// canvas with a strip along the top, a line across the middle of the world
// and a ball collider at the origin.
struct World {
    std::unique_ptr<Engine> engine;
    PhysicsWorld* physics = nullptr;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    LineRenderer* line = nullptr;
    Collider2D* ball = nullptr;

    World(std::uint32_t seed, Color background, Color strip, Color lineColor) {
        EngineConfig config;
        config.headless = true;
        config.seed = seed;
        engine = std::make_unique<Engine>(config);
        physics = engine->AddSystem(std::make_unique<PhysicsWorld>());
        RendererConfig rc;
        rc.width = 90;
        rc.height = 160;
        renderer = engine->AddSystem(std::make_unique<Renderer>(rc));
        Scene& scene = engine->scenes().activeScene();
        camera = scene.CreateObject("Camera")->AddComponent<Camera>();
        camera->backgroundColor = background;
        GameObject* canvasObject = scene.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        GameObject* stripObject = scene.CreateObject("Strip", canvasObject);
        stripObject->AddComponent<UIImage>()->color = strip;
        auto* rect = stripObject->GetComponent<RectTransform>();
        rect->anchorMin = {0.f, 1.f};
        rect->anchorMax = {1.f, 1.f};
        rect->pivot = {0.5f, 1.f};
        rect->sizeDelta = {0.f, 200.f};
        line = scene.CreateObject("Line")->AddComponent<LineRenderer>();
        line->SetPositions({{-4.f, 0.f}, {4.f, 0.f}});
        line->SetWidth(1.f);
        line->SetColors(lineColor, lineColor);
        GameObject* ballObject = scene.CreateObject("Ball");
        ball = ballObject->AddComponent<CircleCollider2D>();
    }

    // (x, y) in 0..1 of the drawn frame.
    Color PixelAt(float x, float y) {
        renderer->DrawFrame(*engine);
        return renderer->device().ReadPixel(static_cast<int>(x * 89.f), static_cast<int>(y * 159.f));
    }
};

const Color kGreen{0.f, 1.f, 0.f, 1.f};
const Color kRed{1.f, 0.f, 0.f, 1.f};
const Color kBlue{0.f, 0.f, 1.f, 1.f};
const Color kYellow{1.f, 1.f, 0.f, 1.f};
const Color kWhite{1.f, 1.f, 1.f, 1.f};
const Color kBlack{0.f, 0.f, 0.f, 1.f};

TEST(EngineIsolation, CamerasCanvasesAndRenderablesBelongToTheirOwnEngine) {
    World a(7, kGreen, kBlue, kWhite);
    World b(7, kRed, kYellow, kBlack);
    // The later camera of the other engine, even deeper, is not this engine's main one.
    b.camera->depth = 10;
    EXPECT_EQ(Camera::main(*a.engine), a.camera);
    EXPECT_EQ(Camera::main(*b.engine), b.camera);
    EXPECT_EQ(Canvas::RootCanvases(*a.engine), std::vector<Canvas*>{a.canvas});
    EXPECT_EQ(Canvas::RootCanvases(*b.engine), std::vector<Canvas*>{b.canvas});
    ASSERT_EQ(a.engine->renderables().size(), 1u);
    EXPECT_EQ(a.engine->renderables()[0], a.line);

    // Each renderer draws its own world: background, line and strip.
    struct Probe {
        float x, y;
        Color a, b;
    };
    for (const Probe& p : {Probe{0.1f, 0.3f, kGreen, kRed}, Probe{0.5f, 0.5f, kWhite, kBlack},
                           Probe{0.5f, 0.02f, kBlue, kYellow}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_TRUE(Near(a.PixelAt(p.x, p.y), p.a));
        EXPECT_TRUE(Near(b.PixelAt(p.x, p.y), p.b));
    }

    // Switching one engine's camera off leaves it without a main camera; the
    // other engine's camera does not stand in.
    a.camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(*a.engine), nullptr);
    EXPECT_EQ(Camera::main(*b.engine), b.camera);
    // Destroyed objects leave the engine's lists when they are freed.
    Destroy(b.line->gameObject());
    b.engine->RunFrame();
    EXPECT_TRUE(b.engine->renderables().empty());
    EXPECT_EQ(a.engine->renderables().size(), 1u);
}

TEST(EngineIsolation, PhysicsQueriesAndLayersStayInTheirWorld) {
    World a(1, kGreen, kBlue, kWhite);
    World b(1, kRed, kYellow, kBlack);
    a.ball->transform().SetPosition({2.f, 0.f});
    const auto nearA = Physics2D::OverlapCircleAll(*a.engine, {2.f, 0.f}, 0.1f);
    EXPECT_EQ(nearA, std::vector<Collider2D*>{a.ball});
    EXPECT_TRUE(Physics2D::OverlapCircleAll(*b.engine, {2.f, 0.f}, 0.1f).empty());
    EXPECT_EQ(Physics2D::OverlapCircle(*b.engine, {0.f, 0.f}, 0.1f), b.ball);

    ASSERT_TRUE(a.physics->layers().Define("Ghost", 17));
    a.physics->layers().SetCollides(17, 0, false);
    EXPECT_EQ(b.physics->layers().NameToLayer("Ghost"), -1);
    EXPECT_TRUE(b.physics->layers().Collides(17, 0));
    a.ball->gameObject()->layer = 17;
    EXPECT_TRUE(Physics2D::OverlapCircleAll(*a.engine, {2.f, 0.f}, 0.1f, PhysicsLayers::LayerBit(0)).empty());
    EXPECT_EQ(Physics2D::OverlapCircleAll(*b.engine, {0.f, 0.f}, 0.1f, PhysicsLayers::LayerBit(0)).size(), 1u);
}

TEST(EngineIsolation, EachEngineDrawsItsOwnSeededNumbers) {
    EngineConfig config;
    config.seed = 99u;
    Engine a(config);
    Engine b(config);
    Random replay(99u);
    // Draws from one engine do not move the other's sequence.
    std::vector<int> fromA, expected;
    for (int i = 0; i < 8; ++i) fromA.push_back(a.random().Range(0, 1000));
    for (int i = 0; i < 8; ++i) expected.push_back(replay.Range(0, 1000));
    EXPECT_EQ(fromA, expected);
    std::vector<int> fromB;
    for (int i = 0; i < 8; ++i) fromB.push_back(b.random().Range(0, 1000));
    EXPECT_EQ(fromB, expected);
    // Seeding one engine again leaves the other where it was.
    const int nextOfB = Random(replay).Range(0, 1000);
    a.random().Seed(5);
    EXPECT_EQ(b.random().Range(0, 1000), nextOfB);
    EXPECT_EQ(b.random().GetSeed(), std::optional<std::uint32_t>(99u));
}

TEST(EngineIsolation, EachRendererKeepsItsFontsUntilItGoes) {
    const int before = TTF_WasInit();
    auto a = std::make_unique<World>(1, kGreen, kBlue, kWhite);
    auto b = std::make_unique<World>(1, kRed, kYellow, kBlack);
    const Vec2 sizeA = a->renderer->fonts().Measure("Morvessa", 24, false);
    const Vec2 sizeB = b->renderer->fonts().Measure("Morvessa", 24, false);
    if (sizeA.x <= 0.f) GTEST_SKIP() << "no DejaVu font on this machine";
    EXPECT_EQ(sizeB, sizeA);
    EXPECT_EQ(a->renderer->fonts().openCount(), 1u);
    EXPECT_EQ(TTF_WasInit(), before + 2) << "each cache holds its own reference on SDL_ttf";
    // One engine going closes its fonts and drops its reference; the other
    // engine's fonts stay open and measure as before.
    b.reset();
    EXPECT_EQ(TTF_WasInit(), before + 1);
    EXPECT_EQ(a->renderer->fonts().Measure("Morvessa", 24, false), sizeA);
    a.reset();
    EXPECT_EQ(TTF_WasInit(), before);
}

}  // namespace
