// The main screen's stack of views, with hand-built views on the virtual
// clock (one frame = 16.667 ms).

#include <gtest/gtest.h>

#include "core/GlobalState.h"
#include "core/GlobalStateScope.h"
#include "engine/CoreTestSupport.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "ui/MainScreen.h"
#include "ui/ViewContext.h"

namespace morvessa {
namespace {

using Ctx = ScreenContext;

// Views are built by hand and assigned to the controller's public fields. Tests then call GoTo or
// GoBack and run frames to look at the screen midway and at the end of a transition.
class MainScreenTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        main = Create("Main")->AddComponent<MainScreenController>();
        // The main view rests off to the left when hidden and the improvements off to the right,
        // so the two slide past each other. Only the main view starts switched on.
        main->gameSelectorPanel = Slider("GameSelector", {-1080.f, 0.f}, true);
        main->improvementPanel = Slider("Improvements", {1080.f, 0.f}, false);
        main->shopPanel = Fader("Shop");
        main->menuPanel = Fader("Menu");
        // The controller gets its first frame with the views already assigned and no pending
        // context.
        RunFrames(1);
    }
    // Builds the object switched off, so the view component wakes up with its RectTransform
    // present, and only when `shown` asks for it. A view built hidden hasn't been active before
    // the controller opens it.
    template <class V>
    V* View(const char* name, bool shown) {
        engine::GameObject* obj = Create(name);
        obj->SetActive(false);
        obj->AddComponent<engine::RectTransform>();
        auto* view = obj->AddComponent<V>();
        obj->SetActive(shown);
        return view;
    }
    ViewContextSliderController* Slider(const char* name, engine::Vec2 hidden, bool shown) {
        auto* view = View<ViewContextSliderController>(name, shown);
        // Set after the object may already be on, but before SetUp runs the first frame.
        view->hiddenPos = hidden;
        return view;
    }
    ViewContextFaderController* Fader(const char* name) { return View<ViewContextFaderController>(name, false); }
    static bool Shown(ViewContextController* view) { return view->gameObject()->activeSelf(); }
    // Works for faders only: the helpers here add no CanvasGroup, so the view has to bring its
    // own.
    static float Alpha(ViewContextController* view) { return view->gameObject()->GetComponent<engine::CanvasGroup>()->alpha; }
    static engine::Vec2 At(ViewContextController* view) {
        return view->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition;
    }

    testsupport::GlobalStateScope globals;  // no view asked for yet
    MainScreenController* main = nullptr;
};

TEST_F(MainScreenTest, AFloatingPanelFadesInOverTheMainViewAndReplacesAnotherFloatingOne) {
    main->GoTo(Ctx::SHOP);
    EXPECT_TRUE(Shown(main->gameSelectorPanel)) << "the main view stays beneath";
    EXPECT_TRUE(Shown(main->shopPanel));
    // GoTo switches the panel on at once but fully transparent, so nothing flashes up before the
    // fade.
    EXPECT_EQ(Alpha(main->shopPanel), 0.f);
    // Seven frames are 0.117 s, about half of the fade, and fourteen are enough to finish it.
    RunFrames(7);
    EXPECT_NEAR(Alpha(main->shopPanel), 0.5f, 0.1f);
    RunFrames(7);
    EXPECT_FLOAT_EQ(Alpha(main->shopPanel), 1.f);

    // One floating panel replaces another on the screen, yet both stay in the stack, so going back
    // from the menu can lead to the shop.
    main->GoTo(Ctx::MENU);
    EXPECT_TRUE(Shown(main->menuPanel));
    RunFrames(14);
    EXPECT_FALSE(Shown(main->shopPanel)) << "faded out, then switched off";
    EXPECT_FLOAT_EQ(Alpha(main->menuPanel), 1.f);
    EXPECT_EQ(main->viewContext, (std::vector<Ctx>{Ctx::MAIN, Ctx::SHOP, Ctx::MENU}));
}

TEST_F(MainScreenTest, TwoFullViewsSlideOneOutAndTheOtherInATenthOfASecondLater) {
    main->GoTo(Ctx::IMPROVEMENTS);
    // Unlike a floating panel, the incoming full view isn't switched on at the call. It waits 0.1
    // s while the other leaves.
    EXPECT_FALSE(Shown(main->improvementPanel));
    // Three frames are 0.05 s, within the wait. The four that follow make 0.117 s, just past it.
    RunFrames(3);
    EXPECT_LT(At(main->gameSelectorPanel).x, 0.f) << "the main view is on its way out";
    EXPECT_FALSE(Shown(main->improvementPanel));
    RunFrames(4);  // 0.1 s
    EXPECT_TRUE(Shown(main->improvementPanel));
    EXPECT_GT(At(main->improvementPanel).x, 0.f);
    // By now 0.37 s have passed and both slides are done: the old view is off and parked at its
    // hidden position, the new one is at the origin.
    RunFrames(15);
    EXPECT_FALSE(Shown(main->gameSelectorPanel));
    EXPECT_EQ(At(main->gameSelectorPanel), (engine::Vec2{-1080.f, 0.f}));
    EXPECT_EQ(At(main->improvementPanel), (engine::Vec2{0.f, 0.f}));

    // Going back plays the same exchange the other way round, with the same delay, and 25 frames
    // cover it.
    main->GoBack();
    RunFrames(25);
    EXPECT_TRUE(Shown(main->gameSelectorPanel));
    EXPECT_FALSE(Shown(main->improvementPanel));
    EXPECT_EQ(At(main->gameSelectorPanel), (engine::Vec2{0.f, 0.f}));
    EXPECT_EQ(main->GetContext(), Ctx::MAIN);
}

TEST_F(MainScreenTest, OpeningAContextAlreadyBelowMovesItUpAndBackReturnsToTheOneBelowIt) {
    main->GoTo(Ctx::SHOP);
    main->GoTo(Ctx::MENU);
    // The shop is taken out from under the menu and put on top, so the stack never holds a context
    // twice. MAIN, SHOP, MENU becomes MAIN, MENU, SHOP.
    main->GoTo(Ctx::SHOP);
    EXPECT_EQ(main->viewContext, (std::vector<Ctx>{Ctx::MAIN, Ctx::MENU, Ctx::SHOP}));
    main->GoTo(Ctx::SHOP);  // already on top: nothing
    EXPECT_EQ(main->viewContext.size(), 3u);
    // Lets the transitions finish, so the views checked after going back are at rest.
    RunFrames(20);
    main->GoBack();
    RunFrames(20);
    EXPECT_EQ(main->GetContext(), Ctx::MENU);
    EXPECT_TRUE(Shown(main->menuPanel));
    EXPECT_FALSE(Shown(main->shopPanel));
    main->GoBackNotAnimated();
    RunFrames(20);
    EXPECT_EQ(main->GetContext(), Ctx::MAIN);
    // A reset from a stack that holds only MAIN must leave MAIN there, since GetContext needs
    // something on top.
    MainScreenController::ResetViewContext();
    EXPECT_EQ(main->viewContext, std::vector<Ctx>{Ctx::MAIN}) << "never empty";
}

TEST_F(MainScreenTest, APendingContextOpensAtTheFirstFrameAndIsCleared) {
    // The request is left in global state, the way another scene would leave it for the main
    // screen to pick up.
    GlobalState::mainScreenContext = Ctx::IMPROVEMENTS;
    // A second controller is needed because the one from SetUp has already had its first frame.
    auto* other = Create("Main2")->AddComponent<MainScreenController>();
    other->gameSelectorPanel = main->gameSelectorPanel;
    other->improvementPanel = main->improvementPanel;
    RunFrames(1);
    EXPECT_EQ(other->GetContext(), Ctx::IMPROVEMENTS);
    EXPECT_FALSE(GlobalState::mainScreenContext.has_value());
}

// The groups decide the kind of transition: two partial views slide, a floating one fades in above
// what is there. STYLE and ROULETTE belong to neither group.
TEST(MainScreenGroupsTest, PartialAndFloatingContexts) {
    EXPECT_TRUE(MainScreenController::BothPartial(Ctx::MAIN, Ctx::IMPROVEMENTS));
    EXPECT_FALSE(MainScreenController::BothPartial(Ctx::MAIN, Ctx::SHOP));
    for (Ctx c : {Ctx::SHOP, Ctx::MENU, Ctx::INFINITE_SELECTOR, Ctx::BUY_TALVEN})
        EXPECT_TRUE(MainScreenController::IsFloating(c));
    for (Ctx c : {Ctx::STYLE, Ctx::ROULETTE}) {
        EXPECT_FALSE(MainScreenController::IsFloating(c));
        EXPECT_FALSE(MainScreenController::IsPartial(c));
    }
}

}  // namespace
}  // namespace morvessa
