#include "app/Commands.h"

#include <cmath>
#include <filesystem>
#include <iostream>

#include "app/GameApp.h"
#include "app/GreedyBot.h"
#include "app/Scenes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/data/Templates.h"
#include "engine/platform/Log.h"
#include "play/level/GameController.h"
#include "core/GlobalState.h"
#include "play/level/ILevelHornQueue.h"
#include "ui/LevelScreen.h"
#include "meta/MissionDataDeposit.h"
#include "play/level/LevelChecker.h"
#include <nlohmann/json.hpp>

#include "persistence/JsonHelper.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "content/LocalizationManager.h"

namespace morvessa {

namespace fs = std::filesystem;

int RunGame(const AppOptions& options) {
    GameApp app(options);
    if (options.level) {
        // Straight into a level: the start-up scene is skipped, so load the
        // player's record here (the level's catalog variant depends on it).
        GlobalState::levelID = *options.level;
        if (options.persist) SaveManager::Load();
    }
    app.LoadScene(options.firstScene);
    if (options.headless) {
        // The same loop as the window, on the virtual clock, for a bounded run.
        app.RunFrames(options.headlessFrames);
        std::cout << "headless: ran " << options.headlessFrames << " frames, ended in scene \""
                  << app.engine().scenes().activeScene().name() << "\"\n";
        return 0;
    }
    return app.RunWindow();
}

int RunScreenshot(AppOptions options, const std::string& out, int frames, const std::string& scene,
                  std::optional<ScreenshotAim> aim) {
    options.headless = true;
    options.logLevel = "warn";
    // A screenshot shows a scene; it never writes the player's record.
    if (options.dataDir.empty()) options.persist = false;
    GameApp app(options);
    if (options.level) GlobalState::levelID = *options.level;
    // The scene is shown straight away, without the start-up scene: load the
    // record it reads (runs without a data folder already have a fresh one).
    if (options.persist) SaveManager::Load();
    LocalizationManager::LoadDeviceTexts();
    app.LoadScene(scene.empty() ? options.firstScene : scene);
    frames = std::max(frames, 1);
    if (aim) {
        // Press at the point for the last few frames, as a finger would, and
        // keep holding it while the picture is taken.
        const int pressFrame = std::max(0, frames - 12);
        app.RunFrames(pressFrame);
        if (engine::Renderer* renderer = app.renderer()) {
            engine::Vec2 world{aim->x, aim->y};
            engine::Camera* camera = engine::Camera::main(app.engine());
            engine::Vec2 screen = camera ? camera->WorldToScreen(world) : world;
            app.engine().input().InjectPointerDown(screen);
            app.engine().input().InjectPointerMove(screen);
            (void)renderer;
        }
        app.RunFrames(frames - pressFrame);
    } else {
        app.RunFrames(frames);
    }
    if (!app.SaveScreenshot(out)) {
        std::cerr << "screenshot: could not write " << out << "\n";
        return 1;
    }
    std::cout << "screenshot: wrote " << out << "\n";
    return 0;
}

int RunDemo(AppOptions options, double seconds) {
    options.headless = true;
    options.logLevel = "warn";
    GameApp app(options);
    engine::Engine& eng = app.engine();

    // The bot plays whatever level the start-up leads to, through the same
    // pointer events a player makes; the demo reports how the level ended.
    GameController* level = nullptr;
    struct BuilderReset {
        ~BuilderReset() { SetLevelSceneBuilder([](engine::Scene& scene) { BuildLevelScene(scene); }); }
    } builderReset;
    SetLevelSceneBuilder([&level](engine::Scene& scene) {
        level = BuildLevelScene(scene, LevelSceneOptions{});
        scene.CreateObject("Bot")->AddComponent<GreedyBot>();
    });

    std::string current;
    auto describe = [&](const std::string& scene) {
        engine::Scene& active = eng.scenes().activeScene();
        std::size_t objects = active.rootObjects().size();
        std::cout << "demo: t=" << std::fixed << eng.time().realtimeSinceStartup() << "s scene \"" << scene
                  << "\" (" << objects << " root objects)";
        if (scene == "start") {
            std::cout << ": loading texts, server time and the saved record";
        } else {
            std::cout << ": texts " << (LocalizationManager::IsReady() ? "ready" : "missing") << " ("
                      << LocalizationManager::Count() << " entries)";
            if (SaveManager::saveData) {
                std::cout << ", record loaded: gold " << SaveManager::saveData->gold << ", lives "
                          << SaveManager::saveData->lives;
            }
            if (scene == "player1") std::cout << "; the bot plays level " << GlobalState::levelID;
        }
        std::cout << "\n";
    };
    bool reported = false;
    auto reportLevel = [&] {
        if (reported || !level) return;
        reported = true;
        std::cout << "demo: t=" << std::fixed << eng.time().realtimeSinceStartup() << "s level "
                  << GlobalState::levelID << " " << (level->gameOver ? "lost" : "won");
        if (level->gameOver && !level->lastGameOverReason.empty()) std::cout << " (" << level->lastGameOverReason << ")";
        if (level->hornSpawner) std::cout << " after " << level->hornSpawner->countSpawnedHorns() << " horns";
        if (level->missionDataDeposit) std::cout << ", " << level->missionDataDeposit->ballsBroken << " balls broken";
        std::cout << "\n";
    };
    app.LoadScene("start");
    // A level under way is played to its verdict, within a bounded extra time,
    // so the demo never stops in the middle of a shot.
    constexpr double kLevelGraceSeconds = 60.0;
    const int frames = static_cast<int>(std::ceil(seconds * 60.0));
    const int lastFrame = frames + static_cast<int>(kLevelGraceSeconds * 60.0);
    int ran = 0;
    while (ran < lastFrame && !eng.quitRequested()) {
        eng.RunFrame();
        ++ran;
        const std::string& name = eng.scenes().activeScene().name();
        if (name != current) {
            current = name;
            if (name != "player1") level = nullptr;
            reported = false;
            describe(name);
        }
        const bool levelOn = level && name == "player1";
        if (levelOn && level->gameState == GameState::FINISHED) reportLevel();
        if (ran >= frames && (!levelOn || reported)) break;
    }
    if (level && !reported && eng.scenes().activeScene().name() == "player1")
        std::cout << "demo: level " << GlobalState::levelID << " still undecided\n";
    fs::path shot = fs::path(eng.platform()->dataDir()) / "demo-screenshot.png";
    if (!app.SaveScreenshot(shot.string())) {
        std::cerr << "demo: could not write the screenshot " << shot << "\n";
        return 1;
    }
    std::cout << "demo: ran " << ran << " frames; screenshot at " << shot.string() << "\n";
    return 0;
}

namespace {

// The folder the support commands read: --data-dir, else the player's own.
fs::path DataFolderOf(const AppOptions& options) {
    return options.dataDir.empty() ? engine::DesktopPlatform::DefaultDataDir() : fs::path(options.dataDir);
}

}  // namespace

int RunCheckLevels(AppOptions options) {
    if (options.assetDir.empty()) options.assetDir = FindAssetDir();
    engine::LogOptions log;
    log.level = "off";
    engine::Log::Setup(log);
    return CheckLevels(options.assetDir, std::cout, [](engine::Templates& templates) { SetUpTemplates(templates); });
}

int RunSavePath(AppOptions options) {
    SaveManager::SetDataPath(DataFolderOf(options));
    std::cout << SaveManager::LocalFilePath().string() << "\n";
    return 0;
}

int RunSaveShow(AppOptions options) {
    SaveManager::SetDataPath(DataFolderOf(options));
    std::optional<SaveData> record = SaveManager::LoadLocalData();
    if (!record) {
        std::cerr << "save: no readable record at " << SaveManager::LocalFilePath().string() << "\n";
        return 1;
    }
    // The decoded cloud text: exactly what the cloud save would carry.
    std::string json = JsonHelper::FromBase64(SaveData::Encode(*record));
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json, nullptr, false);
    if (parsed.is_discarded()) {
        std::cerr << "save: the record could not be shown\n";
        return 1;
    }
    std::cout << parsed.dump(2) << "\n";
    return 0;
}

}  // namespace morvessa
