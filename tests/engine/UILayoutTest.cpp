/*
 * Builds small UI trees under one canvas, runs the layout pass by hand and compares the resulting
 * rectangles with sums worked out from sizes, padding and spacing. Elements are created and
 * configured first, then Layout computes their rectangles, and only after that are they read; a
 * test that changes an element later runs Layout again. Canvas rectangles have y pointing up from
 * the lower edge, while screen rectangles are in pixels with y pointing down.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIScrollView.h"

using namespace engine;

namespace {

// A canvas laid out on a 540 x 960 viewport: half scale, canvas units = 1080 x 1920.
class UILayoutTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order and each one uses the one before it, so these
    // four lines must keep their order.
    Engine engine{EngineConfig{}};
    Scene& scene = engine.scenes().activeScene();
    GameObject* canvasObj = scene.CreateObject("Canvas");
    Canvas* canvas = canvasObj->AddComponent<Canvas>();

    // Anchors and pivot stay at their defaults, which centre the element in its parent: 600 x 1000
    // on the 1080 x 1920 canvas covers 240..840 by 460..1460.
    RectTransform* Child(GameObject* parent, Vec2 size) {
        GameObject* go = scene.CreateObject("child", parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        return rt;
    }
    // The viewport is given in pixels; 540 pixels for 1080 units gives the scale factor 0.5.
    void Layout() { canvas->UpdateLayout(Rect{0, 0, 540, 960}); }
};

TEST_F(UILayoutTest, AnchorsPivotAndScreenMapping) {
    RectTransform* rt = Child(canvasObj, {200, 100});
    // The first point acts as anchor and pivot together: the element's own top-right corner lands
    // at (1060, 1880), so its rectangle starts at (860, 1780).
    rt->Place({1.f, 1.f}, {-20.f, -40.f}, {200.f, 100.f});  // top-right corner, inset
    Layout();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    Rect c = rt->canvasRect();
    EXPECT_FLOAT_EQ(c.x, 1080 - 20 - 200);
    EXPECT_FLOAT_EQ(c.y, 1920 - 40 - 100);
    Rect s = rt->screenRect();
    EXPECT_FLOAT_EQ(s.x, (1080 - 220) * 0.5f);
    EXPECT_FLOAT_EQ(s.y, 40 * 0.5f);  // y flips: 40 units below the top
    EXPECT_FLOAT_EQ(s.w, 100.f);

    // Stretching follows the parent; scale works about the pivot.
    RectTransform* full = Child(canvasObj, {});
    // An inset of 10 on both sides leaves 1080 - 20 = 1060. size() reports this before scaling,
    // canvasRect() after it, hence 530 below.
    full->Stretch(10.f);
    full->transform().localScale = {0.5f, 0.5f};
    Layout();
    EXPECT_FLOAT_EQ(full->size().x, 1060.f);
    EXPECT_FLOAT_EQ(full->canvasRect().w, 530.f);
    EXPECT_FLOAT_EQ(full->canvasRect().Center().x, 540.f);
}

TEST_F(UILayoutTest, VerticalLayoutStacksChildrenWithSpacingAndPadding) {
    RectTransform* list = Child(canvasObj, {600, 1000});
    auto* layout = list->gameObject()->AddComponent<VerticalLayout>();
    layout->spacing = 20.f;
    layout->padding = {30.f, 10.f, 40.f, 0.f};  // left, right, top, bottom
    layout->childAlignment = TextAlignment::UpperCenter;
    RectTransform* a = Child(list->gameObject(), {200, 100});
    RectTransform* b = Child(list->gameObject(), {300, 50});
    RectTransform* hidden = Child(list->gameObject(), {300, 500});
    // The hidden child sits between b and c and is 500 high, so any room given to it would push c
    // visibly down.
    hidden->gameObject()->SetActive(false);
    RectTransform* c = Child(list->gameObject(), {100, 80});
    Layout();

    Rect L = list->canvasRect();  // 240..840 x 460..1460
    // With y pointing up, the top edge is y + h, here 1460; the rows then start at 1420, 1300 and
    // 1230.
    float top = L.y + L.h;
    // Rows from the top: 40 padding, then 100, 20, 50, 20, 80; the hidden child takes no room.
    EXPECT_FLOAT_EQ(a->canvasRect().y + a->canvasRect().h, top - 40);
    EXPECT_FLOAT_EQ(b->canvasRect().y + b->canvasRect().h, top - 40 - 100 - 20);
    EXPECT_FLOAT_EQ(c->canvasRect().y + c->canvasRect().h, top - 40 - 100 - 20 - 50 - 20);
    EXPECT_FLOAT_EQ(c->canvasRect().h, 80.f);
    // Centred in the inner width (600 - 30 - 10 = 560, starting 30 in).
    float innerMid = L.x + 30 + 280;
    // Unequal side padding puts this middle at 550, not at the list's own centre of 540, so
    // ignored padding would fail here.
    EXPECT_FLOAT_EQ(a->canvasRect().Center().x, innerMid);
    EXPECT_FLOAT_EQ(b->canvasRect().Center().x, innerMid);
}

TEST_F(UILayoutTest, HorizontalLayoutAlignsToTheRightAndMiddle) {
    RectTransform* row = Child(canvasObj, {1000, 200});
    auto* layout = row->gameObject()->AddComponent<HorizontalLayout>();
    layout->spacing = 10.f;
    layout->childAlignment = TextAlignment::MiddleRight;
    RectTransform* a = Child(row->gameObject(), {100, 100});
    RectTransform* b = Child(row->gameObject(), {50, 40});
    Layout();
    Rect R = row->canvasRect();
    // The row covers 40..1040. The last child touches the right edge and the earlier one ends at
    // 980, so right alignment keeps the children's order.
    EXPECT_FLOAT_EQ(b->canvasRect().x + b->canvasRect().w, R.x + R.w);
    EXPECT_FLOAT_EQ(a->canvasRect().x + a->canvasRect().w, R.x + R.w - 50 - 10);
    EXPECT_FLOAT_EQ(b->canvasRect().Center().y, R.Center().y);
}

TEST_F(UILayoutTest, ScrollContentFitsItsRowsAndOffsetIsClamped) {
    RectTransform* view = Child(canvasObj, {800, 500});
    auto* scroll = view->gameObject()->AddComponent<UIScrollView>();
    RectTransform* content = Child(view->gameObject(), {0, 0});
    auto* layout = content->gameObject()->AddComponent<VerticalLayout>();
    // The content starts with no size; its height comes from the ten rows and nine gaps during
    // layout.
    layout->fitContent = true;
    layout->spacing = 10.f;
    for (int i = 0; i < 10; ++i) Child(content->gameObject(), {800, 100});
    scroll->content = content;
    scroll->SetContentOffset(0);
    Layout();
    EXPECT_FLOAT_EQ(content->size().y, 10 * 100 + 9 * 10);
    EXPECT_FLOAT_EQ(scroll->maxOffset(), 1090.f - 500.f);
    // The setter itself clamps, as the offset is checked before the next layout pass; that pass
    // then moves the content.
    scroll->SetContentOffset(5000.f);
    EXPECT_FLOAT_EQ(scroll->contentOffset(), 590.f);
    Layout();
    // Scrolled to the end: the content's bottom meets the view's bottom.
    EXPECT_FLOAT_EQ(content->canvasRect().y, view->canvasRect().y);
    scroll->SetContentOffset(-3.f);
    EXPECT_FLOAT_EQ(scroll->contentOffset(), 0.f);
}

}  // namespace
