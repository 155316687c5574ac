/*
 * Shows a modal ranking of players by level, or a short message when there is no ranking to show.
 * Open asks the game services for the board when signed in and otherwise presents the panel with a
 * reason; a fetched board arrives through Deliver, which fills the panel only if one is still
 * open. Present returns the open panel of the active scene or builds a new one. ShowBoard and
 * ShowMessage each clear the old rows and set the status line, so either may follow the other.
 */
#include "ui/LeaderboardPanel.h"

#include <algorithm>

#include "content/LocalizationManager.h"
#include "core/MyColors.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "core/LogUtil.h"
#include "meta/ServerTimer.h"
#include "services/MyGameServices.h"
#include "ui/DialogKeys.h"
#include "ui/GenericPanel.h"
#include "ui/PrizePanelWidgets.h"
#include "util/UiBuilder.h"
#include "ui/UiText.h"

namespace morvessa {

namespace {

namespace ui = UiBuilder;
using engine::Color;

// Fills the first "{0}" only; a text without it is returned unchanged, and "{1}" is left for the
// caller.
std::string Format(std::string text, const std::string& value) {
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

constexpr float kRowHeight = 96.f;
constexpr float kRowWidth = 820.f;
const Color kRowColor = Color::FromBytes(255, 255, 255, 0.1f);
const Color kMyRowColor = Color::FromBytes(110, 80, 190);

}  // namespace

void LeaderboardPanel::Open(engine::Engine& engine) {
    // Signed in, the services fetch the board and open the panel (the
    // desktop's account); signed out there is nothing to ask.
    const bool signedIn = MyGameServices::initiated() && MyGameServices::IsActive();
    if (signedIn) {
        MyGameServices::ShowLeaderboard();
        // A panel found here is left to the services, which will fill it. If none is open after
        // the request, the code goes on to present one with the "unreachable" message.
        if (Find(engine) != nullptr) return;
    }
    // A service without a board screen of its own has nothing to show here;
    // without a server to sign in to, turning the cloud save on would not help.
    const char* why = signedIn                          ? "leaderboard_unreachable"
                      : ServerTimer::ServerUrl().empty() ? "leaderboard_no_server"
                                                         : "leaderboard_signed_out";
    // Present gives null when the scene has no canvas; the message is then dropped.
    if (LeaderboardPanel* panel = Present(engine)) panel->ShowMessage(why);
}

// Looks in the active scene only and passes over closed panels, so one that is on its way out is
// not handed back.
LeaderboardPanel* LeaderboardPanel::Find(engine::Engine& engine) {
    for (LeaderboardPanel* panel : engine.scenes().activeScene().FindObjectsOfType<LeaderboardPanel>())
        if (!panel->closed_) return panel;
    return nullptr;
}

LeaderboardPanel* LeaderboardPanel::Present(engine::Engine& engine) {
    if (LeaderboardPanel* open = Find(engine)) return open;
    engine::GameObject* canvas = OverlayCanvas(engine);
    if (!canvas) {
        LogUtil::Error("LeaderboardPanel: the scene has no canvas");
        return nullptr;
    }
    engine::GameObject* root = nullptr;
    engine::GameObject* card = panelwidgets::MakeModal(*canvas, "LeaderboardPanel", {940.f, 1500.f}, &root);
    // The component sits on the modal's root, not on the card, because Close destroys the object
    // that holds it.
    auto* panel = root->AddComponent<LeaderboardPanel>();
    ui::CreateText(card, "Title", Text("leaderboard"), 80.f, ui::kTop, {0.f, -40.f}, {860.f, 120.f},
                   MyColors::LIGHT_TITLE)
        ->bold = true;
    ui::CreateText(card, "Subtitle", Text("leaderboard_levels_finished"), 40.f, ui::kTop, {0.f, -160.f},
                   {860.f, 60.f});
    panel->rows = ui::CreateRect(card, "Rows", ui::kTop, {0.f, -240.f}, {kRowWidth, kRowHeight * kRows});
    // Reads "loading" from the start and stays so until ShowBoard hides it or ShowMessage replaces
    // the text.
    panel->status = ui::CreateText(card, "Status", Text("leaderboard_loading"), 40.f, ui::kTop, {0.f, -300.f},
                                   {840.f, 90.f});
    panel->mine = ui::CreateText(card, "Mine", "", 42.f, ui::kBottom, {0.f, 220.f}, {840.f, 70.f},
                                 Color::FromBytes(255, 214, 90));
    panel->mine->bold = true;
    LeaderboardPanel* self = panel;
    panel->closeButton = ui::CreateButton(card, "CloseButton", Text("close"), ui::kBottom, {0.f, 50.f},
                                          {420.f, 140.f}, [self] { self->Close(); }, MyColors::OK);
    // Paired with DialogKeys::Close, which both Close and OnDestroy call.
    DialogKeys::Open(*panel);
    return panel;
}

void LeaderboardPanel::Deliver(engine::Engine& engine, const Board& board) {
    // The player may have closed the panel, or left the screen, meanwhile.
    if (LeaderboardPanel* panel = Find(engine)) panel->ShowBoard(board);
}

void LeaderboardPanel::ClearRows() {
    if (!rows) return;
    // A destroyed row may still be listed among the children, which is why RowTexts skips those
    // marked as destroyed.
    for (engine::Transform* child : rows->transform().children()) child->gameObject().Destroy();
}

// Takes a localization key, not finished text. The player's own line is emptied as well, so no
// place from an earlier board stays under the message.
void LeaderboardPanel::ShowMessage(const std::string& key) {
    ClearRows();
    if (mine) mine->text.clear();
    if (status) {
        status->text = Text(key);
        status->gameObject()->SetActive(true);
    }
}

void LeaderboardPanel::ShowBoard(const Board& board) {
    // Tested before the empty list, so that a failed fetch is not shown as a board without
    // players.
    if (!board.ok) {
        ShowMessage("leaderboard_unreachable");
        return;
    }
    if (board.top.empty()) {
        ShowMessage("leaderboard_empty");
        return;
    }
    ClearRows();
    if (status) status->gameObject()->SetActive(false);
    // Entries beyond kRows are ignored; a shorter board simply gives fewer rows.
    const int shown = std::min(static_cast<int>(board.top.size()), kRows);
    bool mineShown = false;
    // Levels 30, 30, 28 and 25 get the places 1, 1, 3 and 4: the place moves to i + 1 only when
    // the level differs from the entry before. This needs a board sorted by level, with equal
    // levels next to each other.
    int rank = 0;
    for (int i = 0; i < shown; ++i) {
        const auto& entry = board.top[static_cast<std::size_t>(i)];
        // Equal levels share a place, as the server counts them.
        if (i == 0 || entry.level != board.top[static_cast<std::size_t>(i - 1)].level) rank = i + 1;
        // The check for an empty id keeps an entry without an id from being marked as the player's
        // when their own id is unknown.
        const bool isMine = !board.myId.empty() && entry.id == board.myId;
        mineShown = mineShown || isMine;
        // Each row starts kRowHeight below the last, so the third is at -192; the image is 10
        // units lower than that step, which leaves the gap between rows.
        engine::GameObject* row =
            ui::CreateImage(rows, "Row" + std::to_string(i + 1), ui::kTop, {0.f, -kRowHeight * static_cast<float>(i)},
                            {kRowWidth, kRowHeight - 10.f}, isMine ? kMyRowColor : kRowColor)
                ->gameObject();
        // Chosen by place and not by row, so players who tie for first are both gold.
        const Color rankColor = rank == 1 ? Color::FromBytes(255, 204, 50)
                                : rank == 2 ? Color::FromBytes(210, 220, 235)
                                : rank == 3 ? Color::FromBytes(230, 150, 90)
                                            : Color{1.f, 1.f, 1.f, 1.f};
        ui::CreateText(row, "Rank", std::to_string(rank), 48.f, ui::kTopLeft, {20.f, -8.f}, {90.f, 70.f}, rankColor)
            ->bold = true;
        // Accounts are anonymous: a player is the start of their id.
        const std::string name = isMine ? Text("leaderboard_you") : Format(Text("leaderboard_player"), entry.id.substr(0, 6));
        ui::CreateText(row, "Name", name, 42.f, ui::kTopLeft, {130.f, -8.f}, {420.f, 70.f}, Color{1.f, 1.f, 1.f, 1.f},
                       engine::TextAlignment::MiddleLeft);
        ui::CreateText(row, "Level", Format(Text("leaderboard_level"), std::to_string(entry.level)), 42.f,
                       ui::kTopRight, {-20.f, -8.f}, {240.f, 70.f}, Color{1.f, 1.f, 1.f, 1.f},
                       engine::TextAlignment::MiddleRight)
            ->bold = true;
    }
    if (mine) {
        mine->text.clear();
        // The separate line is for a player outside the rows shown, and needs both the rank and
        // the level. Otherwise it stays empty, cleared just above in case an earlier board had
        // filled it.
        if (!mineShown && board.myRank && board.myLevel) {
            std::string text = Format(Text("leaderboard_your_place"), std::to_string(*board.myRank));
            // Format has filled "{0}" with the rank, so the level goes in here: with rank 57 and
            // level 12, "{0} ({1})" becomes "57 (12)".
            if (const auto at = text.find("{1}"); at != std::string::npos)
                text.replace(at, 3, std::to_string(*board.myLevel));
            mine->text = text;
        }
    }
}

// Gives one string for each live row, its parts joined as "rank | name | level"; a part that is
// not found is left out together with its separator.
std::vector<std::string> LeaderboardPanel::RowTexts() const {
    std::vector<std::string> out;
    if (!rows) return out;
    for (engine::Transform* child : rows->transform().children()) {
        engine::GameObject& row = child->gameObject();
        if (row.IsDestroyed()) continue;
        std::string line;
        for (const char* part : {"Rank", "Name", "Level"}) {
            engine::Transform* t = row.transform().Find(part);
            if (!t) continue;
            if (!line.empty()) line += " | ";
            line += t->gameObject().GetComponent<engine::UIText>()->text;
        }
        out.push_back(line);
    }
    return out;
}

void LeaderboardPanel::Update() {
    // Whichever key is reported closes the panel, as there is no choice to make in it.
    if (DialogKeys::Poll(*this) != DialogKeys::Key::NONE) Close();
}

// Covers a panel removed with its scene without a call to Close; after Close it is a second call
// for the same panel.
void LeaderboardPanel::OnDestroy() { DialogKeys::Close(*this); }

void LeaderboardPanel::Close() {
    if (closed_) return;
    // Set before Destroy, so Find passes over this panel at once and a new Open can build a fresh
    // one.
    closed_ = true;
    DialogKeys::Close(*this);
    gameObject()->Destroy();
}

}  // namespace morvessa
