// The in-level tutorial scripts on the levels that carry them, in the running
// game (headless, virtual clock): each is stepped through by injected taps on
// its OK buttons, on the spot it keeps the shot to and on the buttons it
// points at, and every step's veil holes, shot restriction and panel text are
// checked. Every script a template carries must find the objects it names.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "persistence/SaveManager.h"
#include "persistence/SaveData.h"
#include "app/GameApp.h"
#include "app/LevelGenerator.h"
#include "content/LocalizationManager.h"
#include "core/GlobalState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "play/balls/ColoredBallController.h"
#include "play/horns/ClickDetectorController.h"
#include "play/horns/HornSpawnerController.h"
#include "play/level/GameController.h"
#include "play/level/LevelTutorials.h"
#include "play/powers/TurboController.h"
#include "ui/HelpPanel.h"
#include "ui/MaskedArea.h"
#include "ui/InAppTouchTest.h"

namespace morvessa {
namespace {

using engine::Vec2;

// What a move does.
enum class Do {
    Wait,        // nothing: the script moves on by itself
    Ok,          // the speech panel's OK button, once it shows
    ShootSpot,   // press, drag and release on the spot the shot is kept to
    ShootAt,     // the same at `at`, the shot being free
    ShootMatch,  // the same at the nearest ball of the current horn's color
    Button,      // tap the button `where` names
    FillTurbo,   // combos until the turbo button `where` names is lit
};

// A place on the screen, found in the running level.
enum class At { None, Point, Ball1, Bomb1, Bomb2, Barrier, Queue, Turbo0, Turbo1, StopTime, Bomb, Rainbow, Aim, Switch };

// The runner does the action first, then compares the game with the fields from `step` on. Left at
// their defaults, `panel`, `clear` and `restricted` skip their checks. `step` has no such value:
// its default 0 is a real expectation, so a move that leaves it out demands that the script is
// still at step 0.
struct Move {
    Do what;
    At where = At::None;  // the button to tap or the turbo to fill
    Vec2 at{};            // ShootAt
    int step = 0;         // the step once the move is done
    const char* panel = nullptr;  // the panel's text key then ("" none open, null not checked)
    At clear = At::None;  // a place the veil must leave clear then
    Vec2 clearPoint{};    // with At::Point
    int restricted = -1;  // 1: shots kept to a spot, 0: free, -1: not checked
};

// The moves run in order on one opening of the level, so each starts from the state the move
// before it left behind; one cannot be taken out or reordered without changing what the later ones
// see. The list must not be empty, since the runner reads its front before the loop.
struct Case {
    int level;
    const char* script;
    std::vector<Move> moves;  // the first: the opening, after the first delay
};

class LevelTutorialsInAppTest : public InAppTouchTest {
protected:
    engine::Camera* Camera() { return engine::Camera::main(eng()); }
    // Press a little off `world`, drag onto it and release, as the hand shows.
    void Shoot(Vec2 world) { InAppTouchTest::Shoot(world + Vec2{0.15f, 0.15f}, world); }
    // Gives null both when there is no panel and when there is one that is not open, so callers
    // can treat the two alike. The waiting conditions call it again on each try instead of keeping
    // a pointer, because a dialog may open or close between frames.
    HelpPanel* Panel() {
        HelpPanel* panel = HelpPanel::SearchMe(eng());
        return panel && panel->isOpen() ? panel : nullptr;
    }
    MaskedArea* Veil() { return scene().FindObjectOfType<MaskedArea>(true); }
    ClickDetectorController* Input() { return scene().FindObjectOfType<ClickDetectorController>(); }
    // The ball of the current horn's color nearest to the launcher.
    Vec2 MatchingBall() {
        auto* spawner = scene().FindObjectOfType<HornSpawnerController>();
        const Vec2 from = spawner->LauncherPosition();
        const BallColor color = spawner->nextHorns.front()->color;
        // The result when no ball has the horn's color. It is the same point as `bed` in the test
        // below, so a ShootMatch then becomes a plain shot into the middle of the field.
        Vec2 best{0.f, -3.6f};
        float bestDistance = 1e9f;
        for (ColoredBallController* ball : scene().FindObjectsOfType<ColoredBallController>()) {
            if (ball->color != color) continue;
            const Vec2 d = ball->transform().position() - from;
            if (d.x * d.x + d.y * d.y < bestDistance) {
                bestDistance = d.x * d.x + d.y * d.y;
                best = ball->transform().position();
            }
        }
        return best;
    }
    TurboController* Turbo() { return scene().FindObjectOfType<TurboController>(true); }

    // Answers only for places that are buttons. Balls, bombs, the queue and the rest fall to the
    // default and give null, which a Button move reports as a failure. The consumables and turbos
    // are asked of the script itself, so the test taps the very buttons the script points at.
    engine::GameObject* ButtonAt(LevelTutorialController& script, At where) {
        engine::UIButton* button = nullptr;
        switch (where) {
            case At::Turbo0: button = script.TurboButton(0); break;
            case At::Turbo1: button = script.TurboButton(1); break;
            case At::StopTime: button = script.ConsumableButton(ConsumableType::STOP_TIME); break;
            case At::Bomb: button = script.ConsumableButton(ConsumableType::BOMB); break;
            case At::Rainbow: button = script.ConsumableButton(ConsumableType::RAINBOW); break;
            case At::Aim: button = script.ConsumableButton(ConsumableType::AIM); break;
            case At::Switch:
                // The script has no getter for the switch, so it is found by object name. The loop
                // does not stop at a match: with several of that name the last one is taken.
                for (engine::UIButton* b : scene().FindObjectsOfType<engine::UIButton>(true))
                    if (b->gameObject()->name == "SwitchTap") button = b;
                break;
            default: break;
        }
        return button ? button->gameObject() : nullptr;
    }
    // Turns a place into world coordinates, the space in which the veil is asked about its holes.
    // `None` gives an empty optional, and that is how a move opts out of the veil checks.
    std::optional<Vec2> WorldAt(LevelTutorialController& script, At where, Vec2 point) {
        auto position = [](engine::GameObject* o) -> std::optional<Vec2> {
            if (!o) return std::nullopt;
            return o->transform().position();
        };
        switch (where) {
            case At::None: return std::nullopt;
            case At::Point: return point;
            case At::Ball1: return position(script.ball1Object());
            case At::Bomb1: return position(script.bomb1Object());
            case At::Bomb2: return position(script.bomb2Object());
            case At::Barrier: return position(script.barrierObject());
            case At::Queue: return script.HornQueuePosition();
            // Buttons are laid out on the screen, not in the level, so their centre has to go
            // through the camera before it can be compared with the veil's holes.
            default: {
                engine::GameObject* button = ButtonAt(script, where);
                if (!button) return std::nullopt;
                return Camera()->ScreenToWorld(ScreenCentre(button));
            }
        }
    }

};

std::string Text(const char* key) { return LocalizationManager::GetLocalizedValue(key); }

// One table drives all the levels through the same runner. An ASSERT that fails ends the whole
// test, leaving the later levels unplayed, and is used where going on would make no sense, such as
// a step never reached. EXPECT is used for what a step shows, so one run can report several wrong
// panels or holes.
TEST_F(LevelTutorialsInAppTest, EachScriptStepsThroughItsLevelByTouches) {
    using D = Do;
    // The target of the ShootAt moves, used where the script only waits for a shot and does not
    // care which ball it hits.
    const Vec2 bed{0.f, -3.6f};
    // Each move lists what, where, at, step, panel, clear, clearPoint, restricted. On level 2 the
    // opening must sit at step 0 with its panel open and shots restricted. OK then leads to step
    // 1, a new panel, a hole over (2.4, -0.7) and free shots, and a shot at a matching ball leads
    // to step 2 with no panel left. Level 61 has only a Wait: its script must stay at step 0, show
    // nothing and leave shots free.
    const std::vector<Case> cases{
        {2, "Tutorial_2Controller",
         {{D::Wait, At::None, {}, 0, "tuto_bounce_step1", At::None, {}, 1},
          {D::Ok, At::None, {}, 1, "tuto2_step2", At::Point, {2.4f, -0.7f}, 0},
          {D::ShootMatch, At::None, {}, 2, "", At::None, {}, 0}}},
        {3, "Tutorial_8Controller",
         {{D::Wait, At::None, {}, 0, "tuto8_step1", At::Ball1, {}, 1},
          {D::Ok, At::None, {}, 1, nullptr, At::Bomb, {}, 1},
          {D::Button, At::Bomb, {}, 2, "tuto8_step2", At::Ball1, {}, 1},
          {D::ShootSpot, At::None, {}, 3, "", At::None, {}, 0}}},
        {4, "Tutorial_3Controller",
         {{D::Wait, At::None, {}, 0, "tuto3_step0", At::None, {}, 1},
          {D::Ok, At::None, {}, 1, "tuto3_step1", At::None, {}, 0},
          {D::Ok, At::None, {}, 2, "", At::None, {}, 0}}},
        {5, "Tutorial_4Controller",
         {{D::Wait, At::None, {}, 0, "tuto4_step1", At::Turbo0, {}, 1},
          {D::Ok, At::None, {}, 1, "", At::None, {}, 0},
          {D::FillTurbo, At::Turbo0, {}, 2, "tuto4_step2", At::Turbo0, {}, 1},
          {D::Button, At::Turbo0, {}, 3, "tuto4_step3", At::Queue, {}, 1},
          {D::Ok, At::None, {}, 4, "", At::None, {}, 0},
          {D::FillTurbo, At::Turbo0, {}, 5, "tuto4_step4", At::Turbo0, {}, 1},
          {D::Button, At::Turbo0, {}, 6, "", At::None, {}, 0}}},
        {6, "Tutorial_Rainbow_Controller",
         {{D::Wait, At::None, {}, 0, "tuto_rainbow_step1", At::Queue, {}, 1},
          {D::Ok, At::None, {}, 1, "", At::None, {}, 0}}},
        {7, "Tutorial_Aim_Controller",
         {{D::Wait, At::None, {}, 0, "tuto1_step1-1", At::None, {}, 1},
          {D::Ok, At::None, {}, 1, "", At::None, {}, 0},
          {D::ShootMatch, At::None, {}, 1, nullptr, At::None, {}, -1},
          {D::ShootMatch, At::None, {}, 1, "tuto1_step3", At::None, {}, 1},
          {D::Ok, At::None, {}, 2, "", At::None, {}, 0}}},
        {8, "Tutorial_Switch_Controller",
         {{D::Wait, At::None, {}, 0, "tuto_switch_step1", At::Switch, {}, 1},
          {D::Button, At::Switch, {}, 1, "", At::None, {}, 0}}},
        {10, "Tutorial_Bounce_Controller",
         {{D::Wait, At::None, {}, 0, "tuto_bounce_step1", At::None, {}, 1},
          {D::Ok, At::None, {}, 1, "tuto_bounce_step2", At::Point, {1.6f, -1.65f}, 0},
          {D::ShootAt, At::None, bed, 2, "", At::None, {}, 0}}},
        {12, "Tutorial_Bomb_Controller",
         {{D::Wait, At::None, {}, 0, "tuto_bomb_step1", At::Bomb1, {}, 1},
          {D::Ok, At::None, {}, 1, "", At::Point, {-1.55f, -2.f}, 0},
          {D::ShootAt, At::None, bed, 2, nullptr, At::None, {}, 0}}},
        {13, "Tutorial_RainbowExtra_Controller",
         {{D::Wait, At::None, {}, 0, "tuto_rainbowextra_step1", At::Rainbow, {}, 1},
          {D::Button, At::Rainbow, {}, 1, "tuto_rainbowextra_step2", At::Ball1, {}, 1},
          {D::ShootSpot, At::None, {}, 2, "", At::None, {}, 0},
          {D::ShootAt, At::None, bed, 2, nullptr, At::None, {}, -1},
          {D::ShootAt, At::None, bed, 2, "tuto_rainbowextra_step3", At::Rainbow, {}, 1},
          {D::Button, At::Rainbow, {}, 3, "", At::None, {}, 0}}},
        {14, "Tutorial_Switch_Plus_Bomb_Controller",
         {{D::Wait, At::None, {}, 0, "tuto_switch_step1", At::Switch, {}, 1},
          {D::Button, At::Switch, {}, 1, "tuto_bomb_step1", At::Bomb2, {}, 1},
          {D::Ok, At::None, {}, 2, "", At::Point, {-2.5f, 0.25f}, 0},
          {D::ShootAt, At::None, bed, 3, nullptr, At::None, {}, 0}}},
        {16, "Tutorial_6Controller",
         {{D::Wait, At::None, {}, 0, "tuto6_step1", At::Queue, {}, 1},
          {D::Ok, At::None, {}, 1, "tuto6_step2", At::Ball1, {}, 1},
          {D::Ok, At::None, {}, 2, "", At::None, {}, 0},
          {D::ShootAt, At::None, bed, 3, nullptr, At::None, {}, 0}}},
        {22, "Tutorial_7Controller",
         {{D::Wait, At::None, {}, 0, "tuto7_step1", At::Barrier, {}, 1},
          {D::Ok, At::None, {}, 1, "tuto7_step2", At::Ball1, {}, 1},
          {D::ShootSpot, At::None, {}, 2, "", At::None, {}, 0}}},
        {35, "Tutorial_9Controller",
         {{D::Wait, At::None, {}, 0, "tuto9_step1", At::StopTime, {}, 1},
          {D::Ok, At::None, {}, 1, nullptr, At::StopTime, {}, 1},
          {D::Button, At::StopTime, {}, 2, nullptr, At::None, {}, 0}}},
        {36, "Tutorial_Turbo2_Controller",
         {{D::Wait, At::None, {}, 0, "tuto_turbo2_step1", At::Turbo1, {}, 1},
          {D::Ok, At::None, {}, 1, "", At::None, {}, 0},
          {D::FillTurbo, At::Turbo1, {}, 2, "tuto_turbo2_step2", At::Turbo1, {}, 1},
          {D::Button, At::Turbo1, {}, 3, "", At::None, {}, 0}}},
        {50, "Tutorial_5Controller",
         {{D::Wait, At::None, {}, 0, "tuto5_step1", At::None, {}, 1},
          {D::Ok, At::None, {}, 1, "", At::Point, {1.5f, -1.8f}, 1},
          {D::ShootSpot, At::None, {}, 2, "tuto5_step2", At::Aim, {}, 1},
          {D::Button, At::Aim, {}, 3, "", At::None, {}, 0}}},
        {61, "Tutorial_BombHorn_controller", {{D::Wait, At::None, {}, 0, "", At::None, {}, 0}}},
        {91, "Tutorial_Turbo1_Controller",
         {{D::Wait, At::None, {}, 0, "tuto_turbo1_step1", At::Turbo0, {}, 1},
          {D::Ok, At::None, {}, 1, "", At::None, {}, 0},
          {D::FillTurbo, At::Turbo0, {}, 2, "tuto_turbo1_step2", At::Turbo0, {}, 1},
          {D::Button, At::Turbo0, {}, 3, "tuto_turbo1_step3", At::Queue, {}, 1}}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " on level " + std::to_string(c.level));
        OpenLevel(c.level);
        auto* script = scene().FindObjectOfType<LevelTutorialController>();
        ASSERT_NE(script, nullptr);
        // Nothing can be shot before the opening.
        ASSERT_TRUE(Until([&] { return GameController::GetGameState(eng()) == GameState::PLAYING; }, 10.0));
        // The restriction must already hold when play begins, while the first dialog is still a
        // delay away; otherwise a quick player could shoot before being told anything. Level 61
        // expects free shots from the start and skips this.
        if (c.moves.front().restricted == 1) {
            EXPECT_TRUE(Input()->clickBoundActive);
        }
        // The extra half second lets the opening dialog appear after its delay, so that the first
        // move, a Wait, finds it in place.
        RunSeconds(TutorialController::kFirstDialogDelay + 0.5);

        int index = 0;
        for (const Move& m : c.moves) {
            SCOPED_TRACE("move " + std::to_string(index++));
            switch (m.what) {
                case D::Wait: break;
                case D::Ok: {
                    // A panel can be open before its button takes taps, so the wait asks for all
                    // three: open, button active in the hierarchy, button interactable. A tap sent
                    // sooner could be lost, and the script would then stay at its step until the
                    // wait below runs out.
                    ASSERT_TRUE(Until([&] {
                        return Panel() && Panel()->positiveButton->gameObject()->activeInHierarchy() &&
                               Panel()->positiveButton->interactable;
                    }, 8.0));
                    RunSeconds(0.4);  // the OK button's entrance
                    Press(Panel()->positiveButton->gameObject());
                    break;
                }
                case D::ShootSpot: {
                    // The rectangle is the shot's limit only while the restriction is active, so
                    // reading it without this check could aim at a stale spot.
                    ASSERT_TRUE(Input()->clickBoundActive);
                    const engine::Rect& b = Input()->clickBound;
                    // The rectangle is kept as a corner and a size, so half the size is added to
                    // reach its middle: x = -1, y = 2, w = 2, h = 1 gives (0, 2.5).
                    Shoot({b.x + b.w * 0.5f, b.y + b.h * 0.5f});
                    break;
                }
                case D::ShootAt:
                case D::ShootMatch:
                    // A shot needs a launcher that is not paused and no touch still held from the
                    // move before. A spawner that is not found counts as not ready, so the wait
                    // goes on instead of reading through null.
                    ASSERT_TRUE(Until([&] {
                        auto* spawner = scene().FindObjectOfType<HornSpawnerController>();
                        return spawner && !spawner->paused() && !Input()->isTouching;
                    }, 3.0));
                    RunSeconds(0.8);  // the launcher reloads
                    // The ball is looked up only now, after the waits, because the earlier shot
                    // may have changed both the current horn's color and the balls that are left.
                    Shoot(m.what == D::ShootAt ? m.at : MatchingBall());
                    break;
                case D::Button: {
                    engine::GameObject* button = ButtonAt(*script, m.where);
                    ASSERT_NE(button, nullptr);
                    Press(button);
                    break;
                }
                case D::FillTurbo: {
                    // This `index` is the turbo's and hides the move counter of the same name
                    // inside the block. Any place other than Turbo1 counts as turbo 0.
                    const int index = m.where == At::Turbo1 ? 1 : 0;
                    // The bar tells it is full once every owned turbo's part is.
                    for (int i = 0; i < 40 && !Turbo()->IsFull(); ++i) Turbo()->OnCombo(6);
                    // The loop gives up after 40 combos, so a bar that cannot fill ends in a
                    // failure here and not in an endless loop. This asks for the one turbo the
                    // move names, while the loop asked for the whole bar.
                    ASSERT_TRUE(Turbo()->IsFull(index));
                    break;
                }
            }
            // A move may keep the step it started from, as the two matching shots on level 7 do (1
            // to 1). This wait then passes at once, and the move's effect shows only in the checks
            // below: the second shot must bring up a panel.
            ASSERT_TRUE(Until([&] { return script->currentStep == m.step; }, 10.0)) << "at step " << script->currentStep << ", horns fired "
                << scene().FindObjectOfType<HornSpawnerController>()->countSpawnedHorns();
            RunSeconds(0.8);  // delayed dialogs and holes
            // The wait above ends on the first moment the step is right. Asking again 0.8 seconds
            // later catches a script that ran on past the step without its player doing anything.
            EXPECT_EQ(script->currentStep, m.step);
            if (m.panel) {
                if (*m.panel == '\0') {
                    // A panel that should be gone gets no further wait: the 0.8 seconds above must
                    // have been enough to close it. A panel that should appear gets up to 5
                    // seconds more.
                    EXPECT_EQ(Panel(), nullptr);
                } else {
                    std::string expected = Text(m.panel);
                    // Some texts carry a slot for the level's number of horns, which the game
                    // fills in before showing them. The same is done here to compare whole
                    // strings: with 12 horns, "{0} left" becomes "12 left". The 3 is the length of
                    // the slot, and only the first one is replaced.
                    if (auto at = expected.find("{0}"); at != std::string::npos)
                        expected.replace(at, 3, std::to_string(scene().FindObjectOfType<HornSpawnerController>()->maxHorns()));
                    // A panel some moves bring waits for a horn still in flight.
                    EXPECT_TRUE(Until([&] { return Panel() && Panel()->title->text == expected; }, 5.0)) << m.panel;
                }
            }
            if (const std::optional<Vec2> clear = WorldAt(*script, m.clear, m.clearPoint)) {
                ASSERT_NE(Veil(), nullptr);
                EXPECT_TRUE(Veil()->IsShown());
                EXPECT_TRUE(Veil()->IsClear(*clear)) << clear->x << ", " << clear->y << " (hole at " << Veil()->position.x
                                                     << ", " << Veil()->position.y << ")";
                // A point in the upper left, away from the places the scripts show, must be dark.
                // Without this a veil that is clear everywhere would pass the check above.
                EXPECT_FALSE(Veil()->IsClear({-2.8f, 4.4f})) << "the veil darkens the rest";
            }
            // With -1 the restriction is left unchecked, which suits moves made while the script
            // is between two states, such as the first of two shots it counts.
            if (m.restricted >= 0) {
                EXPECT_EQ(Input()->clickBoundActive, m.restricted == 1);
            }
        }
    }
}

// A restricted shot away from the spot fires nothing.
TEST_F(LevelTutorialsInAppTest, AShotAwayFromTheSpotFiresNothing) {
    // By the table above, this level's opening keeps shots to one spot, so no move is needed to
    // get the restriction.
    OpenLevel(3);
    auto* script = scene().FindObjectOfType<Tutorial_8Controller>();
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(Until([&] { return GameController::GetGameState(eng()) == GameState::PLAYING; }, 10.0));
    // Long enough for the opening to be up. Nobody taps OK, so the script must still be waiting at
    // step 0 when the shot is tried.
    RunSeconds(3.0);
    auto* spawner = scene().FindObjectOfType<HornSpawnerController>();
    Shoot({-2.f, 1.f});
    RunSeconds(0.5);
    // The level was just opened, so the count starts at zero and any horn fired would show. The
    // step is checked as well, because a refused shot must not move the script on either.
    EXPECT_EQ(spawner->countSpawnedHorns(), 0);
    EXPECT_EQ(script->currentStep, 0);
}

// Every tutorial a template carries names objects that template has.
TEST_F(LevelTutorialsInAppTest, EveryScriptInATemplateFindsItsObjects) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(MORVESSA_TEST_DIR).parent_path() / "assets" / "Prefabs" / "Levels";
    // Level 1 has a template per player segment; every other level one for all.
    auto segmentOf = [](const std::string& stem) {
        return stem == "Level_001" ? "A" : stem == "Level_001B" ? "B" : "C";
    };
    std::vector<std::pair<int, std::string>> levels;  // id, segment
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path());
        const nlohmann::json level = nlohmann::json::parse(in);
        for (const nlohmann::json& component : level.value("components", nlohmann::json::array())) {
            // `rfind` with position 0 tests for a prefix only. A component without a type reads as
            // an empty string and is skipped, so the second comparison is reached only when a type
            // exists. Tutorial_1ControllerB is left out of this check.
            if (component.value("type", "").rfind("Tutorial_", 0) != 0 || component["type"] == "Tutorial_1ControllerB")
                continue;
            // The script's own component does not hold the level's number; it comes from the Level
            // component of the same template.
            for (const nlohmann::json& c : level["components"])
                if (c.value("type", "") == "Level")
                    levels.emplace_back(c["levelID"].get<int>(), segmentOf(entry.path().stem().string()));
        }
    }
    // A directory is listed in no fixed order. Sorting by id and then segment makes every run open
    // the levels in the same sequence.
    std::sort(levels.begin(), levels.end());
    // Keeps the test from passing on nothing if the folder moves or the scripts' type names change
    // their prefix.
    ASSERT_GE(levels.size(), 19u);
    for (const auto& [id, segment] : levels) {
        SCOPED_TRACE("level " + std::to_string(id) + " of segment " + segment);
        // Must be set before the level is opened, since level 1 picks its template by the player's
        // segment. Set afterwards, the level would come from the segment of the previous round.
        SaveManager::saveData()->userSegment = segment;
        OpenLevel(id);
        Frames(2);
        auto* script = scene().FindObjectOfType<LevelTutorialController>();
        ASSERT_NE(script, nullptr);
        // Each path is checked with EXPECT, so a template with several wrong names lists them all
        // in one run.
        for (const std::string& path : script->NamedPaths()) {
            engine::GameObject* object = script->LevelObject(path);
            EXPECT_NE(object, nullptr) << path;
        }
        // Checks both directions at once: a script that names a ball must find it, and one that
        // names none must get null, not some other object.
        EXPECT_EQ(script->ball1.empty(), script->ball1Object() == nullptr);
        EXPECT_EQ(script->bomb1.empty(), script->bomb1Object() == nullptr);
        EXPECT_EQ(script->barrier.empty(), script->barrierObject() == nullptr);
    }
}


// The description's tutorial entry names the generated objects nearest to
// its positions: a ball, a ball turned into a bomb of its own color, a bar.
TEST(LevelTutorialsGeneratorTest, TheTutorialEntryNamesTheObjectsNearestItsPositions) {
    namespace fs = std::filesystem;
    using levelgen::Json;
    const fs::path tool = fs::path(MORVESSA_TEST_DIR).parent_path() / "tools" / "levelgen";
    std::ifstream in(tool / "worlds.json");
    const Json worlds = Json::parse(in);
    // One row of balls, pink in the left half and blue in the right, under three bars 2.2 apart at
    // y = 0.4, which puts the rightmost at x = 2.2. The tutorial's positions are deliberately a
    // little off the real objects, so the generator has to search for the nearest one.
    const Json desc = Json::parse(R"({"id": 14, "bed": {"kind": "rows", "rows": 1, "colors": ["PINK", "BLUE"],
        "pattern": "halves"}, "structures": [{"kind": "breakable", "y": 0.4, "count": 3, "spacing": 2.2}],
        "tutorial": {"script": "Tutorial_Switch_Plus_Bomb_Controller", "bomb1": [-2.2, -4], "bomb2": [2.2, -4],
                     "barrier": [2, 0.5], "ball1": [0.2, -4]}})");
    std::vector<std::string> errors;
    const Json built = levelgen::BuildLevel(desc, worlds, "Level_014.json", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    Json script;
    for (const Json& c : built["components"])
        if (c["type"] == "Tutorial_Switch_Plus_Bomb_Controller") script = c;
    // The variable stays null if no component has the script's type, and the lookups below would
    // have nothing to read.
    ASSERT_FALSE(script.is_null());
    // Finds a generated object by name. A missing one comes back as a null value, which the loop
    // below turns into a failure before reading its position.
    auto named = [&](const std::string& name) -> Json {
        for (const Json& child : built["children"])
            if (child.value("name", "") == name) return child;
        return Json();
    };
    struct Case {
        const char* setting;
        const char* name;
        const char* templ;
        double x, y;
        const char* color;
    };
    // The barrier is asked for at (2, 0.5) and found at (2.2, 0.4). Both bombs must have changed
    // template but kept the color of the ball they replace: pink at x = -2.25, blue at x = 2.15.
    // The named ball stays an ordinary ball. A null color means there is none to compare.
    const Case cases[] = {
        {"bomb1", "TutorialBomb1", "Prefabs/ExplodableBall", -2.25, -4.05, "PINK"},
        {"bomb2", "TutorialBomb2", "Prefabs/ExplodableBall", 2.15, -4.05, "BLUE"},
        {"ball1", "TutorialBall1", "Prefabs/Ball", 0.15, -4.05, "BLUE"},
        {"barrier", "TutorialBarrier", "Prefabs/BreakableBar", 2.2, 0.4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(script.value(c.setting, ""), c.name);
        const Json object = named(c.name);
        ASSERT_FALSE(object.is_null());
        EXPECT_EQ(object.value("template", ""), c.templ);
        EXPECT_NEAR(object["position"][0].get<double>(), c.x, 1e-6);
        EXPECT_NEAR(object["position"][1].get<double>(), c.y, 1e-6);
        if (c.color) {
            EXPECT_EQ(object["components"][0].value("color", ""), c.color);
        }
    }

    // Each description has one mistake. The first asks for a ball but has no bed, so there is none
    // to name; the others have a wrong shape, a type that is no tutorial script and an unknown
    // key.
    const std::pair<const char*, const char*> mistakes[] = {
        {R"({"id": 14, "tutorial": {"script": "Tutorial_6Controller", "ball1": [0, 0]}})",
         "tutorial.ball1: the field has no ball left to name"},
        {R"({"id": 14, "tutorial": {"script": "Tutorial_6Controller", "ball1": 3}})", "tutorial.ball1: expected [x, y]"},
        {R"({"id": 14, "tutorial": {"script": "Level"}})", "tutorial.script: expected a tutorial script's type"},
        {R"({"id": 14, "tutorial": {"script": "Tutorial_6Controller", "ball3": [0, 0]}})", "unknown key \"ball3\""},
    };
    for (const auto& [text, says] : mistakes) {
        SCOPED_TRACE(text);
        std::vector<std::string> found;
        // The built level is ignored here, as only the complaints matter. The list is new for each
        // description, so an error cannot carry over into the next case.
        levelgen::BuildLevel(Json::parse(text), worlds, "Level_014.json", found);
        ASSERT_FALSE(found.empty());
        // Looks for the message anywhere in the first error, which leaves the generator free to
        // put more text around it.
        EXPECT_NE(found[0].find(says), std::string::npos) << found[0];
    }
}

}  // namespace
}  // namespace morvessa
