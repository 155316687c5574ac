/*
 * Checks which element a screen point hits and which component would react to a tap there. SetUp
 * builds and lays out a canvas with a panel and a button, and the tests then add labels, overlays
 * or groups and cast again. A hit carries two answers: gameObject is the element that stops the
 * ray, and target is the component that reacts, which may be null while the element still blocks.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRaycast.h"
#include "engine/ui/UIText.h"

using namespace engine;

namespace {

// Screen 540 x 960 (no renderer: the canvas default). A full-screen panel with a
// button in its middle; an overlay canvas drawn above it.
class UIRaycastTest : public ::testing::Test {
protected:
    Engine engine{EngineConfig{}};
    Scene& scene = engine.scenes().activeScene();

    GameObject* MakeCanvas(int order) {
        GameObject* go = scene.CreateObject("Canvas");
        // Canvases with a higher order lie on top, so the overlay at 5 is hit before the base
        // canvas at 0.
        go->AddComponent<Canvas>()->sortingOrder = order;
        return go;
    }
    GameObject* Image(GameObject* parent, Vec2 centre, Vec2 size, const char* name) {
        GameObject* go = scene.CreateObject(name, parent);
        go->AddComponent<UIImage>();
        // The RectTransform is fetched, not added: adding the UIImage is relied on to supply it.
        auto* rt = go->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.f, 0.f};  // positions from the parent's lower-left corner
        rt->anchoredPosition = centre;               // of the element's centre (pivot 0.5, 0.5)
        rt->sizeDelta = size;
        return go;
    }
    void SetUp() override {
        Canvas* c = MakeCanvas(0)->GetComponent<Canvas>();
        canvas = c->gameObject();
        panel = Image(canvas, {540, 960}, {1080, 1920}, "Panel");
        // The panel fills the canvas, so positions inside it equal canvas positions. The button
        // covers 340..740 by 860..1060 units, which is 170..370 by 430..530 pixels.
        buttonObj = Image(panel, {540, 960}, {400, 200}, "Button");
        button = buttonObj->AddComponent<UIButton>();
        button->onClick.Add([this] { ++clicks; });
        c->UpdateLayout(Rect{0, 0, 540, 960});
    }

    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    GameObject* buttonObj = nullptr;
    UIButton* button = nullptr;
    int clicks = 0;
    // Both points are screen pixels, not canvas units.
    const Vec2 centre{270.f, 480.f};   // over the button
    const Vec2 corner{20.f, 20.f};     // over the panel only
};

TEST_F(UIRaycastTest, TopmostElementWinsAndItsButtonIsTheTarget) {
    UIRaycastHit hit = UIRaycast::Raycast(engine, centre);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject, buttonObj);
    EXPECT_EQ(hit.target, button);
    auto all = UIRaycast::RaycastAll(engine, centre);
    // The list runs from the topmost element down, so the button comes first and the panel second.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->gameObject(), panel);

    UIRaycastHit background = UIRaycast::Raycast(engine, corner);
    EXPECT_EQ(background.gameObject, panel);
    EXPECT_EQ(background.target, nullptr) << "a plain panel blocks but nothing reacts";
}

TEST_F(UIRaycastTest, LabelOnAButtonDoesNotStealTheTap) {
    GameObject* label = scene.CreateObject("Label", buttonObj);
    label->AddComponent<UIText>()->text = "Play";
    // The label covers the whole button, so the tested point lies inside both; the hit must still
    // name the button itself.
    label->GetComponent<RectTransform>()->Stretch();
    UIRaycastHit hit = UIRaycast::Raycast(engine, centre);
    EXPECT_EQ(hit.gameObject, buttonObj);
    EXPECT_EQ(hit.target, button);
}

TEST_F(UIRaycastTest, OverlayCanvasBlocksUnlessItsGroupLetsThrough) {
    GameObject* overlay = MakeCanvas(5);
    GameObject* veil = Image(overlay, {540, 960}, {1080, 1920}, "Veil");
    // The group sits on the canvas object and so governs the veil below it. With its default
    // settings the veil still blocks.
    auto* group = overlay->AddComponent<CanvasGroup>();

    EXPECT_EQ(UIRaycast::Raycast(engine, centre).gameObject, veil);

    group->blocksRaycasts = false;
    UIRaycastHit through = UIRaycast::Raycast(engine, centre);
    EXPECT_EQ(through.gameObject, buttonObj);
    EXPECT_EQ(through.target, button);

    // A fully faded group does not block either.
    group->blocksRaycasts = true;
    // Blocking is switched back on first, so that only the zero alpha can explain the ray passing
    // through.
    group->alpha = 0.f;
    EXPECT_EQ(UIRaycast::Raycast(engine, centre).gameObject, buttonObj);
    (void)veil;
}

TEST_F(UIRaycastTest, NonInteractableGroupStillBlocksButNobodyReacts) {
    auto* group = panel->AddComponent<CanvasGroup>();
    // The group is on the panel, yet it silences the button, its child, whose own interactable
    // flag is untouched.
    group->interactable = false;
    UIRaycastHit hit = UIRaycast::Raycast(engine, centre);
    EXPECT_EQ(hit.gameObject, buttonObj);
    EXPECT_EQ(hit.target, nullptr);
    EXPECT_FALSE(button->AcceptsPointer());
}

TEST_F(UIRaycastTest, InactiveOrMissedElementsPassThroughToThePlayfield) {
    // Switching off the panel takes the button with it, which leaves nothing on the canvas to hit.
    panel->SetActive(false);
    EXPECT_FALSE(UIRaycast::Raycast(engine, centre));
    panel->SetActive(true);
    // The panel is active again, so this miss comes only from x = 600 lying beyond the 540 pixel
    // width.
    EXPECT_FALSE(UIRaycast::Raycast(engine, {600.f, 480.f})) << "outside the screen";
}

TEST_F(UIRaycastTest, TapClicksOnlyWhileInteractable) {
    // The events go straight to the button without a raycast, so the button's own check is what
    // stops the second tap. A full down, up and click sequence counts once.
    UIPointerEvent e{centre, centre, {}};
    button->OnUIPointerDown(e);
    EXPECT_TRUE(button->pressed());
    button->OnUIPointerUp(e);
    button->OnUIPointerClick(e);
    EXPECT_EQ(clicks, 1);

    button->interactable = false;
    button->OnUIPointerDown(e);
    button->OnUIPointerUp(e);
    button->OnUIPointerClick(e);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
