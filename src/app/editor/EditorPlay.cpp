/*
 * Routes the editor's play action into the game's level scene through a file. The constructor
 * installs a scene builder that reads the play copy, and the session's callback writes that copy
 * before loading the scene, so a play shows the document as it is then.
 */
#include "app/editor/EditorPlay.h"

#include <fstream>
#include <system_error>
#include <utility>

#include "app/GameApp.h"
#include "app/Scenes.h"
#include "app/editor/LevelEditorScene.h"
#include "core/GlobalState.h"
#include "engine/Scene.h"
#include "engine/data/Templates.h"
#include "ui/LevelScreen.h"

namespace morvessa::editor {

EditorPlay::EditorPlay(GameApp& app, std::shared_ptr<EditorSession> session, std::int32_t level,
                       std::string editScene)
    : app_(app) {
    const std::string playPath = "Prefabs/Levels/" + session->document.file().stem().string() + ".playing";
    playFile_ = session->assetRoot / engine::Templates::FileNameFor(playPath);
    app.SetLevelSceneBuilder([playPath, editScene](engine::Scene& scene) {
        LevelSceneOptions sceneOptions;
        sceneOptions.levelTemplate = playPath;
        BuildLevelScene(scene, sceneOptions);
        scene.CreateObject("BackToEditor")->AddComponent<BackToEditorKey>()->editorScene = editScene;
    });
    // The session holds this callback, so it is captured weakly; a shared pointer would form a
    // cycle that keeps it alive.
    session->play = [weak = std::weak_ptr<EditorSession>(session), file = playFile_, &app, level] {
        auto live = weak.lock();
        if (!live) return;
        // The temporary stream closes at the end of this statement, before LoadScene runs.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << live->document.Text();
        GlobalState::levelID = level;
        app.LoadScene("player1");
    };
}

EditorPlay::~EditorPlay() {
    app_.SetLevelSceneBuilder({});
    std::error_code ec;
    std::filesystem::remove(playFile_, ec);
}

}  // namespace morvessa::editor
