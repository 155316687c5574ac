/*
 * Renders real frames and reads single pixels to check how rotated UI elements are drawn.
 * TurnScene sets up a renderer, a camera with a black background and a canvas; its At method draws
 * a new frame and then samples one canvas point. A test can therefore change a rotation or pivot
 * and simply sample again, with no layout call of its own. Flat, clearly different colours tell
 * which element, or which half of a sprite, covers a point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpritePainter.h"
#include "engine/render/SpriteSheets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"

using namespace engine;

namespace {

// Only red, green and blue are compared, each within the tolerance; alpha is ignored.
bool Near(Color a, Color b, float tol = 0.1f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

const Color kTurnBlack{0.f, 0.f, 0.f, 1.f};
const Color kTurnGreen{0.f, 1.f, 0.f, 1.f};
const Color kTurnRed{1.f, 0.f, 0.f, 1.f};
const Color kTurnBlue{0.f, 0.f, 1.f, 1.f};

struct TurnScene {
    // The engine must come first, since the next two members are initialised from it. The renderer
    // is handed over to the engine, and the pointer kept here is only borrowed.
    Engine engine;
    Renderer* renderer = engine.AddSystem(std::make_unique<Renderer>(RendererConfig{}));
    Scene& scene = engine.scenes().activeScene();
    GameObject* canvas = nullptr;
    TurnScene() {
        scene.CreateObject("Main Camera")->AddComponent<Camera>()->backgroundColor = kTurnBlack;
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    UIImage* Image(GameObject* parent, Vec2 at, Vec2 size, Color color) {
        GameObject* go = scene.CreateObject("Image", parent);
        auto* image = go->AddComponent<UIImage>();
        image->color = color;
        // The position is an offset from the parent's centre to the element's centre, so a child's
        // offset turns along with its parent.
        go->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, at, size);
        return image;
    }
    // The pixel at a canvas point (1080 x 1920 units on the 540 x 960 frame).
    Color At(Vec2 canvasPoint) {
        // Each sample draws its own frame, so changes made since the last one are included.
        renderer->DrawFrame(engine);
        Canvas* c = canvas->GetComponent<Canvas>();
        // For example, canvas point (800, 960) becomes pixel (400, 480).
        const Vec2 px = c->CanvasToScreen(canvasPoint);
        return renderer->device().ReadPixel(static_cast<int>(px.x), static_cast<int>(px.y));
    }
};

// A bar lying across the centre and a marker at its right end: a quarter
// turn stands the bar up and carries the marker to the top, turned with it.
TEST(UITurn, ATurnedElementTurnsAboutItsPivotAndTakesItsChildrenAlong) {
    TurnScene s;
    // Without a working device the pixels mean nothing, so the test stops here and shows the
    // device's error.
    ASSERT_TRUE(s.renderer->ok()) << s.renderer->device().error();
    UIImage* bar = s.Image(s.canvas, {}, {600.f, 60.f}, kTurnGreen);
    // The bar covers x 240..840 and the marker 770..830 at its full height, so red hides green at
    // that end only.
    s.Image(bar->gameObject(), {260.f, 0.f}, {60.f, 60.f}, kTurnRed);
    const Vec2 centre{540.f, 960.f};

    struct Case {
        float degrees;
        Vec2 greenAt, redAt, blackAt;
    };
    // Positive angles turn counter-clockwise: at 90 degrees the marker moves from 260 right of the
    // centre to 260 above it. Each black point is one the bar would cover if it were a quarter
    // turn off.
    const Case cases[] = {
        {0.f, centre + Vec2{-200.f, 0.f}, centre + Vec2{260.f, 0.f}, centre + Vec2{0.f, 200.f}},
        {90.f, centre + Vec2{0.f, -200.f}, centre + Vec2{0.f, 260.f}, centre + Vec2{-200.f, 0.f}},
        {180.f, centre + Vec2{200.f, 0.f}, centre + Vec2{-260.f, 0.f}, centre + Vec2{0.f, -200.f}},
        {-90.f, centre + Vec2{0.f, 200.f}, centre + Vec2{0.f, -260.f}, centre + Vec2{200.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        // The angle is set outright, not added, so the cases do not depend on their order.
        bar->transform().localRotation = c.degrees;
        EXPECT_TRUE(Near(s.At(c.greenAt), kTurnGreen));
        EXPECT_TRUE(Near(s.At(c.redAt), kTurnRed));
        EXPECT_TRUE(Near(s.At(c.blackAt), kTurnBlack));
    }
}

// A sprite turns about its own pivot, not its centre: pinned at its left
// edge, a half turn swings it to the other side of the pin, mirrored.
TEST(UITurn, ATurnedSpriteDrawsMirroredAroundAnOffCentrePivot) {
    TurnScene s;
    ASSERT_TRUE(s.renderer->ok()) << s.renderer->device().error();
    // Red fills the left half and blue the right, so the order of the colours shows which way the
    // sprite faces.
    SpriteSheets::Register("turn_test", "red_blue", {128, 64, 128.f, [](SpritePainter& p) {
                               p.Fill([](Vec2 q) { return SpritePainter::Box(q, {0.25f, 0.25f}, {0.25f, 0.25f}); }, kTurnRed);
                               p.Fill([](Vec2 q) { return SpritePainter::Box(q, {0.75f, 0.25f}, {0.25f, 0.25f}); }, kTurnBlue);
                           }});
    UIImage* image = s.Image(s.canvas, {}, {400.f, 200.f}, Color{1.f, 1.f, 1.f, 1.f});
    image->sprite = SpriteSheets::Get("turn_test", "red_blue");
    // Moving the pivot to the left edge leaves the pinned point at the canvas centre. The image
    // now covers x 540..940, red up to 740 and blue beyond.
    image->rectTransform()->pivot = {0.f, 0.5f};
    const Vec2 pin{540.f, 960.f};

    EXPECT_TRUE(Near(s.At(pin + Vec2{100.f, 0.f}), kTurnRed));
    EXPECT_TRUE(Near(s.At(pin + Vec2{300.f, 0.f}), kTurnBlue));
    EXPECT_TRUE(Near(s.At(pin + Vec2{-100.f, 0.f}), kTurnBlack));

    // The image now covers x 140..540 with red still next to the pin, so 440 reads red, 240 blue
    // and 640 is empty.
    image->transform().localRotation = 180.f;
    EXPECT_TRUE(Near(s.At(pin + Vec2{-100.f, 0.f}), kTurnRed));
    EXPECT_TRUE(Near(s.At(pin + Vec2{-300.f, 0.f}), kTurnBlue));
    EXPECT_TRUE(Near(s.At(pin + Vec2{100.f, 0.f}), kTurnBlack));
}

}  // namespace
