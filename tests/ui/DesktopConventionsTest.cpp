// The desktop's conventions in the running game (headless app, virtual
// clock), driven by injected input: an aim called off fires nothing, F11 and
// M are stored, losing the focus shows the paused veil.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "persistence/LocalStorage.h"
#include "play/horns/ClickDetectorController.h"
#include "play/horns/HornSpawnerController.h"
#include "play/level/GameController.h"
#include "play/level/AidTutorials.h"
#include "ui/DesktopWindow.h"

namespace morvessa {
namespace {

// Each test runs a whole headless app on its own data directory. Input is injected, and time moves
// only when a test runs frames.
class DesktopConventionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs that happen side by side out of each other's
        // files.
        dataDir = std::filesystem::temp_directory_path() /
                  ("morvessa-desktop-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        options.headless = true;
        options.dataDir = dataDir.string();
        options.seed = 3;
        options.logLevel = "off";
        Start();
    }
    void TearDown() override {
        // The app goes first, so it no longer uses the directory when that is removed.
        app.reset();
        std::error_code ec;
        // With an error code this overload reports a failure instead of throwing, so clean-up
        // cannot fail the test.
        std::filesystem::remove_all(dataDir, ec);
    }
    void Start() {
        // The old app must be gone before the new one is built; assigning directly would construct
        // the second while the first still lives. The data directory stays, so calling this again
        // acts as a restart with the stored settings.
        app.reset();
        app = std::make_unique<GameApp>(options);
        app->LoadScene("start");
    }
    engine::Engine& eng() { return app->engine(); }
    engine::Input& input() { return eng().input(); }
    // The condition is checked before each frame and once more at the end, so it may run many
    // times and must be repeatable. False means that the frame limit was reached first.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames && !done(); ++i) eng().RunFrame();
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng().RunFrame();
    }
    engine::SettingsStore& Settings() { return eng().platform()->settings(); }

    // A new player starts in level 1: frames until a shot can be taken.
    HornSpawnerController* UntilPlaying() {
        HornSpawnerController* spawner = nullptr;
        RunUntil([&] {
            // The controller is asked for only once the level scene is active. Before that the
            // spawner stays null and the wait goes on.
            GameController* game = eng().scenes().activeScene().name() == "player1"
                                       ? GameController::Instance(eng())
                                       : nullptr;
            spawner = game ? dynamic_cast<HornSpawnerController*>(game->hornSpawner) : nullptr;
            return spawner && game->gameState == GameState::PLAYING && !spawner->nextHorns.empty() &&
                   !spawner->paused();
        });
        return spawner;
    }
    engine::Vec2 Screen(engine::Vec2 world) { return engine::Camera::main(eng())->WorldToScreen(world); }

    std::filesystem::path dataDir;
    AppOptions options;
    std::unique_ptr<GameApp> app;
};

TEST_F(DesktopConventionsTest, AnAimCalledOffFiresNothingWhileAPlainOneFires) {
    // Level 1's lesson keeps the shots to one spot; this test is about any aim,
    // so the lesson is taken away as soon as the level is there.
    RunUntil([&] { return !eng().scenes().activeScene().FindObjectsOfType<TutorialController>().empty(); });
    for (TutorialController* lesson : eng().scenes().activeScene().FindObjectsOfType<TutorialController>())
        lesson->gameObject()->Destroy();
    // Lets the destroyed lessons go before the level is used.
    Frames(1);
    GameController* game = GameController::Instance(eng());
    ASSERT_NE(game, nullptr);
    // The lesson's limits do not go away with it, so the click bound and the pause of the horn
    // queue are lifted by hand.
    if (auto* click = dynamic_cast<ClickDetectorController*>(game->clickDetector)) click->clickBoundActive = false;
    if (auto* queue = dynamic_cast<HornSpawnerController*>(game->hornSpawner)) queue->SetPaused(false);
    HornSpawnerController* spawner = UntilPlaying();
    ASSERT_NE(spawner, nullptr);
    const engine::Vec2 launcher = spawner->LauncherPosition();
    // The points are offsets from the launcher in world units, turned into screen positions
    // because that is what the injected pointer takes. Only the last one lies below the launcher.
    const engine::Vec2 up = Screen(launcher + engine::Vec2{0.4f, 3.f});
    const engine::Vec2 aside = Screen(launcher + engine::Vec2{-0.6f, 2.5f});
    const engine::Vec2 below = Screen(launcher + engine::Vec2{0.2f, -0.6f});

    struct Case {
        const char* how;
        std::function<void()> cancel;
        engine::Vec2 liftAt;
    };
    const Case cases[] = {
        {"right click", [&] { input().InjectCancel(); }, aside},
        {"Esc", [&] { input().InjectKey(SDLK_ESCAPE); }, aside},
        {"dragged back below the launcher", [&] { input().InjectPointerMove(below); }, below},
        {"dragged below and back up", [&] {
             input().InjectPointerMove(below);
             // A frame between the two moves lets the game see the pointer below the launcher.
             // Moving straight back up could hide that the aim was ever called off.
             eng().RunFrame();
             input().InjectPointerMove(up);
         }, up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const std::int32_t fired = spawner->countSpawnedHorns();
        input().InjectPointerDown(up);
        Frames(2);
        input().InjectPointerMove(aside);
        Frames(2);
        c.cancel();
        Frames(2);
        input().InjectPointerUp(c.liftAt);
        // Half a second, so that a shot fired late would also be counted.
        Frames(30);
        EXPECT_EQ(spawner->countSpawnedHorns(), fired) << "nothing was fired";
        // Esc is one of the ways to call off an aim, and here it must do only that and leave the
        // game playing.
        EXPECT_EQ(game->gameState, GameState::PLAYING) << "no exit dialog";
    }
    // The same aim lifted plainly fires.
    input().InjectPointerDown(up);
    Frames(2);
    input().InjectPointerMove(aside);
    Frames(2);
    input().InjectPointerUp(aside);
    Frames(2);
    // Exactly 1 also confirms that none of the four cancelled aims fired.
    EXPECT_EQ(spawner->countSpawnedHorns(), 1);
}

TEST_F(DesktopConventionsTest, FullScreenAndMuteAreStoredAndKeptAtTheNextStart) {
    Frames(5);
    EXPECT_FALSE(DesktopWindowSettings::Fullscreen(eng()));
    // The default is not assumed: the later checks compare with this value or its opposite.
    const bool soundBefore = LocalStorage::GetSetting(SettingType::SOUND);
    input().InjectKey(SDLK_F11);
    input().InjectKey(SDLK_m);
    Frames(2);
    EXPECT_TRUE(DesktopWindowSettings::Fullscreen(eng()));
    EXPECT_EQ(LocalStorage::GetSetting(SettingType::SOUND), !soundBefore);

    // A new app on the same data directory, so the values checked next can only come from what was
    // stored.
    Start();
    Frames(5);
    EXPECT_TRUE(DesktopWindowSettings::Fullscreen(eng())) << "read back from the settings file";
    EXPECT_EQ(LocalStorage::GetSetting(SettingType::SOUND), !soundBefore);
    // Alt+Enter switches full screen just as F11 does. Together with M it undoes both changes.
    input().InjectKey(SDLK_RETURN, KMOD_LALT);
    input().InjectKey(SDLK_m);
    Frames(2);
    EXPECT_FALSE(DesktopWindowSettings::Fullscreen(eng()));
    EXPECT_EQ(LocalStorage::GetSetting(SettingType::SOUND), soundBefore);

    // While a text field takes the keyboard, M is a letter.
    input().StartTextInput();
    input().InjectKey(SDLK_m);
    Frames(2);
    EXPECT_EQ(LocalStorage::GetSetting(SettingType::SOUND), soundBefore);
    input().StopTextInput();
}

TEST_F(DesktopConventionsTest, LosingTheFocusShowsThePausedVeilUnlessTurnedOff) {
    Frames(5);
    // The veil is inactive at this point, so the search has to include inactive objects.
    engine::GameObject* veil = eng().scenes().persistentScene().Find("PausedOverlay", true);
    ASSERT_NE(veil, nullptr);
    EXPECT_FALSE(veil->activeSelf());
    // Hands the event straight to the input, so the effect can be checked without running a frame.
    // The engine is looked up at each call, so the same lambda works on the new app after the
    // restart.
    auto window = [&](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        input().HandleSdlEvent(e, &eng());
    };
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(eng().paused());
    EXPECT_TRUE(veil->activeSelf());
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(eng().paused());
    EXPECT_FALSE(veil->activeSelf());

    DesktopWindowSettings::Set(eng(), DesktopWindowSettings::kPauseOnFocusLossKey, false);
    Start();
    Frames(5);
    // The earlier pointer belonged to the app that Start has destroyed, so the veil is looked up
    // again in the new one.
    veil = eng().scenes().persistentScene().Find("PausedOverlay", true);
    ASSERT_NE(veil, nullptr);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(eng().paused()) << "the stored choice keeps the game running";
    EXPECT_FALSE(veil->activeSelf());
}

}  // namespace
}  // namespace morvessa
