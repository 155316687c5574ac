// The leaderboard panel in the running game (headless app) against a real
// morvessa-server on a loopback port, and without one: the main screen's
// and the settings' buttons open it; signed in it lists the server's board
// with the player's own row; signed out, or with the server gone, it says
// so in one line.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "content/LocalizationManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "meta/LevelModel.h"
#include "persistence/LocalStorage.h"
#include "persistence/SaveManager.h"
#include "server/ServerHarness.h"
#include "services/DesktopGameServicePlatform.h"
#include "services/MyGameServices.h"
#include "ui/LeaderboardPanel.h"
#include "ui/MainScreen.h"
#include "ui/Navigation.h"
#include "ui/ServerInAppTest.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;
using server::testing::json;
using server::testing::LiveServer;

// Each test here starts its player with StartPlayer, opens the panel, and then reads the panel's
// public fields and RowTexts instead of pixels. The helpers that use ASSERT return void because
// those macros need it, and a failed ASSERT leaves only the helper, not the test that called it.
class LeaderboardPanelInAppTest : public ServerInAppTest {
protected:
    LeaderboardPanelInAppTest() : ServerInAppTest("leaderboard") {}
    // A player past level 3 on the main screen, the cloud save on or off.
    void StartPlayer(bool cloudOn, bool withServer = true) {
        options.headless = true;
        options.dataDir = (root / "player").string();
        options.seed = 3;
        options.logLevel = "off";
        options.serverUrl = withServer ? server.server->url() : "";
        app = std::make_unique<GameApp>(options);
        // The cloud setting is written while the first app runs, so the second app, started on the
        // same data folder, finds it at its own start.
        LocalStorage::SetSetting(SettingType::CLOUD_SERVICE, cloudOn);
        app->LoadScene("start");
        // A new player is led straight into a level, so the first run is awaited there. The main
        // screen comes only in the second run, once progress is on disk.
        ASSERT_TRUE(RunUntil([&] { return scene().name() == "player1"; }));
        // Completes levels 1 to 3 and opens the one after each, which leaves level 4 as the next
        // to play.
        for (int id = 1; id <= 3; ++id) {
            LevelModel::MakeComplete(id);
            LevelModel::UnLockNext(id);
        }
        // The progress has to reach the disk before the app goes away, since the second app knows
        // the player only by the saved files.
        SaveManager::WriteLevels();
        SaveManager::Save();
        SaveManager::Flush();
        // The old app is destroyed before the new one is built. Assigning over it would construct
        // the second while the first still existed, both on one data folder.
        app.reset();
        app = std::make_unique<GameApp>(options);
        app->LoadScene("start");
        ASSERT_TRUE(RunUntil([&] { return OnTheMainScreen(); })) << scene().name();
        // With the cloud on, the sign-in must be finished before a test goes on, as the tests read
        // the account from the settings and expect a signed-in board.
        if (cloudOn) {
            ASSERT_TRUE(RunUntil([] { return MyGameServices::initiated(); }));
        }
    }
    // Raises the button's click event directly, so no layout or pointer position is involved. That
    // is why it checks by hand that the button is active along with its parents.
    void Press(const std::string& name) {
        engine::GameObject* object = scene().Find(name);
        ASSERT_NE(object, nullptr) << name;
        auto* button = object->GetComponent<engine::UIButton>();
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->gameObject()->activeInHierarchy()) << name;
        button->onClick.Raise();
    }
    LeaderboardPanel* Panel() { return LeaderboardPanel::Find(eng()); }
    // Returns an empty string when there is no panel, no status text or a hidden one. Tests that
    // need the panel itself assert on Panel() first, because "" alone doesn't tell these cases
    // apart.
    std::string StatusLine() {
        LeaderboardPanel* panel = Panel();
        if (!panel || !panel->status || !panel->status->gameObject()->activeSelf()) return "";
        return panel->status->text;
    }
    std::string Localized(const std::string& key) { return LocalizationManager::GetLocalizedValue(key); }
    void PostLevel(const server::testing::Account& who, int level) {
        auto res = server.Client().Post("/api/leaderboard/levels", LiveServer::Bearer(who.token),
                                        json{{"level", level}}.dump(), "application/json");
        // The result is tested before it is dereferenced, since a failed connection gives no
        // response to read a status from.
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        // Sets successive posts a second apart, so the order in which levels were reached is
        // definite.
        server.Advance(std::chrono::seconds(1));
    }
    std::string MyToken() {
        return eng().platform()->settings().GetString(DesktopGameServicePlatform::kAccountTokenKey);
    }
    std::string MyId() { return eng().platform()->settings().GetString(DesktopGameServicePlatform::kAccountIdKey); }

};

TEST_F(LeaderboardPanelInAppTest, TheMainScreensButtonListsTheServersBoardWithThePlayersRow) {
    StartPlayer(true);
    const server::testing::Account best = server.NewAccount(), other = server.NewAccount();
    PostLevel(best, 40);
    PostLevel(other, 12);
    // Posts as the signed-in player, with the id and token the app itself stored. It matches the
    // other account's level on purpose, to make a tie.
    PostLevel({MyId(), MyToken()}, 12);

    Press("LeaderboardButton");
    LeaderboardPanel* panel = Panel();
    ASSERT_NE(panel, nullptr) << "the panel opens at the press";
    // No frame has run since the press, so the answer can't be in yet and the loading line must
    // show.
    EXPECT_EQ(StatusLine(), Localized("leaderboard_loading"));
    EXPECT_TRUE(panel->RowTexts().empty());

    ASSERT_TRUE(RunUntil([&] { return !panel->RowTexts().empty(); }));
    EXPECT_EQ(StatusLine(), "");
    const std::string level = Localized("leaderboard_level");
    // Fills in the number as the panel is expected to: "{0}" is three characters long, and a text
    // without it would make replace throw instead of passing unnoticed.
    auto levelText = [&](int n) {
        std::string text = level;
        text.replace(text.find("{0}"), 3, std::to_string(n));
        return text;
    };
    std::string bestName = Localized("leaderboard_player");
    // Other players appear under the first six characters of their account id, put into the
    // localized name.
    bestName.replace(bestName.find("{0}"), 3, best.id.substr(0, 6));
    std::string otherName = Localized("leaderboard_player");
    otherName.replace(otherName.find("{0}"), 3, other.id.substr(0, 6));
    // Level 40 takes place 1, and both players at level 12 share place 2. The one who posted first
    // is listed first, and the player's own row carries the "you" text in place of an id.
    EXPECT_EQ(panel->RowTexts(), (std::vector<std::string>{"1 | " + bestName + " | " + levelText(40),
                                                           "2 | " + otherName + " | " + levelText(12),
                                                           "2 | " + Localized("leaderboard_you") + " | " + levelText(12)}));
    EXPECT_EQ(panel->mine->text, "") << "the player's row is on the board";

    // Esc puts it away.
    eng().RunFrame();
    // The key is injected between frames and gets two frames to take effect before the panel is
    // looked for.
    eng().input().InjectKey(SDLK_ESCAPE);
    eng().RunFrame();
    eng().RunFrame();
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_TRUE(OnTheMainScreen());
}

TEST_F(LeaderboardPanelInAppTest, SignedOutOrWithNoServerThePanelSaysSoInOneLine) {
    struct Case {
        bool withServer;
        const char* key;
    };
    // Both cases run with the cloud off and differ only in whether a server address is configured,
    // which decides the line shown.
    for (const Case& c : {Case{true, "leaderboard_signed_out"}, Case{false, "leaderboard_no_server"}}) {
        SCOPED_TRACE(c.key);
        StartPlayer(false, c.withServer);
        Press("LeaderboardButton");
        ASSERT_NE(Panel(), nullptr);
        EXPECT_EQ(StatusLine(), Localized(c.key));
        // Catches a key that has no translation and would be shown as it is.
        EXPECT_NE(StatusLine(), c.key) << "a text of its own";
        // Half a second of frames shows that the line is final and no late answer replaces it or
        // adds rows.
        for (int i = 0; i < 30; ++i) eng().RunFrame();
        EXPECT_EQ(StatusLine(), Localized(c.key));
        EXPECT_TRUE(Panel()->RowTexts().empty());
        // The app goes before its folder is removed, and the next case then starts again as a new
        // player.
        app.reset();
        fs::remove_all(root);
    }
}

TEST_F(LeaderboardPanelInAppTest, FromTheSettingsWithTheServerGoneThePanelSaysItCannotBeReached) {
    StartPlayer(true);
    MainScreenController* main = MainScreenController::Instance(eng());
    ASSERT_NE(main, nullptr);
    main->GoTo(ScreenContext::MENU);
    eng().RunFrame();
    eng().RunFrame();
    // The server stops only after the sign-in, so the panel has an account and an address but gets
    // no answer. This is a different message from having no server configured.
    server.server->Stop();
    Press("SettingsLeaderboardButton");
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(StatusLine(), Localized("leaderboard_loading"));
    ASSERT_TRUE(RunUntil([&] { return StatusLine() == Localized("leaderboard_unreachable"); }, 3000)) << StatusLine();
    EXPECT_TRUE(Panel()->RowTexts().empty());
}

// Below the rows shown, the player's place gets a line of its own; equal
// levels share a place as the server counts them; an empty board says so.
TEST_F(LeaderboardPanelInAppTest, APlayerBelowTheRowsShownReadsTheirPlaceUnderneath) {
    // The player is signed out, and the test hands its boards to ShowBoard itself, so it doesn't
    // depend on a server's answer.
    StartPlayer(false);
    LeaderboardPanel* panel = LeaderboardPanel::Present(eng());
    ASSERT_NE(panel, nullptr);
    LeaderboardPanel::Board board;
    board.ok = true;
    board.myId = "me";
    // Levels run 50, 50, 50, 27, 26 and so on down. The three equal ones share place 1, and the
    // next row is place 4, not 2.
    for (int i = 0; i < LeaderboardPanel::kRows; ++i)
        board.top.push_back({"player" + std::to_string(i), i < 3 ? 50 : 30 - i});
    // "me" matches none of the ids in the rows, so the place has to be told in the separate line.
    board.myRank = 14;
    board.myLevel = 3;
    panel->ShowBoard(board);
    const std::vector<std::string> rows = panel->RowTexts();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(LeaderboardPanel::kRows));
    // The space is part of the comparison, so a place such as 10 can't pass for 1.
    EXPECT_EQ(rows[0].substr(0, 2), "1 ");
    EXPECT_EQ(rows[2].substr(0, 2), "1 ");
    EXPECT_EQ(rows[3].substr(0, 2), "4 ");
    std::string place = Localized("leaderboard_your_place");
    place.replace(place.find("{0}"), 3, "14");
    place.replace(place.find("{1}"), 3, "3");
    EXPECT_EQ(panel->mine->text, place);

    // Without rows, rank and level the same panel must drop what it showed before: the rows and
    // the place line go, and the empty-board text comes.
    board.top.clear();
    board.myRank.reset();
    board.myLevel.reset();
    eng().RunFrame();
    panel->ShowBoard(board);
    eng().RunFrame();
    EXPECT_TRUE(panel->RowTexts().empty());
    EXPECT_EQ(StatusLine(), Localized("leaderboard_empty"));
    EXPECT_EQ(panel->mine->text, "");
}

}  // namespace
}  // namespace morvessa
