// A new player's first steps through the game, driven only by injected
// input: from the start-up into level 1, a win played through the touch
// input by the bot, the prize collected, and on to the map.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "app/GreedyBot.h"
#include "app/Scenes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "play/level/GameController.h"
#include "ui/LevelScreen.h"
#include "ui/MainScreen.h"
#include "ui/Navigation.h"
#include "ui/PrizePanel.h"

namespace morvessa {
namespace {

class NewPlayerJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() / ("morvessa-journey-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        options.headless = true;
        options.dataDir = dataDir.string();
        options.seed = 1;
        options.logLevel = "off";
        app = std::make_unique<GameApp>(options);
        // The level plays through the touch input, the bot's hand on it.
        app->SetLevelSceneBuilder([](engine::Scene& scene) {
            BuildLevelScene(scene);
            scene.CreateObject("Bot")->AddComponent<GreedyBot>();
        });
    }
    void TearDown() override {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    engine::Engine& eng() { return app->engine(); }
    engine::Scene& scene() { return eng().scenes().activeScene(); }
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) eng().RunFrame();
        return done();
    }
    bool Reached(const std::string& name) {
        NavigationController* nav = NavigationController::instance;
        return scene().name() == name && nav && !nav->fading();
    }
    // A tap in the middle of the button as it is laid out on the screen.
    void Tap(engine::UIButton* button) {
        ASSERT_NE(button, nullptr);
        app->renderer()->DrawFrame(eng());  // lays the canvases out
        auto* rect = button->gameObject()->GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr);
        const engine::Rect r = rect->screenRect();
        ASSERT_GT(r.w, 0.f);
        const engine::Vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        eng().input().InjectPointerDown(centre);
        eng().input().InjectPointerUp(centre);
        eng().RunFrame();
    }

    std::filesystem::path dataDir;
    AppOptions options;
    std::unique_ptr<GameApp> app;
};

TEST_F(NewPlayerJourneyTest, FromTheStartUpThroughAWonFirstLevelToTheMap) {
    app->LoadScene("start");
    ASSERT_TRUE(RunUntil([&] { return Reached("player1"); }, 1500)) << "a new player starts in level 1";
    const std::int32_t goldBefore = InventoryModel::GetGold();

    // 60 frames a second: five minutes of play at most.
    PrizePanel* prize = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        prize = scene().FindObjectOfType<PrizePanel>();
        return prize && prize->collectBtn && prize->collectBtn->gameObject()->activeInHierarchy() &&
               prize->collectBtn->interactable;
    }, 60 * 300)) << "the bot won level 1 and the prize panel offers Collect; in " << scene().name()
                   << (prize ? " with a prize panel" : " without a prize panel");
    EXPECT_TRUE(LevelModel::IsComplete(1));

    // The panel settles (it pops in, its header slides down) before the tap.
    RunUntil([] { return false; }, 180);
    Tap(prize->collectBtn);
    // The first visit of level 1 leaves past the map to the main screen; the
    // story button opens the map from there.
    ASSERT_TRUE(RunUntil([&] { return Reached("main"); }, 1500)) << "after Collect: " << scene().name();
    EXPECT_GT(InventoryModel::GetGold(), goldBefore) << "the prize was paid";
    MainScreenController* main = MainScreenController::Instance(eng());
    ASSERT_NE(main, nullptr);
    RunUntil([] { return false; }, 120);
    Tap(main->storyButton);
    ASSERT_TRUE(RunUntil([&] { return Reached("map"); }, 1500)) << "the map, from " << scene().name();
    EXPECT_TRUE(LevelModel::IsAvailable(2)) << "the next level is open";
}

}  // namespace
}  // namespace morvessa
