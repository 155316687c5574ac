// The greedy bot in a real level scene: what it would fire at, and that its
// shots go through the touch input like a player's.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "app/GreedyBot.h"
#include "app/Scenes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "play/horns/ClickDetectorController.h"
#include "play/horns/HornSpawnerController.h"
#include "play/level/GameController.h"
#include "core/GlobalState.h"
#include "core/GlobalStateScope.h"
#include "meta/MissionDataDeposit.h"
#include "ui/LevelScreen.h"

namespace fs = std::filesystem;
using namespace morvessa;

namespace {

// "TestLevels/BotChoice": three yellow balls straight above the launcher,
// two pink ones far to the left; the horns are pink (yellow is excluded).
class BotTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets = fs::temp_directory_path() / ("morvessa-bot-assets-" + std::to_string(::getpid()));
        fs::remove_all(assets);
        fs::create_directories(assets);
        for (const auto& entry : fs::directory_iterator(fs::path(MORVESSA_TEST_DIR) / "../assets"))
            fs::create_symlink(fs::canonical(entry.path()), assets / entry.path().filename());
        fs::create_directory_symlink(fs::path(MORVESSA_TEST_DIR) / "app/levels", assets / "TestLevels");

        AppOptions options;
        options.headless = true;
        options.persist = false;
        options.seed = 5;
        options.assetDir = assets.string();
        options.logLevel = "off";
        options.windowWidth = 108;
        options.windowHeight = 192;
        app = std::make_unique<GameApp>(options);  // a new player's record, inventory and progress
        GlobalState::levelID = 1;
        app->SetLevelSceneBuilder([this](engine::Scene& scene) {
            LevelSceneOptions sceneOptions;
            sceneOptions.levelTemplate = "TestLevels/BotChoice";
            controller = BuildLevelScene(scene, sceneOptions);
            bot = scene.CreateObject("Bot")->AddComponent<GreedyBot>();
        });
        app->LoadScene("player1");
    }

    void TearDown() override {
        app.reset();
        std::error_code ec;
        fs::remove_all(assets, ec);
    }

    void RunSeconds(double seconds) {
        engine::Engine& eng = app->engine();
        const double until = eng.time().unscaledTime() + seconds;
        while (eng.time().unscaledTime() < until) eng.RunFrame();
    }
    // Frames until the bot could aim (the goal panel closes first).
    bool UntilReady(int frames = 1200) {
        for (int i = 0; i < frames; ++i) {
            if (bot && bot->CanAim()) return true;
            app->engine().RunFrame();
        }
        return bot && bot->CanAim();
    }
    HornSpawnerController* Spawner() { return dynamic_cast<HornSpawnerController*>(controller->hornSpawner); }

    fs::path assets;
    testsupport::GlobalStateScope globals;
    std::unique_ptr<GameApp> app;
    GameController* controller = nullptr;
    GreedyBot* bot = nullptr;
};

}  // namespace

TEST_F(BotTest, AimsAtBallsOfItsHornsColorAndAvoidsStoppingOnAnother) {
    // Keep the bot's hands still: only its judgement is looked at here.
    ASSERT_TRUE(UntilReady());
    bot->SetEnabled(false);
    ASSERT_NE(Spawner(), nullptr);
    ASSERT_EQ(Spawner()->nextHorns.front()->color, BallColor::PINK);

    std::vector<GreedyBot::Candidate> candidates = bot->EvaluateCandidates();
    ASSERT_EQ(candidates.size(), static_cast<std::size_t>(GreedyBot::kCandidateAngles));
    const GreedyBot::Candidate* best = &candidates.front();
    const GreedyBot::Candidate* upward = &candidates.front();
    for (const GreedyBot::Candidate& c : candidates) {
        if (c.score > best->score) best = &c;
        if (std::fabs(c.angleDeg - 90.f) < std::fabs(upward->angleDeg - 90.f)) upward = &c;
    }
    // The pink pair lies up and to the left of the launcher.
    EXPECT_GT(best->score, 0.f);
    EXPECT_GT(best->angleDeg, 120.f);
    EXPECT_LT(best->angleDeg, 170.f);
    // Straight up the horn stops on a yellow ball first, which would split it.
    EXPECT_LT(upward->score, 0.f);
    // Every candidate's release point lies in the direction it stands for.
    const engine::Vec2 launcher = Spawner()->LauncherPosition();
    for (const GreedyBot::Candidate& c : candidates) {
        const engine::Vec2 d = c.target - launcher;
        EXPECT_NEAR(std::atan2(d.y, d.x) / engine::kDegToRad, c.angleDeg, 0.01f);
    }
}

TEST_F(BotTest, ShotsGoThroughTheTouchInput) {
    ASSERT_TRUE(UntilReady());
    auto* input = app->engine().scenes().activeScene().FindObjectOfType<ClickDetectorController>();
    ASSERT_NE(input, nullptr);
    // A tutorial's full mask: the bot keeps pressing, nothing fires.
    input->MaskAll();
    RunSeconds(2.0);
    EXPECT_GT(bot->shotsReleased, 0);
    EXPECT_EQ(Spawner()->countSpawnedHorns(), 0);

    input->UnMask();
    RunSeconds(2.0);
    EXPECT_GT(Spawner()->countSpawnedHorns(), 0);
    // The first pink horn breaks a pink ball rather than splitting a yellow one.
    RunSeconds(2.0);
    EXPECT_GT(controller->missionDataDeposit ? controller->missionDataDeposit->ballsBroken : 0, 0);
}
