#include "app/Scenes.h"

#include <string>
#include <utility>

#include "app/GameApp.h"
#include "content/SoundController.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "persistence/LocalStorage.h"
#include "ui/LevelScreen.h"
#include "ui/Screens.h"

namespace morvessa {

namespace {

std::function<void(engine::Scene&)>& LevelSceneBuilder() {
    static std::function<void(engine::Scene&)> builder;
    return builder;
}

}  // namespace

void SetLevelSceneBuilder(std::function<void(engine::Scene&)> builder) { LevelSceneBuilder() = std::move(builder); }

void RegisterScenes(GameApp& app) {
    engine::SceneManager& scenes = app.engine().scenes();
    SetLevelSceneBuilder([](engine::Scene& scene) { BuildLevelScene(scene); });
    scenes.Register("start", BuildStartScene);
    // Until the navigation has its own transitions, every scene change tells
    // the music which scene comes next.
    static std::string previousScene;
    scenes.onSceneLoaded.Add([](const std::string& scene) {
        if (SoundController::instance) SoundController::instance->ChangedScene(previousScene, scene);
        previousScene = scene;
    });
    LocalStorage::OnSettingsChange.Add(
        [](SettingType setting) {
            if (SoundController::instance) SoundController::instance->SettingsChanged(setting);
        },
        &app);
    scenes.Register("main", BuildMainScene);
    scenes.Register("map", BuildMapScene);
    scenes.Register("player1", [](engine::Scene& scene) {
        if (LevelSceneBuilder()) {
            LevelSceneBuilder()(scene);
        } else {
            AddSceneBasics(scene);
        }
    });
}

}  // namespace morvessa
