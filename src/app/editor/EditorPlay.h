#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace morvessa {
class GameApp;
}

namespace morvessa::editor {

struct EditorSession;

// P in the editor plays the document as it stands, saved or not, in the
// game's own level scene; E there comes back to the editor. While this
// lives, the app's level scene is built from a play copy of the document;
// when it goes, the copy is removed and the game's level scene restored.
class EditorPlay {
public:
    EditorPlay(GameApp& app, std::shared_ptr<EditorSession> session, std::int32_t level, std::string editScene);
    ~EditorPlay();
    EditorPlay(const EditorPlay&) = delete;
    EditorPlay& operator=(const EditorPlay&) = delete;

    const std::filesystem::path& playFile() const { return playFile_; }

private:
    GameApp& app_;
    std::filesystem::path playFile_;
};

}  // namespace morvessa::editor
