#include "app/Scenes.h"

#include <string>
#include <utility>

#include "app/GameApp.h"
#include "content/SoundController.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "persistence/LocalStorage.h"
#include "ui/LevelScreen.h"
#include "ui/Navigation.h"
#include "ui/Screens.h"

namespace morvessa {

namespace {

// Every scene the game has, by the name the command line and the scene
// changes use.
struct SceneEntry {
    const char* name;
    void (*build)(engine::Scene&);
};
constexpr SceneEntry kScenes[] = {
    {"start", BuildStartScene},
    {"main", BuildMainScene},
    {"map", BuildMapScene},
};
// The level scene is the app's: tools and tests build it their own way.
constexpr const char* kLevelScene = "player1";

}  // namespace

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    for (const SceneEntry& entry : kScenes) names.emplace_back(entry.name);
    names.emplace_back(kLevelScene);
    return names;
}

void RegisterScenes(GameApp& app) {
    engine::SceneManager& scenes = app.engine().scenes();
    for (const SceneEntry& entry : kScenes) scenes.Register(entry.name, entry.build);
    scenes.Register(kLevelScene, [&app](engine::Scene& scene) { app.BuildLevelPlayScene(scene); });
    // The music cross-fades while the screen fades, so it hears where the
    // player is going as the navigation starts. Once per process: the event
    // outlives any one app.
    static const bool musicFollowsNavigation = [] {
        NavigationController::OnStartedNavigation.Add([](const std::string& prevScene, const std::string& scene) {
            if (SoundController::instance) SoundController::instance->ChangedScene(prevScene, scene);
        });
        return true;
    }();
    (void)musicFollowsNavigation;
    // The settings of the app's own services: the music follows this run's
    // switches only.
    app.services().settings().onSettingsChange.Add(
        [](SettingType setting) {
            if (SoundController::instance) SoundController::instance->SettingsChanged(setting);
        },
        &app);
}

}  // namespace morvessa
