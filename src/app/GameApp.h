#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/GameHooks.h"
#include "meta/GameServices.h"
#include "services/ads/AdsController.h"
#include "services/ads/SponsoredAdManager.h"
#include "services/analytics/AnalyticsService.h"
#include "services/notifications/ReturnNotificationController.h"
#include "services/MyGameServices.h"
#include "ui/MapController.h"

namespace engine {
class ComponentRegistry;
class Scene;
class DesktopPlatform;
class Engine;
class Renderer;
class Templates;
}  // namespace engine

namespace morvessa {

class GameServicesSystem;

// Builds the engine with every system the game uses, wires the game's
// services to it (texts, saves, settings, templates) and registers the scenes.
// One GameApp per process run; window, headless runs and tests share it.
// The app owns the game's services: they are installed while it lives, so
// its scenes see the state of this run and nothing of an earlier one.
class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    engine::Engine& engine() { return *engine_; }
    GameServices& services() { return services_; }
    engine::Renderer* renderer() const { return renderer_; }
    engine::Templates& templates() const { return *templates_; }
    const AppOptions& options() const { return options_; }
    // Runs the game's web requests and the cloud save with the frames.
    GameServicesSystem& gameServicesSystem() const { return *gameServicesSystem_; }

    // Loads `scene` (the options' first scene when empty) and runs frames:
    // the window until it is closed, headless until `frames` have run.
    int RunWindow();
    void RunFrames(int frames, const std::function<void(int frame)>& afterFrame = {});
    void LoadScene(const std::string& scene);

    // Draws the current state and writes a PNG.
    bool SaveScreenshot(const std::string& path);

    // How this app builds its level scene ("player1"): the game's own level
    // unless a tool or test puts a bot in it or plays another template. Empty
    // gives back the game's own.
    void SetLevelSceneBuilder(std::function<void(engine::Scene&)> builder);
    void BuildLevelPlayScene(engine::Scene& scene) const;

private:
    void SetUpEngine();
    void SetUpServices();
    // The ads of the run: the controller over the house ads, the interstitial
    // policy and the rewarded relay, on an object that outlives the scenes.
    void SetUpAds();
    void SetUpReports();

    // First: built before and destroyed after everything that reaches it.
    GameServices services_;
    GameHookStates hooks_;  // after the services: InstallGameHooks fills these
    engine::InstalledState<AdsController::State> ads_;
    engine::InstalledState<SponsoredAdManager::State> sponsoredAds_;
    // What this run reports and the notices it schedules; set up with the services.
    engine::InstalledState<AnalyticsService::State> analytics_;
    engine::InstalledState<ReturnNotificationController::State> notices_;
    engine::InstalledState<MyGameServices::State> cloud_;
    // The world the map shows and its once-per-run introduction.
    engine::InstalledState<MapInstantiatorController::State> map_;
    AppOptions options_;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<engine::DesktopPlatform> platform_;
    engine::Renderer* renderer_ = nullptr;
    engine::Templates* templates_ = nullptr;
    GameServicesSystem* gameServicesSystem_ = nullptr;
    std::string scratchDir_;  // data folder of a run that must not persist
    std::function<void(engine::Scene&)> levelSceneBuilder_;
};

// Resolves the game's layer names and registers every component templates may
// name (engine and game), so level and object templates can be read.
void SetUpTemplates(engine::Templates& templates);
void RegisterGameComponents(engine::ComponentRegistry& registry);

// Where the assets are: MORVESSA_ASSETS, else next to the executable
// (../share/morvessa when installed, or ./assets), else the source tree's folder.
std::string FindAssetDir();

// The game's icon as a `size`-pixel PNG (the desktop entry's picture).
bool WriteGameIcon(const std::string& path, int size = 256);

}  // namespace morvessa
