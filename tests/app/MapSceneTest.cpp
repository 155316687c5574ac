// The play loop through the world map, in the running game and by injected
// taps: main -> map -> level -> map. Shipped levels are offered, only the
// open ones can be played, and choosing one opens it through the navigation.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "core/GlobalState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/TalvenHability.h"
#include "ui/MapButtons.h"
#include "ui/MapController.h"
#include "ui/Navigation.h"

using namespace morvessa;

namespace {

struct MapLoop {
    explicit MapLoop(AppOptions options) : app(std::move(options)) {}
    GameApp app;
    engine::Engine& eng() { return app.engine(); }
    std::string Scene() { return eng().scenes().activeScene().name(); }
    bool Reach(const std::string& name) {
        for (int i = 0; i < 1200; ++i) {
            NavigationController* nav = NavigationController::Instance(eng());
            if (Scene() == name && nav && !nav->fading()) return true;
            eng().RunFrame();
        }
        return false;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng().RunFrame();
    }
    // A tap where `name` shows on screen (scrolled into view when it is on the map).
    void TapOn(const std::string& name) {
        engine::GameObject* object = eng().scenes().activeScene().Find(name);
        ASSERT_NE(object, nullptr) << name;
        engine::GameObject* canvasObject = eng().scenes().activeScene().FindWithTag("Canvas");
        auto* canvas = canvasObject ? canvasObject->GetComponent<engine::Canvas>() : nullptr;
        ASSERT_NE(canvas, nullptr);
        auto centre = [&] {
            canvas->UpdateLayout();
            const engine::Rect r = object->GetComponent<engine::RectTransform>()->screenRect();
            return engine::Vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        };
        if (auto* scroll = object->GetComponentInParent<engine::UIScrollView>()) {
            const float middle = eng().input().screenSize().y * 0.5f;
            scroll->SetContentOffset(scroll->contentOffset() + (centre().y - middle) / canvas->scaleFactor());
            eng().RunFrame();
        }
        const engine::Vec2 at = centre();
        eng().input().InjectPointerDown(at);
        eng().input().InjectPointerUp(at);
        eng().RunFrame();
    }
};

}  // namespace

TEST(MapSceneTest, FromTheMainScreenThroughTheMapIntoALevelAndBack) {
    AppOptions options;
    options.headless = true;
    options.persist = false;
    options.logLevel = "off";
    MapLoop loop(options);  // a new player's progress
    LevelModel::MakeComplete(1);
    LevelModel::UnLockNext(1);
    // Past the guided first upgrade, which holds the main screen's buttons.
    InventoryModel::GetHability(HabilityType::BOUNCE)->ObtainIt();
    const std::int32_t levelBefore = GlobalState::levelID;

    loop.app.LoadScene("main");
    ASSERT_TRUE(loop.Reach("main"));
    loop.Frames(30);  // the main view in place
    loop.TapOn("StoryButton");
    ASSERT_TRUE(loop.Reach("map"));
    // A new player's first visit: the map scrolls down from the top for 5 s.
    loop.Frames(360);
    auto buttons = loop.eng().scenes().activeScene().FindObjectsOfType<MapLevelButtonController>(true);
    auto button = [&](int id) -> MapLevelButtonController* {
        for (auto* b : buttons)
            if (b->levelID == id) return b;
        return nullptr;
    };
    for (int id = 1; id <= 10; ++id) ASSERT_NE(button(id), nullptr) << "level " << id << " is offered";
    EXPECT_TRUE(button(1)->btn->interactable);
    EXPECT_TRUE(button(2)->btn->interactable);
    EXPECT_FALSE(button(3)->btn->interactable);

    loop.TapOn("Level3");
    loop.Frames(5);
    EXPECT_EQ(loop.Scene(), "map") << "a locked level stays shut";

    loop.TapOn("Level2");
    EXPECT_TRUE(NavigationController::instance->fading()) << "the level comes with a fade";
    ASSERT_TRUE(loop.Reach("player1"));
    EXPECT_EQ(GlobalState::levelID, 2);
    EXPECT_EQ(NavigationController::instance->stack, (std::vector<std::string>{"main", "map"}));

    NavigationController::instance->Back(1);
    ASSERT_TRUE(loop.Reach("map"));
    EXPECT_EQ(NavigationController::instance->stack, std::vector<std::string>{"main"});
    EXPECT_NE(MapInstantiatorController::state().instance, nullptr);
    GlobalState::levelID = levelBefore;
}
