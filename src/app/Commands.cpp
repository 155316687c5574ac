#include "app/Commands.h"

#include <unistd.h>
#include "meta/InventoryModel.h"
#include "meta/TalvenHability.h"
#include "play/powers/ConsumablePanelController.h"
#include "play/powers/TurboController.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/GameApp.h"
#include "app/GreedyBot.h"
#include "app/RecordJson.h"
#include "app/Scenes.h"
#include "app/StartChecks.h"
#include "app/editor/EditorPlay.h"
#include "app/editor/LevelEditorScene.h"
#include "content/GameIdentity.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/data/Templates.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"
#include "play/level/GameController.h"
#include "core/GlobalState.h"
#include "meta/LevelModel.h"
#include "meta/World.h"
#include "meta/WorldProvider.h"
#include "ui/MapController.h"
#include "play/level/ILevelHornQueue.h"
#include "ui/HouseAdCard.h"
#include "ui/HouseAdsSdk.h"
#include "ui/LevelScreen.h"
#include "meta/EggProvider.h"
#include "ui/DailyGiftPanelController.h"
#include "ui/LeaderboardPanel.h"
#include "ui/MainScreen.h"
#include "ui/MainScreenViews.h"
#include "ui/RefillLivesPanelController.h"
#include "meta/MissionDataDeposit.h"
#include "play/level/LevelChecker.h"
#include "play/level/Levels.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "content/LocalizationManager.h"

namespace morvessa {

namespace fs = std::filesystem;

namespace {

// The demo's seed when none is given: the same start-up, the same level and
// the same bot game on every run.
constexpr std::uint32_t kDemoSeed = 1;

// Everything a run of the game's scenes is asked to show, checked before the
// engine starts. Returns the exit code of a refused run, 0 when it may start.
int RefuseBadStart(const char* command, const AppOptions& options, const std::string& scene) {
    std::vector<std::string> problems;
    if (auto problem = CheckDataDir(options.dataDir)) problems.push_back(*problem);
    if (auto problem = CheckScene(scene)) problems.push_back(*problem);
    if (options.level) {
        std::vector<std::string> level = CheckLevel(*options.level, options.assetDir);
        problems.insert(problems.end(), level.begin(), level.end());
    }
    return ReportStartProblems(std::cerr, command, problems);
}

// The folder the support commands read: --data-dir, else the player's own.
fs::path DataFolderOf(const AppOptions& options) {
    return options.dataDir.empty() ? engine::DesktopPlatform::DefaultDataDir(kAppName) : fs::path(options.dataDir);
}

// A run that keeps its record holds its data folder for as long as it runs;
// one that does not persist has a scratch folder of its own and needs none.
struct FolderHold {
    std::optional<engine::FolderLock> lock;
    bool refused = false;
};
FolderHold HoldFolderOf(const char* command, const AppOptions& options) {
    FolderHold hold;
    if (!options.persist) return hold;
    hold.lock = HoldDataFolder(std::cerr, command, DataFolderOf(options));
    hold.refused = !hold.lock;
    return hold;
}

}  // namespace

int RunGame(const AppOptions& options) {
    if (int refused = RefuseBadStart("morvessa", options, options.firstScene)) return refused;
    const FolderHold folder = HoldFolderOf("morvessa", options);
    if (folder.refused) return kDataFolderBusyExit;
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

namespace {

// The game's assets seen through a scratch folder that also holds one level
// file, so a level kept outside the assets loads with the game's templates.
class LevelFileAssets {
public:
    LevelFileAssets(const std::string& assetDir, const fs::path& levelFile) {
        root_ = fs::temp_directory_path() / ("morvessa-level-file-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(root_, ec);
        fs::create_directories(root_ / kFolder);
        const fs::path assets = fs::absolute(assetDir.empty() ? FindAssetDir() : assetDir);
        for (const fs::directory_entry& entry : fs::directory_iterator(assets))
            fs::create_symlink(entry.path(), root_ / entry.path().filename());
        fs::copy_file(levelFile, root_ / kFolder / levelFile.filename());
        resourcePath_ = std::string(kFolder) + "/" + levelFile.stem().string();
    }
    ~LevelFileAssets() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string root() const { return root_.string(); }
    const std::string& resourcePath() const { return resourcePath_; }

private:
    static constexpr const char* kFolder = "LevelFile";
    fs::path root_;
    std::string resourcePath_;
};
void GiveEveryPower() {
    for (HabilityType type : {HabilityType::LIGHTNING, HabilityType::LASER, HabilityType::DEBACLE, HabilityType::BOMB,
                              HabilityType::STOP_TIME, HabilityType::AIM_EXTRA, HabilityType::RAINBOW_EXTRA})
        if (TalvenHability* hability = InventoryModel::GetHability(type); hability && hability->level < 1)
            hability->ObtainIt();
    for (ConsumableType type : kConsumableTypeMembers) InventoryModel::AddConsumable(type, 3);
}

// The bar full and, when asked, the bomb held over the field.
void ShowPowers(GameApp& app, const ScreenshotPowers& powers) {
    engine::Scene& scene = app.engine().scenes().activeScene();
    if (auto* turbo = scene.FindObjectOfType<TurboController>(true))
        while (turbo->isActive && !turbo->IsFull()) turbo->OnCombo(8);
    if (!powers.bomb) return;
    auto* panel = scene.FindObjectOfType<ConsumablePanelController>(true);
    if (!panel) return;
    panel->SelectButton(ConsumableType::BOMB);
    const engine::Vec2 world{powers.bomb->x, powers.bomb->y};
    const engine::Vec2 screen = engine::Camera::main(app.engine()) ? engine::Camera::main(app.engine())->WorldToScreen(world) : world;
    app.engine().input().InjectPointerDown(screen);
    app.engine().input().InjectPointerMove(screen);
}

}  // namespace

namespace {

// The map of a screenshot: `world` (1..9; 0: the one the map picks) and, for
// a record that has not started (no data folder given), a few levels played
// in that world so every kind of button shows.
constexpr int kMapSettledFrames = 150;
void ShowMapWorld(int world, bool showcase) {
    const auto& worlds = WorldProvider::worldOrder();
    const WorldID shown = world > 0 ? worlds[static_cast<std::size_t>(world - 1)] : worlds.front();
    if (showcase && !LevelModel::IsComplete(GlobalState::firstLevel)) {
        const World* data = LevelModel::GetWorld(shown);
        const std::int32_t upTo = data ? data->GetFirstLevel() + 3 : GlobalState::firstLevel + 3;
        for (std::int32_t id : LevelModel::order()) {
            if (id >= upTo) break;
            LevelModel::MakeComplete(id);
            LevelModel::UnLockNext(id);
        }
        MapInstantiatorController::state().animationShown = true;
    }
    if (world > 0) {
        MapInstantiatorController::state().currentWorldID = shown;
        MapInstantiatorController::state().lastAvailableLevel = LevelModel::GetLastUnlocked();
    }
}

}  // namespace

const std::vector<std::string>& ScreenshotPanelNames() {
    static const std::vector<std::string> names{"shop",     "habilities",   "missions",   "roulette", "eggs",
                                                "settings", "refill-lives", "daily-gift", "trials", "leaderboard"};
    return names;
}

namespace {

// Opens one panel by its --panel name; false when the scene cannot show it.
bool OpenScreenshotPanel(GameApp& app, const std::string& name) {
    engine::Engine& eng = app.engine();
    MainScreenController* main = eng.scenes().FindObjectOfType<MainScreenController>(true);
    auto go = [main](ScreenContext ctx) {
        if (!main) return false;
        main->GoTo(ctx);
        return true;
    };
    if (name == "shop") {
        if (!main) return false;
        main->OpenGoldShop();
        return true;
    }
    if (name == "missions") {
        if (!main) return false;
        main->OpenRewards();
        return true;
    }
    if (name == "habilities") return go(ScreenContext::IMPROVEMENTS);
    if (name == "roulette") return go(ScreenContext::ROULETTE);
    if (name == "settings") return go(ScreenContext::MENU);
    if (name == "trials") return go(ScreenContext::INFINITE_SELECTOR);
    if (name == "refill-lives") {
        if (!RefillLivesPanelController::instance) return false;
        RefillLivesPanelController::Show();
        return true;
    }
    if (name == "eggs") return EggPanelController::Show(eng, EggProvider::GetEggById(3), nullptr) != nullptr;
    if (name == "daily-gift")
        return DailyGiftPanelController::Show(eng, EggContent{EggContentType::INFINITE_LIVES, 30}, nullptr) != nullptr;
    if (name == "leaderboard") {
        LeaderboardPanel::Open(eng);
        return LeaderboardPanel::Find(eng) != nullptr;
    }
    return false;
}

}  // namespace

int RunScreenshot(AppOptions options, const std::string& out, int frames, const std::string& scene,
                  std::optional<ScreenshotAim> aim, const std::string& levelFile, const ScreenshotPowers& powers,
                  const ScreenshotHouseAd& houseAd, const std::string& panel, int world) {
    if (world < 0 || world > static_cast<int>(WorldProvider::worldOrder().size())) {
        std::cerr << "screenshot: --world: no world " << world << " (1 to " << WorldProvider::worldOrder().size()
                  << ")\n";
        return 2;
    }
    std::optional<HouseAdCard::Theme> adTheme;
    if (!houseAd.theme.empty()) {
        for (int i = 0; i < HouseAdCard::kThemeCount; ++i)
            if (HouseAdCard::ThemeName(static_cast<HouseAdCard::Theme>(i)) == houseAd.theme)
                adTheme = static_cast<HouseAdCard::Theme>(i);
        if (!adTheme) {
            std::cerr << "screenshot: --house-ad: no card \"" << houseAd.theme << "\" (trials, shop, habilities)\n";
            return 2;
        }
    }
    if (!panel.empty()) {
        const auto& names = ScreenshotPanelNames();
        if (std::find(names.begin(), names.end(), panel) == names.end()) {
            std::cerr << "screenshot: --panel: unknown panel \"" << panel << "\"; one of:";
            for (const std::string& n : names) std::cerr << " " << n;
            std::cerr << "\n";
            return 2;
        }
    }
    std::unique_ptr<LevelFileAssets> levelAssets;
    if (!levelFile.empty()) {
        if (!fs::is_regular_file(levelFile)) {
            std::cerr << "screenshot: --level-file: no such file " << levelFile << "\n";
            return 2;
        }
        levelAssets = std::make_unique<LevelFileAssets>(options.assetDir, fs::path(levelFile));
        options.assetDir = levelAssets->root();
        if (!options.level) options.level = 1;
    }
    if (int refused = RefuseBadStart("screenshot", options, scene.empty() ? options.firstScene : scene))
        return refused;
    options.headless = true;
    options.logLevel = "warn";
    // A screenshot shows a scene; it never writes the player's record.
    if (options.dataDir.empty()) options.persist = false;
    const FolderHold folder = HoldFolderOf("screenshot", options);
    if (folder.refused) return kDataFolderBusyExit;
    GameApp app(options);
    if (levelAssets) {
        // The level scene plays the given file instead of the catalog's.
        const std::string path = levelAssets->resourcePath();
        app.SetLevelSceneBuilder([path](engine::Scene& levelScene) {
            LevelSceneOptions sceneOptions;
            sceneOptions.levelTemplate = path;
            BuildLevelScene(levelScene, sceneOptions);
        });
    }
    if (options.level) GlobalState::levelID = *options.level;
    // The scene is shown straight away, without the start-up scene: load the
    // record it reads (runs without a data folder already have a fresh one).
    if (options.persist) SaveManager::Load();
    LocalizationManager::LoadDeviceTexts();
    if (powers.show || powers.bomb) GiveEveryPower();
    // A panel is shown to a player past the main screen's first guide, which
    // would lock the screen and speak over the panel.
    if (!panel.empty())
        if (TalvenHability* bounce = InventoryModel::GetHability(HabilityType::BOUNCE); bounce && bounce->level == 0)
            bounce->ObtainIt();
    const std::string shown = scene.empty() ? options.firstScene : scene;
    if (shown == "map") {
        ShowMapWorld(world, !options.persist);
        // The buttons drop in over the first second and a half.
        frames = std::max(frames, kMapSettledFrames);
    }
    app.LoadScene(shown);
    frames = std::max(frames, 1);
    if (powers.show || powers.bomb) {
        // The powers come once play is on (after the goal panel).
        const int at = std::max(0, frames - 12);
        app.RunFrames(at);
        ShowPowers(app, powers);
        app.RunFrames(frames - at);
    } else if (aim) {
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
    } else if (adTheme) {
        // The card a little after it opened, its count-down running.
        const int openFrame = std::max(0, frames - 30);
        app.RunFrames(openFrame);
        const bool interstitial = houseAd.interstitial;
        HouseAdCard::Open(app.engine().scenes().activeScene(),
                          interstitial ? HouseAdCard::Format::INTERSTITIAL : HouseAdCard::Format::REWARDED, *adTheme,
                          interstitial ? HouseAdsSdk::kInterstitialSeconds : HouseAdsSdk::kRewardedSeconds);
        app.RunFrames(frames - openFrame);
    } else if (!panel.empty()) {
        // The scene settles first; then the panel has the frames to open.
        app.RunFrames(5);
        if (!OpenScreenshotPanel(app, panel)) {
            std::cerr << "screenshot: --panel " << panel << ": the scene cannot show it\n";
            return 2;
        }
        app.RunFrames(frames);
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

int RunDemo(AppOptions options, double seconds, const std::string& out) {
    if (int refused = RefuseBadStart("demo", options, options.firstScene)) return refused;
    options.headless = true;
    options.logLevel = "warn";
    // Without a data folder the demo plays a new player's record in memory:
    // it never touches the player's own record, and with its fixed default
    // seed every run plays and prints the same.
    if (options.dataDir.empty()) options.persist = false;
    if (!options.seed) options.seed = kDemoSeed;
    const FolderHold folder = HoldFolderOf("demo", options);
    if (folder.refused) return kDataFolderBusyExit;
    GameApp app(options);
    engine::Engine& eng = app.engine();

    // The bot plays whatever level the start-up leads to, through the same
    // pointer events a player makes; the demo reports how the level ended.
    GameController* level = nullptr;
    app.SetLevelSceneBuilder([&level](engine::Scene& scene) {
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
            if (SaveManager::saveData()) {
                std::cout << ", record loaded: gold " << SaveManager::saveData()->gold << ", lives "
                          << SaveManager::saveData()->lives;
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
    fs::path shot = !out.empty()             ? fs::path(out)
                    : options.persist ? fs::path(eng.platform()->dataDir()) / "demo-screenshot.png"
                                      : fs::temp_directory_path() / "morvessa-demo-screenshot.png";
    if (!app.SaveScreenshot(shot.string())) {
        std::cerr << "demo: could not write the screenshot " << shot << "\n";
        return 1;
    }
    std::cout << "demo: ran " << ran << " frames; screenshot at " << shot.string() << "\n";
    return 0;
}

namespace {

fs::path RecordFileOf(const AppOptions& options) { return DataFolderOf(options) / SaveManager::kFileName; }

// The support commands print their results and nothing else: stdout carries
// the record itself.
void SilenceLog() {
    engine::LogOptions log;
    log.level = "off";
    log.name = kAppName;
    log.levelVariable = kLogLevelVariable;
    engine::Log::Setup(log);
}

}  // namespace

int RunCheckLevels(AppOptions options) {
    if (options.assetDir.empty()) options.assetDir = FindAssetDir();
    SilenceLog();
    return CheckLevels(options.assetDir, std::cout, [](engine::Templates& templates) { SetUpTemplates(templates); });
}

int RunSavePath(AppOptions options) {
    std::cout << RecordFileOf(options).string() << "\n";
    return 0;
}

int RunSaveShow(AppOptions options) {
    SilenceLog();
    // Only read: a record that cannot be read stays exactly where and as it
    // is (the game keeps it aside when it next starts).
    const fs::path file = RecordFileOf(options);
    SaveManager::FileRecord read = SaveManager::ReadRecordFile(file);
    if (read.state == SaveManager::FileRecord::State::MISSING) {
        std::cerr << "save: there is no record at " << file.string() << "\n";
        return 1;
    }
    if (!read.record) {
        std::cerr << "save: the record " << file.string() << " " << read.problem;
        if (auto copy = SaveManager::NewestCorruptCopy(file))
            std::cerr << "; the newest copy kept aside is " << copy->string();
        std::cerr << "\n";
        return 1;
    }
    // The decoded cloud text: exactly what the cloud save would carry.
    std::cout << RecordToJson(*read.record) << "\n";
    return 0;
}

int RunSaveImport(AppOptions options, const std::string& jsonFile) {
    SilenceLog();
    std::string error;
    std::optional<std::string> text = engine::ReadFile(jsonFile, &error);
    if (!text) {
        std::cerr << "save import: " << jsonFile << ": cannot be read (" << error << ")\n";
        return 1;
    }
    std::optional<SaveData> record = RecordFromJson(*text, error);
    if (!record) {
        std::cerr << "save import: " << jsonFile << ": " << error << "; the record was not changed\n";
        return 1;
    }
    const fs::path file = RecordFileOf(options);
    // It writes the record: never under a game that is playing it.
    const std::optional<engine::FolderLock> folder = HoldDataFolder(std::cerr, "save import", file.parent_path());
    if (!folder) return kDataFolderBusyExit;
    std::optional<fs::path> keptAs;
    if (!SaveManager::ReplaceRecordFile(file, *record, &keptAs, &error)) {
        std::cerr << "save import: " << file.string() << ": " << error << "; the record was not changed\n";
        return 1;
    }
    std::cout << "save import: " << jsonFile << " is now the record " << file.string();
    if (keptAs) std::cout << "; the old record is kept as " << keptAs->string();
    std::cout << "\n";
    return 0;
}

int RunEdit(AppOptions options, const EditOptions& edit) {
    const LevelConfig* config = Levels::levelA().Find(edit.level);
    if (!config) {
        std::cerr << "edit: --level: the catalog has no level " << edit.level << "\n";
        return 2;
    }
    const fs::path assets = fs::absolute(options.assetDir.empty() ? FindAssetDir() : options.assetDir);
    const fs::path file = assets / engine::Templates::FileNameFor(config->GetResourcePath());
    std::string error;
    auto doc = editor::LevelDocument::Load(file, &error);
    if (!doc) {
        std::cerr << "edit: " << error << "\n";
        return 1;
    }
    auto session = std::make_shared<editor::EditorSession>(std::move(*doc));
    session->assetRoot = assets;
    session->setup = [](engine::Templates& templates) { SetUpTemplates(templates); };
    session->config = config;
    session->out = edit.out;

    options.assetDir = assets.string();
    // Playing from the editor is trying the level out: the player's record stays as it is.
    options.persist = false;
    options.logLevel = "warn";
    if (!edit.screenshot.empty()) options.headless = true;
    GameApp app(options);
    engine::SceneManager& scenes = app.engine().scenes();
    static constexpr const char* kEditScene = "edit";
    scenes.Register(kEditScene, [session](engine::Scene& scene) { editor::BuildEditorScene(scene, session); });

    editor::EditorPlay play(app, session, edit.level, kEditScene);

    GlobalState::levelID = edit.level;
    LocalizationManager::LoadDeviceTexts();
    app.LoadScene(kEditScene);
    if (edit.screenshot.empty()) return app.RunWindow();
    app.RunFrames(std::max(edit.frames, 1));
    if (!app.SaveScreenshot(edit.screenshot)) {
        std::cerr << "edit: could not write " << edit.screenshot << "\n";
        return 1;
    }
    std::cout << "edit: wrote " << edit.screenshot << "\n";
    return 0;
}

}  // namespace morvessa
