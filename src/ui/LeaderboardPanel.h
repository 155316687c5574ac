#pragma once

// The leaderboard of levels finished, over whatever screen asked for it: the
// best players of the game's server with their last level finished, and the
// player's own place. While the board is on its way the panel says so; when
// there is no board to show (signed out, the server out of reach) it says
// why in one line.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "services/DesktopGameServicePlatform.h"

namespace engine {
class Engine;
class GameObject;
class UIButton;
class UIText;
}  // namespace engine

namespace morvessa {

class LeaderboardPanel : public engine::Component {
public:
    using Board = DesktopGameServicePlatform::Leaderboard;
    static constexpr int kRows = 10;

    engine::UIText* status = nullptr;  // the one line: loading, or why there is no board
    engine::GameObject* rows = nullptr;
    engine::UIText* mine = nullptr;  // the player's place when below the rows shown
    engine::UIButton* closeButton = nullptr;

    // The leaderboard button's action (main screen, settings): asks the game
    // services for the board when signed in, else opens the panel saying so.
    static void Open(engine::Engine& engine);
    // The panel of the active scene, opened when none is (loading).
    static LeaderboardPanel* Present(engine::Engine& engine);
    // Where the board goes when it arrives: the panel then open, if any.
    static void Deliver(engine::Engine& engine, const Board& board);
    static LeaderboardPanel* Find(engine::Engine& engine);

    void ShowBoard(const Board& board);
    void ShowMessage(const std::string& key);
    void Close();
    // The texts of the listed rows, top first ("1", name, level).
    std::vector<std::string> RowTexts() const;

    void Update() override;
    void OnDestroy() override;

private:
    void ClearRows();
    bool closed_ = false;
};

}  // namespace morvessa
