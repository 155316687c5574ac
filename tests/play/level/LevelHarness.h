#pragma once

// The level scene built headless on the virtual clock with a chosen level
// template, a fake horn queue and fake shot input. Horns do not fly yet:
// tests break balls through the balls' own hit operation and report horns
// through the horn events, as a horn would.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "play/balls/BallComponents.h"
#include "play/balls/BallController.h"
#include "play/balls/GameLayers.h"
#include "content/GameSounds.h"
#include "content/GameSprites.h"
#include "engine/Installed.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/data/EngineComponents.h"
#include "engine/data/Templates.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "play/level/GameController.h"
#include "core/GlobalState.h"
#include "core/GlobalStateScope.h"
#include "play/level/IGameOverPanel.h"
#include "play/level/ILevelHornQueue.h"
#include "play/level/ILevelInput.h"
#include "play/level/LevelComponents.h"
#include "ui/HudComponents.h"
#include "play/level/LevelHornEvents.h"
#include "ui/LevelScreen.h"
#include "play/level/ScoreManager.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/MissionManager.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "content/LocalizationManager.h"
#include "play/powers/PowerComponents.h"

namespace leveltest {

namespace fs = std::filesystem;
using namespace morvessa;

class FakeHornQueue : public ILevelHornQueue {
public:
    int max = 3;
    int spawned = 0;
    int fills = 0;
    bool isInitiated = false;
    bool isPaused = true;

    int maxHorns() const override { return max; }
    int countSpawnedHorns() const override { return spawned; }
    int availableHorns() const override { return max - spawned; }
    void SetUp(int maxHorns, const BallColorSet&, const BallColorSet&, const LevelHornConfig&, float,
               const std::vector<HornIndex>&) override {
        max = maxHorns;
    }
    void FillHorns() override { ++fills; }
    bool initiated() const override { return isInitiated; }
    void SetInitiated(bool initiated) override { isInitiated = initiated; }
    bool paused() const override { return isPaused; }
    void SetPaused(bool paused) override { isPaused = paused; }
};

class FakeInput : public ILevelInput {
public:
    bool isPaused = false;
    void Pause() override { isPaused = true; }
    void Resume() override { isPaused = false; }
};

class FakeGameOverPanel : public IGameOverPanel {
public:
    int shown = 0;
    std::string reason;
    void Show(const ScoreManager&, const std::string& gameOverReason) override {
        ++shown;
        reason = gameOverReason;
    }
};

struct LevelHarness {
    // Hooks of this harness alone: installed while it lives.
    engine::InstalledState<GameController::Hooks> levelHooks;
    // A fresh run of the game's services: a new record, no texts loaded (every
    // message reads as its key). First, so the engine below goes before it.
    GameServices services;
    testsupport::GlobalStateScope globals;  // the level played, from a fresh run's values
    fs::path dataDir;
    fs::path assetRoot;
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    std::unique_ptr<engine::Engine> engine;
    FakeHornQueue horns;
    FakeInput input;
    FakeGameOverPanel gameOverPanel;
    GameController* controller = nullptr;
    // Navigation requests (screens back), in order.
    std::vector<int> backScreens;

    // `levelTemplate`: a file of tests/play/level/levels without ".json", or a
    // resource path of the game's assets ("Prefabs/Levels/Level_001").
    LevelHarness(const std::string& levelTemplate, int levelID) {
        const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(++Counter());
        dataDir = fs::temp_directory_path() / ("morvessa-level-data-" + tag);
        assetRoot = fs::temp_directory_path() / ("morvessa-level-assets-" + tag);
        fs::remove_all(dataDir);
        fs::remove_all(assetRoot);
        fs::create_directories(dataDir);
        fs::create_directories(assetRoot);
        // The game's templates and the test levels under one root.
        fs::create_directory_symlink(fs::path(MORVESSA_TEST_DIR) / "../assets/Prefabs", assetRoot / "Prefabs");
        fs::create_directory_symlink(fs::path(MORVESSA_TEST_DIR) / "play/level/levels", assetRoot / "TestLevels");

        SaveManager::SetDataPath(dataDir);
        SaveManager::saveData() = std::make_shared<SaveData>();
        SaveManager::isLoaded() = true;
        InventoryModel::Instance();  // built on this record, its save hooks in place
        GlobalState::levelID = levelID;
        GameController::hooks().back = [this](int screens) { backScreens.push_back(screens); };

        engine::EngineConfig config;
        config.headless = true;
        config.clock = clock;
        config.seed = 7u;
        engine = std::make_unique<engine::Engine>(config);
        engine->AddSystem(std::make_unique<engine::Input>());
        DefineGameLayers(engine->AddSystem(std::make_unique<engine::PhysicsWorld>())->layers());
        auto* templates = engine->AddSystem(std::make_unique<engine::Templates>(assetRoot));
        RegisterGameSprites();
        RegisterGameSounds();
        templates->SetLayerResolver(GameLayerIndex);
        engine::RegisterEngineComponents(templates->registry());
        RegisterBallComponents(templates->registry());
        RegisterLevelComponents(templates->registry());
        RegisterLevelSceneComponents(templates->registry());
        RegisterPowerComponents(templates->registry());

        const std::string path =
            levelTemplate.rfind("Prefabs/", 0) == 0 ? levelTemplate : "TestLevels/" + levelTemplate;
        engine->scenes().Register("player1", [this, path](engine::Scene& scene) {
            LevelSceneOptions options;
            options.levelTemplate = path;
            options.buildLauncher = false;
            options.hornQueue = &horns;
            options.input = &input;
            options.gameOverPanel = &gameOverPanel;
            controller = BuildLevelScene(scene, options);
        });
        engine->scenes().LoadScene("player1");
        RunFrames(2);
    }

    ~LevelHarness() {
        engine.reset();
        SaveManager::Flush();  // nothing may land in the folder once it is gone
        std::error_code ec;
        fs::remove_all(dataDir, ec);
        fs::remove_all(assetRoot, ec);
    }

    static int& Counter() {
        static int n = 0;
        return n;
    }

    engine::Scene& scene() { return engine->scenes().activeScene(); }
    engine::Time& time() { return engine->time(); }

    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) engine->RunFrame();
    }
    // Frames of 1/60 s until `seconds` of frame time have passed.
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(std::ceil(seconds * 60.f))); }
    // Until the goal panel has closed (or `limit` frames).
    bool StartPlay(int limit = 600) {
        for (int i = 0; i < limit && controller->gameState == GameState::STARTING; ++i) RunFrames(1);
        return controller->gameState == GameState::PLAYING;
    }

    std::vector<BallController*> Balls(std::optional<BallColor> color = std::nullopt) {
        std::vector<BallController*> out;
        for (BallController* ball : scene().FindObjectsOfType<BallController>()) {
            if (ball->gameObject()->IsDestroyed() || ball->HasExploded()) continue;
            if (!color || ball->color == *color) out.push_back(ball);
        }
        return out;
    }
    // What a plain horn of the ball's own color does to it.
    static HitResult Break(BallController* ball, int brokenBefore = 0) {
        return ball->Interact(HornHit{HornType::NORMAL, ball->color, brokenBefore});
    }
    // A horn leaving the launcher, and one ending after breaking `ballsBroken`.
    void HornLaunched() {
        ++horns.spawned;
        LevelHornEvents::OnHornSpawned.Raise(HornReport{HornType::NORMAL, 0});
    }
    void HornEnded(int ballsBroken) { LevelHornEvents::OnHornDestroyed.Raise(HornReport{HornType::NORMAL, ballsBroken}); }
};

}  // namespace leveltest
