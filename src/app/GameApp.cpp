#include "app/GameApp.h"

#include "app/CrashReport.h"

#include "util/WallClock.h"

#include <SDL.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>

#include "app/GameHooks.h"
#include "app/Scenes.h"
#include "ui/LevelScreen.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/EngineComponents.h"
#include "engine/data/Templates.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Log.h"
#include "engine/platform/WindowControl.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIRaycast.h"
#include "persistence/LocalStorage.h"
#include "persistence/SaveManager.h"
#include "play/balls/BallComponents.h"
#include "play/balls/BoardEdges.h"
#include "play/balls/GameLayers.h"
#include "content/GameIdentity.h"
#include "content/GameSounds.h"
#include "content/GameSprites.h"
#include "play/horns/HornComponents.h"
#include "play/horns/LevelShotInput.h"
#include "core/EventManager.h"
#include "core/GlobalState.h"
#include "ui/CurrencyDisplayController.h"
#include "ui/DailyRewardManager.h"
#include "meta/MissionManager.h"
#include "play/powers/PowerComponents.h"
#include "meta/ServerTimer.h"
#include "services/DesktopGameServicePlatform.h"
#include "ui/LeaderboardPanel.h"
#include "services/GameServicesSystem.h"
#include "services/HttpClient.h"
#include "ui/AdPanels.h"
#include "ui/DesktopWindow.h"
#include "ui/HouseAdsSdk.h"
#include "ui/Navigation.h"
#include "ui/RewardedAdsButton.h"
#include "services/analytics/CurlEventUploader.h"
#include "services/analytics/EngineAnalytics.h"
#include "services/analytics/EventOutbox.h"
#include "services/analytics/JsonLinesEventLog.h"
#include "services/analytics/RemoteAnalytics.h"
#include "services/notifications/DesktopNotifications.h"
#include "ui/NoticeToast.h"
#include "services/MyGameServices.h"
#include "ui/StoreDesktopService.h"
#include "play/level/LevelComponents.h"
#include "ui/HudComponents.h"
#include "play/level/LevelScene.h"
#include "play/structures/StructureComponents.h"
#include "content/LocalizationManager.h"
#include "content/LocalizedImage.h"
#include "content/LocalizedText.h"
#include "util/MyUtils.h"

namespace morvessa {

namespace fs = std::filesystem;

namespace {
// Window managers scale it down; 64 pixels stays sharp in a title bar and task list.
constexpr int kWindowIconSize = 64;
}  // namespace

bool WriteGameIcon(const std::string& path, int size) {
    return engine::WindowControl::WritePng(PaintGameIcon(size), path);
}

std::string FindAssetDir() {
    if (const char* env = std::getenv("MORVESSA_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // An installed game (bin/ beside share/) wherever its prefix is; the
        // working folder plays no part, so the desktop menu can start it.
        for (const fs::path& candidate : {exe.parent_path() / "../share/morvessa", exe.parent_path() / "assets"}) {
            if (fs::is_regular_file(candidate / "products.json", ec)) return fs::weakly_canonical(candidate, ec).string();
        }
    }
#ifdef MORVESSA_ASSET_DIR
    return MORVESSA_ASSET_DIR;
#else
    return "assets";
#endif
}

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {
    if (options_.assetDir.empty()) options_.assetDir = FindAssetDir();
    if (options_.headless) {
        // Before any SDL subsystem starts: no window, no sound device.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        // A headless tool ends on SIGINT/SIGTERM like any command-line program;
        // SDL would otherwise turn them into a quit event that a busy loop
        // might never read.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    }
    SetUpEngine();
    engine::Log::Info("assets from {}", options_.assetDir);
    InstallGameHooks(*engine_);
    SetUpServices();
    SetUpAds();
    SetUpReports();
    // F11, M, the pause veil: after the platform, whose settings they keep.
    CreateDesktopWindow(*engine_);
    RegisterScenes(*this);
    LogAbsentHooks();
}

GameApp::~GameApp() {
    services_.settings().onSettingsChange.RemoveAll(this);
    NavigationController::OnNavigated.RemoveAll(this);
    // Pending saves reach the disk before the process ends.
    SaveManager::Flush();
    // The reports end while the data folder and settings are still there: the
    // outbox seals its open batch, the notices' commands finish.
    if (StoreService* store = StoreService::Instance()) store->OnPurchaseSucceeded.RemoveAll(this);
    analytics_.get() = AnalyticsService::State{};
    notices_.get() = ReturnNotificationController::State{};
    SaveManager::SetRealtimeSource(nullptr);
    SaveManager::SetRandomSource(nullptr);
    ServerTimer::SetRealtimeSource(nullptr);
    ServerTimer::SetSettingSource(nullptr);
    // The account's platform keeps this app's settings: it goes first.
    cloud_.get().platform.reset();
    SaveManager::SetCloudSave(nullptr);
    WallClock::Use(nullptr);
    CrashReport::WatchEngine(nullptr);
    // The store outlives the app in its slot; its dialogs must not reach a gone engine.
    if (auto* store = dynamic_cast<StoreDesktopService*>(StoreService::Instance())) store->sceneForDialog = nullptr;
    engine_.reset();
    platform_.reset();
    if (!scratchDir_.empty()) {
        std::error_code ec;
        fs::remove_all(scratchDir_, ec);
    }
}

void SetUpTemplates(engine::Templates& templates) {
    templates.SetLayerResolver(GameLayerIndex);
    InstallHornHooks();
    InstallLevelShotInput();
    InstallBoardEdges();
    RegisterGameSprites();  // templates name sprites by sheet and name
    engine::RegisterEngineComponents(templates.registry());
    RegisterGameComponents(templates.registry());
}

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    registry.Register<LocalizedText>("LocalizedText");
    registry.Register<LocalizedImage>("LocalizedImage");
    registry.Register<EventManager>("EventManager", nullptr);
    registry.Register<CurrencyDisplayController>("CurrencyDisplayController");
    RegisterBallComponents(registry);
    RegisterHornComponents(registry);
    RegisterPowerComponents(registry);
    RegisterLevelComponents(registry);
    RegisterHudComponents(registry);
    RegisterLevelSceneComponents(registry);
    RegisterStructureComponents(registry);
}

void GameApp::SetUpEngine() {
    engine::LogOptions log;
    log.level = options_.logLevel;
    log.name = kAppName;
    log.levelVariable = kLogLevelVariable;
    if (const char* level = std::getenv("MORVESSA_LOG"); level && *level) log.level = level;
    engine::Log::Setup(log);

    engine::EngineConfig config;
    config.headless = options_.headless;
    config.windowWidth = options_.windowWidth;
    config.windowHeight = options_.windowHeight;
    config.assetDir = options_.assetDir;
    config.dataDir = options_.dataDir;
    config.seed = options_.seed;
    engine_ = std::make_unique<engine::Engine>(config);  // seeds its random source

    auto* input = engine_->AddSystem(std::make_unique<engine::Input>());
    DefineGameLayers(engine_->AddSystem(std::make_unique<engine::PhysicsWorld>())->layers());
    templates_ = engine_->AddSystem(std::make_unique<engine::Templates>(options_.assetDir));
    SetUpTemplates(*templates_);
    RegisterGameSounds();
    // Nobody listens to a headless run, and closing even SDL's dummy device
    // costs a noticeable wait at every exit; the sources keep their state
    // all the same, so the game plays identically.
    engine_->AddSystem(std::make_unique<engine::Audio>(!options_.headless));

    engine::RendererConfig rc;
    rc.headless = options_.headless;
    rc.width = options_.windowWidth;
    rc.height = options_.windowHeight;
    rc.title = kWindowTitle;
    rc.presentPathVariable = kRendererVariable;
    renderer_ = engine_->AddSystem(std::make_unique<engine::Renderer>(rc));
    if (!options_.headless && renderer_->headless()) {
        engine::Log::Warn("no window could be opened; drawing off screen");
    }
    engine::WindowControl::SetIcon(renderer_->device().window(), PaintGameIcon(kWindowIconSize));
    engine_->SetFramePacing(true);
    // Nobody watches a headless run: draw only when a picture is asked for.
    if (options_.headless) renderer_->SetDrawEveryFrame(false);

    engine::Engine* eng = engine_.get();
    engine::Renderer* renderer = renderer_;
    input->SetUIHitTest([eng](engine::Vec2 p) { return engine::UIRaycast::Raycast(*eng, p); });
    input->SetScreenToWorld([eng, renderer](engine::Vec2 p) { return renderer->ScreenToWorld(*eng, p); });
    input->SetScreenSize({static_cast<float>(renderer->screenWidth()), static_cast<float>(renderer->screenHeight())});
}

void GameApp::SetUpServices() {
    fs::path dataDir = options_.dataDir;
    if (!options_.persist) {
        // A private scratch folder, removed at exit: the player's own data
        // folder is never touched by a run that must not persist.
        std::string pattern = (fs::temp_directory_path() / "morvessa-scratch-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            scratchDir_ = pattern;
            dataDir = pattern;
        }
    }
    platform_ = std::make_shared<engine::DesktopPlatform>(kAppName, options_.assetDir, dataDir);
    engine_->SetPlatform(platform_);
    MyUtils::SetUrlOpener(&platform_->urlOpener());

    if (!options_.serverUrl.empty()) ServerTimer::SetServerUrlOverride(options_.serverUrl);
    // One client for the game's web requests: the date and the cloud account
    // are answered through the same per-frame poll.
    auto http = std::make_shared<CurlWebRequest>();
    ServerTimer::SetWebRequest(http);
    // The cloud account lives on the game's server, its token in this
    // folder's settings.
    cloud_.get().makePlatform = [http, settings = &platform_->settings(), eng = engine_.get()] {
        DesktopGameServicePlatform::Config config;
        config.serverUrl = ServerTimer::ServerUrl();
        config.settings = settings;
        config.http = http;
        config.timeoutSeconds = GlobalState::timeOut;
        auto desktop = std::make_shared<DesktopGameServicePlatform>(std::move(config));
        desktop->boardScreen.open = [eng] { LeaderboardPanel::Present(*eng); };
        desktop->boardScreen.show = [eng](const DesktopGameServicePlatform::Leaderboard& board) {
            LeaderboardPanel::Deliver(*eng, board);
        };
        return desktop;
    };
    SaveManager::SetCloudSave(std::make_shared<GameServicesCloudSave>());
    gameServicesSystem_ = engine_->AddSystem(std::make_unique<GameServicesSystem>(http));

    // The desktop build sells through a test store that says so on every purchase.
    auto store = std::make_shared<StoreDesktopService>();
    store->sceneForDialog = [eng = engine_.get()] { return &eng->scenes().activeScene(); };
    if (!store->Initialize(fs::path(options_.assetDir) / "products.json")) {
        engine::Log::Warn("store catalog could not be read; the shop stays closed");
    }
    StoreService::SetInstance(store);
    LocalizationManager::SetAssetDir(options_.assetDir);
    if (options_.language) LocalizationManager::SetLanguageOverride(*options_.language);

    // The class-wide models keep to this app's engine: its clock, its random
    // source, its platform's settings. ~GameApp unwires them again.
    engine::Engine* eng = engine_.get();
    engine::Platform* platform = platform_.get();
    const auto realtime = [eng] { return eng->time().realtimeSinceStartup(); };
    SaveManager::SetRealtimeSource(realtime);
    SaveManager::SetRandomSource(&eng->random());
    ServerTimer::SetRealtimeSource(realtime);
    ServerTimer::SetSettingSource([platform] { return platform->settings().GetString(ServerTimer::kSettingKey); });
    // Every "now" of the game: this engine's clock (virtual in headless runs).
    WallClock::Use(&eng->time().clock());
    CrashReport::WatchEngine(eng);
    if (options_.persist) {
        SaveManager::SetDataPath(platform_->dataDir());
        LocalStorage::Init(platform_->settings());
    } else {
        // Tools without a data folder play a fresh record kept in memory.
        SaveManager::SetDataPath({});
        SaveManager::NewGame("no data folder: a fresh record in memory");
    }
}

void GameApp::SetUpAds() {
    // The desktop plays the game's own house ads, drawn over the active scene.
    auto houseAds = std::make_shared<HouseAdsSdk>();
    houseAds->sceneForCard = [eng = engine_.get()] { return &eng->scenes().activeScene(); };
    engine::GameObject* ads = engine_->scenes().persistentScene().CreateObject("Ads");
    auto* controller = ads->AddComponent<AdsController>();
    controller->sdk = std::move(houseAds);
    auto* sponsored = ads->AddComponent<SponsoredAdManager>();
    sponsored->alertPreAd = CreatePreAdNotice;
    sponsored->alertPostAd = PostAdPanelController::Create;
    // The interstitial is weighed once a scene change has settled, in the
    // scene the player arrived at. The event is the process's: this app's
    // manager hears it while the app lives.
    sponsored->navigationForwarded = true;
    NavigationController::OnNavigated.Add(
        [](const std::string& prevScene, const std::string& scene) {
            if (SponsoredAdManager* manager = SponsoredAdManager::Instance()) manager->OnNavigate(prevScene, scene);
        },
        this);
    // The prize panel and the roulette start the ad from their own buttons;
    // this one relays its outcome to them.
    ads->AddComponent<RewardedAdsButton>();
}

void GameApp::SetUpReports() {
    engine::Engine* eng = engine_.get();
    engine::Platform* platform = platform_.get();
    const fs::path dataDir = platform_->dataDir();

    AnalyticsService::State& analytics = analytics_.get();
    analytics.settings = &platform_->settings();
    analytics.activeSceneName = [eng] { return eng->scenes().activeScene().name(); };
    analytics.engineAnalytics =
        std::make_shared<EngineAnalytics>(std::make_shared<JsonLinesEventLog>(dataDir / JsonLinesEventLog::kFileName));
    EventOutbox::Options outboxOptions;
    outboxOptions.folder = dataDir / EventOutbox::kFolderName;
    auto outbox = std::make_shared<EventOutbox>(outboxOptions, std::make_unique<CurlEventUploader>());
    outbox->SetActive(AnalyticsService::IsRemoteAnalyticsActive());
    outbox->SetTargetSource([platform] {
        return UploadTarget{ServerTimer::ServerUrl(),
                            platform->settings().GetString(DesktopGameServicePlatform::kAccountTokenKey)};
    });
    analytics.onRemoteSwitched = [outbox = outbox.get()](bool active) { outbox->SetActive(active); };
    analytics.remoteAnalytics = std::make_shared<RemoteAnalytics>(outbox);
    // A store purchase is reported before it is granted.
    if (StoreService* store = StoreService::Instance()) {
        store->OnPurchaseSucceeded.Add(
            [](const StoreProduct& product) { AnalyticsService::PurchaseDone(product.id, SaveManager::GetPlayedTime()); },
            this);
    }

    // The user's service manager shows a window's notices while the game is
    // closed; tools and headless runs only keep them in the data folder.
    DesktopNotifications::Options noticeOptions;
    noticeOptions.useServiceManager = options_.persist && !options_.headless;
    ReturnNotificationController::State& notices = notices_.get();
    notices.service =
        std::make_shared<DesktopNotifications>(std::make_shared<PosixCommandRunner>(), dataDir, noticeOptions);
    notices.showDue = [eng](const std::vector<LocalNotification>& due) { NoticeToast::ShowNotices(*eng, due); };
}

void GameApp::LoadScene(const std::string& scene) {
    const std::string& name = scene.empty() ? options_.firstScene : scene;
    if (!engine_->scenes().LoadScene(name)) {
        engine::Log::Error("unknown scene \"{}\"", name);
    }
}

void GameApp::RunFrames(int frames, const std::function<void(int)>& afterFrame) {
    for (int i = 0; i < frames && !engine_->quitRequested(); ++i) {
        engine_->RunFrame();
        if (afterFrame) afterFrame(i);
    }
}

int GameApp::RunWindow() {
    engine_->Run();
    return 0;
}

void GameApp::SetLevelSceneBuilder(std::function<void(engine::Scene&)> builder) {
    levelSceneBuilder_ = std::move(builder);
}

void GameApp::BuildLevelPlayScene(engine::Scene& scene) const {
    if (levelSceneBuilder_) levelSceneBuilder_(scene);
    else BuildLevelScene(scene);
}

bool GameApp::SaveScreenshot(const std::string& path) {
    if (!renderer_) return false;
    renderer_->DrawFrame(*engine_);
    return renderer_->SavePng(path);
}

}  // namespace morvessa
