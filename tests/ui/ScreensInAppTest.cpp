// The screens in the running game (headless app, virtual clock), driven by
// injected input: the start-up's back stack, Esc as "back" on every screen,
// leaving a level through the navigation, and the daily gift on the real
// main screen.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "content/LocalizationManager.h"
#include "content/SoundController.h"
#include "core/GlobalState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/LogCapture.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/UIButton.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/TalvenHability.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "play/level/GameController.h"
#include "ui/DailyGiftPanelController.h"
#include "ui/DailyRewardManager.h"
#include "ui/ExitDialog.h"
#include "ui/GameOverPanelController.h"
#include "ui/MainScreen.h"
#include "ui/Navigation.h"
#include "ui/PrizePanel.h"
#include "engine/ScopedOverride.h"

namespace morvessa {
namespace {

using Stack = std::vector<std::string>;

class ScreensInAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() /
                  ("morvessa-screens-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        options.headless = true;
        options.dataDir = dataDir.string();  // a new player's record, written where the start-up reads it
        options.seed = 3;
        options.logLevel = "off";
        app = std::make_unique<GameApp>(options);
    }
    void TearDown() override {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    engine::Engine& eng() { return app->engine(); }
    std::string Scene() { return eng().scenes().activeScene().name(); }
    NavigationController* Nav() { return NavigationController::instance; }
    // Frames until `done` holds (false when it never does).
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 1200) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            eng().RunFrame();
        }
        return done();
    }
    bool ReachScene(const std::string& name) {
        return RunUntil([&] { return Scene() == name && Nav() && !Nav()->fading(); });
    }
    void PressEsc() {
        eng().input().InjectKey(SDLK_ESCAPE);
        eng().RunFrame();
    }
    void Click(const std::string& objectName) {
        engine::GameObject* obj = eng().scenes().activeScene().Find(objectName);
        ASSERT_NE(obj, nullptr) << objectName;
        auto* button = obj->GetComponent<engine::UIButton>();
        ASSERT_NE(button, nullptr) << objectName;
        button->onClick.Raise();
    }
    // The level's controller once the goal panel has closed and play runs.
    GameController* PlayingLevel() {
        GameController* level = nullptr;
        RunUntil([&] {
            level = GameController::Instance(eng());
            return Scene() == "player1" && level && level->gameState == GameState::PLAYING;
        });
        return level;
    }
    // Through the start-up to the main screen and on to the map, for a
    // player with level 1 done (saved, so the start-up's load finds it).
    void ToTheMap() {
        app->LoadScene("start");
        ASSERT_TRUE(ReachScene("player1"));
        LevelModel::MakeComplete(1);
        LevelModel::UnLockNext(1);
        // Past the guided first upgrade, which holds the main screen's buttons.
        InventoryModel::GetHability(HabilityType::BOUNCE)->ObtainIt();
        SaveManager::WriteLevels();
        SaveManager::WriteInventory();
        SaveManager::Save();
        SaveManager::Flush();
        // The next run starts from what is on disk.
        app.reset();
        app = std::make_unique<GameApp>(options);
        app->LoadScene("start");
        ASSERT_TRUE(ReachScene("main")) << Scene();
        EXPECT_EQ(Nav()->stack, Stack{});
        Click("StoryButton");
        ASSERT_TRUE(ReachScene("map"));
        ASSERT_EQ(Nav()->stack, Stack{"main"});
    }

    std::filesystem::path dataDir;
    AppOptions options;
    // The gift panel's "one at a time" outlives the app in its class.
    testsupport::ScopedOverride<bool> giftShowing{DailyGiftPanelController::showing, false};
    std::unique_ptr<GameApp> app;
};

TEST_F(ScreensInAppTest, ANewPlayerStartsInLevelOneWithTheMainScreenAndTheMapBehind) {
    app->LoadScene("start");
    // The music turns to the battle track as the fade begins, not once the
    // level is there.
    ASSERT_TRUE(RunUntil([&] { return Nav() && Nav()->fading(); }));
    EXPECT_EQ(Scene(), "start");
    ASSERT_NE(SoundController::instance, nullptr);
    EXPECT_EQ(SoundController::instance->selectedAudio, SelectedAudio::BATTLE);
    ASSERT_TRUE(ReachScene("player1"));
    EXPECT_EQ(Nav()->stack, (Stack{"main", "map"}));
    EXPECT_EQ(GlobalState::levelID, 1);
    // The first visit of level 1 leaves past the map, to the main screen.
    GameController* level = PlayingLevel();
    ASSERT_NE(level, nullptr);
    PressEsc();
    auto* dialog = dynamic_cast<ExitDialog*>(level->exitDialog);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isOpen());
    PressEsc();  // Esc again answers "no"
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(level->gameState, GameState::PLAYING);
    PressEsc();
    ASSERT_TRUE(dialog->isOpen());
    dialog->Yes();
    ASSERT_TRUE(ReachScene("main"));
    EXPECT_EQ(Nav()->stack, Stack{});
}

TEST_F(ScreensInAppTest, CollectingAfterAWinGoesBackToTheMap) {
    ToTheMap();
    Click("Level2");
    GameController* level = PlayingLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Nav()->stack, (Stack{"main", "map"}));
    level->GameComplete();
    PrizePanel* prize = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        prize = eng().scenes().activeScene().FindObjectOfType<PrizePanel>();
        return prize != nullptr;
    }));
    eng().RunFrame();
    PressEsc();  // back = collect
    EXPECT_TRUE(prize->resolved());
    ASSERT_TRUE(ReachScene("map"));
    EXPECT_EQ(Nav()->stack, Stack{"main"});
    EXPECT_TRUE(LevelModel::IsComplete(2));
}

TEST_F(ScreensInAppTest, CollectingTheFirstWinOfLevelOneGoesPastTheMapToTheMainScreen) {
    struct Case {
        const char* visit;
        bool repeated;
        const char* lands;
        Stack left;
    };
    const Case cases[] = {
        {"first visit, from the start-up", false, "main", {}},
        {"played again, from the map", true, "map", {"main"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visit);
        app->LoadScene("start");
        ASSERT_TRUE(ReachScene("player1"));
        if (c.repeated) {
            LevelModel::MakeComplete(1);
            LevelModel::UnLockNext(1);
            Nav()->Back(1);
            ASSERT_TRUE(ReachScene("map"));
            Click("Level1");
        }
        GameController* level = PlayingLevel();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(GlobalState::levelID, 1);
        EXPECT_EQ(Nav()->stack, (Stack{"main", "map"}));
        level->GameComplete();
        PrizePanel* prize = nullptr;
        ASSERT_TRUE(RunUntil([&] { return (prize = eng().scenes().activeScene().FindObjectOfType<PrizePanel>()); }));
        eng().RunFrame();
        PressEsc();  // back = collect
        EXPECT_TRUE(prize->resolved());
        ASSERT_TRUE(ReachScene(c.lands));
        EXPECT_EQ(Nav()->stack, c.left);
        // The next case starts over, a new player again.
        app.reset();
        std::filesystem::remove_all(dataDir);
        app = std::make_unique<GameApp>(options);
    }
}

TEST_F(ScreensInAppTest, TheWayBackToTheMapIsWeighedForAnInterstitialOnceItHasSettled) {
    ToTheMap();
    Click("Level2");
    GameController* level = PlayingLevel();
    ASSERT_NE(level, nullptr);
    level->GameComplete();
    ASSERT_TRUE(RunUntil([&] { return eng().scenes().activeScene().FindObjectOfType<PrizePanel>() != nullptr; }));
    eng().RunFrame();
    enginetest::LogCapture log;
    PressEsc();  // collect
    auto refusals = [&] {
        const std::string text = log.text();
        int count = 0;
        for (std::size_t at = text.find("No ad:"); at != std::string::npos; at = text.find("No ad:", at + 1)) ++count;
        return count;
    };
    // The map is there under the veil: the navigation has not settled yet.
    ASSERT_TRUE(RunUntil([&] { return Scene() == "map"; }));
    EXPECT_EQ(refusals(), 0) << log.text();
    ASSERT_TRUE(ReachScene("map"));
    RunUntil([] { return false; }, 120);
    // A new player is far from the levels that bring interstitials.
    EXPECT_EQ(refusals(), 1) << log.text();
    EXPECT_TRUE(log.Has("No ad: min level not reached")) << log.text();
}

TEST_F(ScreensInAppTest, EscLeavesALostEarlyLevelForTheMapAtTheCostOfALife) {
    ToTheMap();
    Click("Level2");
    GameController* level = PlayingLevel();
    ASSERT_NE(level, nullptr);
    const std::int32_t lives = InventoryModel::GetLives();
    level->GameOver("game_over_horns");
    auto* panel = dynamic_cast<GameOverPanelController*>(level->gameOverPanel);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->offer(), GameOverPanelController::Offer::FREE_RETRY);
    ASSERT_NE(panel->backButton, nullptr);
    EXPECT_TRUE(panel->backButton->gameObject()->activeSelf()) << "a way back beside the free retry";
    eng().RunFrame();
    PressEsc();
    ASSERT_TRUE(ReachScene("map"));
    EXPECT_EQ(InventoryModel::GetLives(), lives - 1);
}

TEST_F(ScreensInAppTest, EscOnTheMapGoesHomeAndOnTheMainScreenAsksBeforeLeaving) {
    ToTheMap();
    PressEsc();
    ASSERT_TRUE(ReachScene("main"));
    EXPECT_EQ(Nav()->stack, Stack{});
    MainScreenController* main = MainScreenController::Instance(eng());
    ASSERT_NE(main, nullptr);

    // Esc steps back through the views first.
    main->GoTo(ScreenContext::IMPROVEMENTS);
    eng().RunFrame();
    PressEsc();
    EXPECT_EQ(main->GetContext(), ScreenContext::MAIN);

    PressEsc();
    ASSERT_TRUE(main->leaveDialog->isOpen());
    EXPECT_EQ(main->leaveDialog->message(), LocalizationManager::GetLocalizedValue("leave_the_app"));
    PressEsc();  // no
    EXPECT_FALSE(main->leaveDialog->isOpen());
    EXPECT_FALSE(eng().quitRequested());
    PressEsc();
    main->leaveDialog->Yes();  // nothing left behind the main screen: the app closes
    EXPECT_TRUE(eng().quitRequested());
}

TEST_F(ScreensInAppTest, TheSecondVisitDaysGiftShowsOnTheRealMainScreen) {
    // A player who first came yesterday starts the game today; the level 1
    // of a new player comes first, the main screen after it.
    app->LoadScene("start");
    ASSERT_TRUE(ReachScene("player1"));
    ASSERT_NE(SaveManager::saveData(), nullptr);
    SaveData& record = *SaveManager::saveData();
    record.visitDays = 1;
    record.visitGivenGifts.clear();
    record.SetLastVisit(DateTime::FromParts(2024, 6, 1, 10, 0, 0));
    DailyRewardManager::deviceNow() = [] { return DateTime::FromParts(2024, 6, 2, 9, 0, 0); };
    Nav()->Back(2);
    DailyGiftPanelController* panel = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        panel = eng().scenes().activeScene().FindObjectOfType<DailyGiftPanelController>();
        return panel != nullptr;
    }, 240));
    EXPECT_EQ(record.visitDays, 2);
    engine::GameObject* canvas = eng().scenes().activeScene().FindWithTag("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(panel->transform().IsChildOf(canvas->transform()));
    panel->Accept();
    EXPECT_EQ(record.visitGivenGifts, (std::vector<std::int32_t>{2}));
}

}  // namespace
}  // namespace morvessa
