// The veil, the aids and the tutorials in the running game (headless app,
// virtual clock), driven by injected touches: the veil's holes, the shot
// input kept to the hand's spot, level 1's press-drag-release lesson, the
// three aids' triggers, the level alert, the important objects and the main
// screen's tutorial conditions.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/GameApp.h"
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
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIRaycast.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/TalvenHability.h"
#include "play/horns/ClickDetectorController.h"
#include "play/horns/HornSpawnerController.h"
#include "play/level/AidController.h"
#include "play/level/GameController.h"
#include "play/level/ImportantObjectController.h"
#include "play/level/LevelAlertController.h"
#include "ui/HelpPanel.h"
#include "ui/MaskedArea.h"
#include "ui/MainScreen.h"
#include "ui/ExitDialog.h"
#include "ui/TutorialController.h"
#include "ui/TutorialHand.h"
#include "ui/InAppTouchTest.h"

namespace morvessa {
namespace {

using engine::Vec2;

// Treats the veil first as plain geometry, comparing polygon areas, and then as part of a running
// game. There the fixtures open a level or the main screen, let frames pass until it is ready, and
// act through shots, taps, keys or direct calls on the controllers. The lookup helpers search the
// scene afresh at each call instead of keeping pointers, because objects come and go as scenes
// load. Inventory and level progress decide which guide the main screen starts, so tests set them
// before loading it.
float Area(const std::vector<Vec2>& p) {
    float a = 0.f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // The modulo joins the last corner back to the first, which closes the outline.
        const Vec2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - u.y * v.x;
    }
    // The sum is twice the area, and its sign depends on which way the corners run; pieces wound
    // either way must add up, not cancel.
    return std::fabs(a) * 0.5f;
}

// Adds up the pieces left of a 10 by 20 screen. A plain sum also catches pieces that overlap each
// other, since their shared part would count twice and push the total over the expected area.
float VeilArea(const std::vector<std::array<Vec2, 4>>& holes) {
    const std::vector<Vec2> outer{{0.f, 0.f}, {10.f, 0.f}, {10.f, 20.f}, {0.f, 20.f}};
    float area = 0.f;
    for (const auto& piece : VeilPieces(outer, holes)) area += Area(piece);
    return area;
}

TEST(VeilTest, TheDarkPartIsTheScreenLessItsHoles) {
    struct Case {
        const char* name;
        std::vector<std::array<Vec2, 4>> holes;
        float expected;
    };
    // Each hole is given by centre, size and turn, and the full screen is 200. One hole of 2 by 3
    // leaves 194. The overlapping pair spans x 4 to 6 and 5 to 7 at the same height, a union of 3
    // by 2, so it also leaves 194 and not 192. The hole centred on x = 0 has half of its 4
    // outside, which leaves 198.
    const std::vector<Case> cases{
        {"no hole", {}, 200.f},
        {"one hole", {HoleCorners({5.f, 5.f}, {2.f, 3.f}, 0.f)}, 194.f},
        {"a turned hole keeps its area", {HoleCorners({5.f, 10.f}, {4.f, 1.f}, 47.5f)}, 196.f},
        {"two apart", {HoleCorners({3.f, 3.f}, {2.f, 2.f}, 0.f), HoleCorners({7.f, 15.f}, {2.f, 1.f}, -73.f)}, 194.f},
        // Overlapping holes clear their union once.
        {"overlapping", {HoleCorners({5.f, 5.f}, {2.f, 2.f}, 0.f), HoleCorners({6.f, 5.f}, {2.f, 2.f}, 0.f)}, 194.f},
        // A hole reaching past the edge clears only what is on the screen.
        {"past the edge", {HoleCorners({0.f, 10.f}, {2.f, 2.f}, 0.f)}, 198.f},
    };
    // Turning and cutting in floats brings small rounding errors, hence the tolerance.
    for (const Case& c : cases) EXPECT_NEAR(VeilArea(c.holes), c.expected, 1e-3f) << c.name;
}

class TutorialInAppTest : public InAppTouchTest {
protected:
    bool Playing() { return GameController::GetGameState(eng()) == GameState::PLAYING; }
    HornSpawnerController* Spawner() { return scene().FindObjectOfType<HornSpawnerController>(); }
    ClickDetectorController* Input() { return scene().FindObjectOfType<ClickDetectorController>(); }
    // A closed panel counts as none, so a test can read null as nothing being said at the moment.
    HelpPanel* Panel() {
        HelpPanel* panel = HelpPanel::SearchMe(eng());
        return panel && panel->isOpen() ? panel : nullptr;
    }
    // Empty when no panel is open, so a comparison with the expected text fails instead of reading
    // through null.
    std::string PanelText() { return Panel() ? Panel()->title->text : std::string(); }
    // Can be null while the scene has no veil, which is why the first wait on it tests the pointer
    // too.
    MaskedArea* Veil() { return scene().FindObjectOfType<MaskedArea>(true); }
};

TEST_F(TutorialInAppTest, LevelOneTeachesPressDragReleaseOnTheBallsSpot) {
    std::vector<std::pair<int, int>> steps;
    // Set before the level opens, so that the list compared at the end of the test has the steps
    // from the very first.
    AidController::hooks().tutorialStep = [&](int id, int step) { steps.emplace_back(id, step); };
    OpenLevel(1);
    auto* tutorial = scene().FindObjectOfType<Tutorial_1ControllerB>();
    ASSERT_NE(tutorial, nullptr);
    // Nothing can be shot before the lesson opens the ball's spot.
    ASSERT_TRUE(Until([&] { return Playing(); }));
    ASSERT_TRUE(Until([&] { return Veil() && Veil()->IsShown(); }));
    engine::GameObject* ball1 = tutorial->LevelObject(tutorial->ball1);
    ASSERT_NE(ball1, nullptr);
    const Vec2 spot = ball1->transform().position();
    auto* hand = scene().FindObjectOfType<TutorialHand>();
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->IsShown());
    EXPECT_FLOAT_EQ(hand->position().x, spot.x);
    EXPECT_TRUE(Veil()->IsClear(spot));
    EXPECT_FALSE(Veil()->IsClear({2.5f, 2.f}));
    EXPECT_EQ(PanelText(), LocalizationManager::GetLocalizedValue("tuto1_step1B"));

    // A press and release away from the spot does nothing.
    RunSeconds(0.5);
    // The release point is the one just found to be under the veil, so both the horn count and the
    // step must stay at 0.
    Shoot({2.5f, 1.f}, {2.5f, 2.f});
    RunSeconds(0.5);
    EXPECT_EQ(Spawner()->countSpawnedHorns(), 0);
    EXPECT_EQ(tutorial->currentStep, 0);

    // Press on the ball, drag a little, release on it: the horn flies there.
    Shoot(spot + Vec2{0.2f, 0.2f}, spot);
    // The horn is counted straight after the touch, while the step is given up to five seconds to
    // follow.
    EXPECT_EQ(Spawner()->countSpawnedHorns(), 1);
    ASSERT_TRUE(Until([&] { return tutorial->currentStep == 1; }, 5.0));
    engine::GameObject* ball2 = tutorial->LevelObject(tutorial->ball2);
    ASSERT_NE(ball2, nullptr);
    const Vec2 spot2 = ball2->transform().position();
    EXPECT_TRUE(Veil()->IsClear(spot2));
    RunSeconds(0.7);  // the queue rests after each lesson shot
    // Press and release on the same point: a drag of no length must shoot as well.
    Shoot(spot2, spot2);
    ASSERT_TRUE(Until([&] { return tutorial->currentStep == 2; }, 5.0));

    // The goal counters, and OK lets the player play freely.
    ASSERT_TRUE(Until([&] { return Panel() && Panel()->positiveButton->gameObject()->activeInHierarchy(); }, 3.0));
    EXPECT_EQ(PanelText(), LocalizationManager::GetLocalizedValue("tuto1_step3"));
    RunSeconds(0.3);  // the panel's entrance
    Press(Panel()->positiveButton->gameObject());
    // The step, the touch bounds and the hand change with the press itself; the veil gets half a
    // second more before it must be gone.
    EXPECT_EQ(tutorial->currentStep, 3);
    EXPECT_FALSE(Input()->clickBoundActive);
    EXPECT_FALSE(hand->IsShown());
    RunSeconds(0.5);
    EXPECT_FALSE(Veil()->IsShown());
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}}));
}

// Level 9 carries no tutorial: the aids are put in by hand.
TEST_F(TutorialInAppTest, FewHornsPointsAtTheCounterOnceWhenTenAreLeft) {
    OpenLevel(9);
    ASSERT_TRUE(Until([&] { return Playing(); }));
    auto* aid = scene().CreateObject("Aid")->AddComponent<FewHornsAidController>();
    // The threshold is set here and is not the ten of the test's name. Two below a full load means
    // the first shot stays above it and the second reaches it: with 30 horns, 29 is too many and
    // 28 is enough.
    aid->minHorns = Spawner()->maxHorns() - 2;
    Frames(2);
    Shoot({0.f, -1.f}, {0.f, 0.f});
    RunSeconds(1.5);
    EXPECT_EQ(Panel(), nullptr);
    RunSeconds(1.0);
    Shoot({0.f, -1.f}, {0.f, 0.f});
    // The flag goes up with the shot, ahead of the panel: nothing shows at 0.5 seconds, and the
    // panel is there by 1.2.
    EXPECT_TRUE(aid->hasShownAlert);
    RunSeconds(0.5);
    EXPECT_EQ(Panel(), nullptr) << "one second of game time first";
    RunSeconds(0.7);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(PanelText(), LocalizationManager::GetLocalizedValue("help_few_horns"));
    Press(Panel()->positiveButton->gameObject());
    RunSeconds(0.5);
    EXPECT_FALSE(aid->mask->IsShown());
    RunSeconds(1.0);
    // This shot leaves even fewer horns, still below the threshold, so a hint tied to the count
    // alone would come back.
    Shoot({0.f, -1.f}, {0.f, 0.f});
    RunSeconds(1.5);
    EXPECT_EQ(Panel(), nullptr) << "shown once per level";
}

TEST_F(TutorialInAppTest, AnUnusedTurboIsPointedAtAfterThreeShotsUnlessUsed) {
    OpenLevel(9);
    ASSERT_TRUE(Until([&] { return Playing(); }));
    auto* aid = scene().CreateObject("Aid")->AddComponent<TurboAidController>();
    Frames(2);
    aid->TurboFilled();
    aid->SpawnedHorn();
    aid->SpawnedHorn();
    aid->TurboSelected();  // used before the third shot
    aid->SpawnedHorn();
    aid->SpawnedHorn();
    // Four shots have followed the filling, more than the three that raise the hint, so the use in
    // between is what holds it back.
    RunSeconds(1.5);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_FALSE(aid->showingAlert);

    // A second aid starts with no shots counted and no turbo used, so the first half of the test
    // cannot influence it.
    auto* second = scene().CreateObject("Aid2")->AddComponent<TurboAidController>();
    Frames(2);
    second->TurboFilled();
    for (int i = 0; i < 3; ++i) second->SpawnedHorn();
    // The alert is marked as showing on the third call, before any frame has run; the panel itself
    // follows within 1.2 seconds.
    EXPECT_TRUE(second->showingAlert);
    RunSeconds(1.2);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(PanelText(), LocalizationManager::GetLocalizedValue("help_turbo"));
    second->TurboSelected();
    // No frame runs in between: using the turbo has to close the panel within the call.
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_FALSE(second->showingAlert);
}

TEST_F(TutorialInAppTest, MostRecentShotsMissingRaiseTheColorsHint) {
    OpenLevel(9);
    ASSERT_TRUE(Until([&] { return Playing(); }));
    struct Case {
        std::vector<int> broken;  // balls broken by each shot, oldest first
        bool hint;
    };
    // A 0 is a shot that broke nothing. The hint takes at least three shots with more than half of
    // them missing, so 2 of 4, exactly half, gives none and 3 of 5 does. The last list qualifies
    // at its third shot, 3 of 3, and at its end still has 5 of 8, so the closing hits must not
    // take the hint away.
    const std::vector<Case> cases{
        {{1, 1, 0}, false},        // 1 of 3
        {{1, 1, 0, 0}, false},     // 2 of 4
        {{1, 1, 0, 0, 0}, true},   // 3 of 5
        {{0, 0}, false},           // under the threshold
        {{1, 0, 0}, true},         // 2 of 3
        {{0, 0, 0, 0, 0, 1, 1, 1}, true},
    };
    for (const Case& c : cases) {
        // A panel left open by the case before would be taken for this one's hint.
        HelpPanel::ClosePanel(eng(), false);
        auto* aid = scene().CreateObject("Aid")->AddComponent<HornsMissedAidController>();
        Frames(2);
        for (int n : c.broken) aid->HornDestroyed(n);
        RunSeconds(0.4);
        EXPECT_EQ(Panel() != nullptr, c.hint) << c.broken.size() << " shots";
        if (c.hint) {
            EXPECT_EQ(PanelText(), LocalizationManager::GetLocalizedValue("help_right_colors"));
        }
        // The aid goes with its record of shots, so the next case starts counting from nothing.
        aid->gameObject()->Destroy();
        Frames(1);
    }
}

TEST_F(TutorialInAppTest, TheLevelAlertStopsTheFieldUntilItsPanelCloses) {
    OpenLevel(9);
    ASSERT_TRUE(Until([&] { return Playing(); }));
    engine::GameObject* object = scene().CreateObject("Alert");
    // Kept off while the fields below are filled in, so that the alert finds them set when it
    // starts.
    object->SetActive(false);
    auto* alert = object->AddComponent<LevelAlertController>();
    alert->textKey = "help_turbo";
    alert->showMask = true;
    alert->maskPosition = {1.f, 2.f};
    alert->maskSize = {2.f, 1.f};
    alert->showSecondaryMask = true;
    alert->secondaryMaskPosition = {-1.f, -2.f};
    object->SetActive(true);
    Frames(2);
    EXPECT_TRUE(Input()->clickBoundActive);
    // The point lies in the middle of the first hole, yet touches there are refused: here the
    // holes only let the player see.
    EXPECT_FALSE(Input()->InBounds({1.f, 2.f})) << "every touch waits for the panel";
    EXPECT_TRUE(Veil()->IsClear({1.f, 2.f}));
    EXPECT_TRUE(Veil()->IsClear({-1.f, -2.f}));
    EXPECT_FALSE(Veil()->IsClear({0.f, 0.f}));
    // The field is already blocked and veiled while the panel is still to come; it must be open
    // 0.7 seconds later.
    EXPECT_EQ(Panel(), nullptr);
    RunSeconds(0.7);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(PanelText(), LocalizationManager::GetLocalizedValue("help_turbo"));
    Press(Panel()->positiveButton->gameObject());
    // Touches are free again with the press, while the veil is given half a second to go.
    EXPECT_FALSE(Input()->clickBoundActive);
    RunSeconds(0.5);
    EXPECT_FALSE(Veil()->IsShown());
}

TEST_F(TutorialInAppTest, LosingAnImportantObjectLosesTheLevel) {
    struct Case {
        ImportantObjectController::ComparisonType condition;
        int destroyed;
        bool lost;
    };
    const std::vector<Case> cases{
        {ImportantObjectController::ComparisonType::SOME, 1, true},
        {ImportantObjectController::ComparisonType::ALL, 1, false},
        {ImportantObjectController::ComparisonType::ALL, 2, true},
    };
    for (const Case& c : cases) {
        // A lost case ends the level, so each case opens it anew.
        OpenLevel(9);
        ASSERT_TRUE(Until([&] { return Playing(); }));
        engine::GameObject* holder = scene().CreateObject("Holder");
        // Off until the names and the condition are set, so the watcher does not start with an
        // empty list.
        holder->SetActive(false);
        engine::GameObject* a = scene().CreateObject("PillarA", holder);
        engine::GameObject* b = scene().CreateObject("PillarB", holder);
        auto* watcher = holder->AddComponent<ImportantObjectController>();
        watcher->importantObjects = {{"PillarA", ""}, {"PillarB", ""}};
        watcher->checkCondition = c.condition;
        watcher->messageKey = "help_turbo";
        holder->SetActive(true);
        Frames(2);
        a->Destroy();
        // With SOME, one missing pillar is enough to lose; with ALL, losing one of two changes
        // nothing and both have to go.
        if (c.destroyed > 1) b->Destroy();
        RunSeconds(1.2);
        // Checked for the cases that lose as well: at 1.2 seconds the level still runs, and by 1.8
        // it must have ended.
        EXPECT_TRUE(Playing()) << "half a second after the loss is noticed";
        RunSeconds(0.6);
        EXPECT_EQ(!Playing(), c.lost) << static_cast<int>(c.condition) << " " << c.destroyed;
        if (c.lost) {
            // The reason given is the watcher's own message, looked up through its key.
            EXPECT_EQ(GameController::Instance(eng())->lastGameOverReason,
                      LocalizationManager::GetLocalizedValue("help_turbo"));
        }
    }
}

TEST_F(TutorialInAppTest, MainScreenTutorialsStartOnlyWhileTheirConditionHolds) {
    TalvenHability* bounce = InventoryModel::GetHability(HabilityType::BOUNCE);
    ASSERT_NE(bounce, nullptr);
    // The guide's condition rests on this hability not being obtained, so the test needs a player
    // without it.
    ASSERT_EQ(bounce->level, 0);
    EXPECT_TRUE(Tutorial_HabilitiesController::ShouldRun());
    // The main screen adds the ones whose condition holds as it is built.
    app->LoadScene("main");
    Frames(5);
    EXPECT_EQ(scene().FindObjectsOfType<Tutorial_HabilitiesController>().size(), 1u);
    EXPECT_TRUE(TutorialController::AnyRunning(scene()));

    bounce->ObtainIt();
    EXPECT_FALSE(Tutorial_HabilitiesController::ShouldRun());
    // Level 24 is far off for a new player; a spin recorded ends it for good.
    EXPECT_FALSE(Tutorial_Roulette::ShouldRun());
    // Loaded again because the guides are chosen while the screen is built; a changed condition
    // shows up on the next build.
    app->LoadScene("main");
    Frames(5);
    EXPECT_EQ(scene().FindObjectOfType<Tutorial_HabilitiesController>(), nullptr);
    EXPECT_FALSE(TutorialController::AnyRunning(scene()));
}

TEST_F(TutorialInAppTest, PointButtonWithAnUnknownNameOnlyDisables) {
    app->LoadScene("main");
    Frames(5);
    auto* tutorial = scene().FindObjectOfType<Tutorial_HabilitiesController>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->PointButton("NoSuchButton", true, true, nullptr), nullptr);
    // Without this an empty list would let the loop below pass with nothing checked.
    ASSERT_FALSE(tutorial->disabledButtons.empty());
    for (engine::UIButton* button : tutorial->disabledButtons) EXPECT_FALSE(button->interactable);
}

TEST_F(TutorialInAppTest, EnablingGivesBackOnlyWhatDisablingTookEvenAfterAPointedStep) {
    app->LoadScene("main");
    Frames(5);
    auto* tutorial = scene().FindObjectOfType<Tutorial_HabilitiesController>();
    ASSERT_NE(tutorial, nullptr);
    tutorial->EnableButtons();  // whatever the guide locked at its start, given back
    engine::UIButton* shop = scene().Find("ShopButton")->GetComponent<engine::UIButton>();
    engine::UIButton* trials = scene().Find("TrialsButton")->GetComponent<engine::UIButton>();
    ASSERT_TRUE(shop->interactable);
    trials->interactable = false;  // off for a reason of its own
    // Clears the guide's notes, so that the next lock sees the trials button as it is now: off
    // before the guide touched it.
    tutorial->ForgetDisabledButtons();

    tutorial->DisableButtons();
    EXPECT_FALSE(shop->interactable);
    // Pointing turns the button on although the lock did not turn it off, which sets up the trap
    // for the next lock.
    ASSERT_NE(tutorial->PointButton("TrialsButton", false, false, nullptr), nullptr);
    EXPECT_TRUE(trials->interactable) << "a step may point at it";
    // This lock meets the trials button switched on by the pointed step. If it noted the button as
    // one it had taken, the call after it would leave the button on, against its state before the
    // guide.
    tutorial->DisableButtons();  // a later step locks the screen again
    tutorial->EnableButtons();
    EXPECT_TRUE(shop->interactable);
    EXPECT_FALSE(trials->interactable) << "it was off before the guide";
}

// ---- the main screen's guides, tapped through ------------------------------

class MainScreenTutorialTest : public TutorialInAppTest {
protected:
    // A missing object is reported by name but does not stop the test, so callers have to cope
    // with null.
    engine::GameObject* Named(const std::string& name) {
        engine::GameObject* object = scene().Find(name);
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    engine::UIButton* ButtonNamed(const std::string& name) {
        engine::GameObject* object = Named(name);
        return object ? object->GetComponent<engine::UIButton>() : nullptr;
    }
    // The buy button on a hability's row of the list.
    engine::UIButton* UpgradeButton(HabilityType type) {
        // Rows are named after the hability's id and carry the button on a child. Null comes back
        // if the row, the child or the button is absent.
        engine::GameObject* row = Named("hability_" + InventoryModel::GetHability(type)->GetId());
        engine::Transform* buy = row ? row->transform().Find("PanelPrice") : nullptr;
        return buy ? buy->gameObject().GetComponent<engine::UIButton>() : nullptr;
    }
    // A tap where the button shows, through the veil's hole.
    void Tap(engine::UIButton* button) {
        ASSERT_NE(button, nullptr);
        Press(button->gameObject());
    }
    void TapOk() {
        // A failed ASSERT leaves just this helper and not the test that called it, so later checks
        // may fail as a consequence.
        ASSERT_NE(Panel(), nullptr) << "a speech panel with OK";
        ASSERT_TRUE(Panel()->positiveButton->gameObject()->activeInHierarchy());
        Press(Panel()->positiveButton->gameObject());
        // Gives the guide time to put up its next step before the caller looks at it.
        RunSeconds(0.3);
    }
    template <class T>
    T* Tutorial() { return scene().FindObjectOfType<T>(true); }
    std::string Localized(const char* key) { return LocalizationManager::GetLocalizedValue(key); }
    // Only `open` of the main view's buttons takes a tap.
    void ExpectOnlyOpen(const std::string& open) {
        for (const char* name : {"ImproveBtn", "StoryButton", "ShopButton", "MenuButton", "TrialsButton"}) {
            engine::UIButton* button = ButtonNamed(name);
            ASSERT_NE(button, nullptr) << name;
            // With an empty name no button matches, so the check then demands that the whole list
            // is locked.
            EXPECT_EQ(button->interactable, open == name) << name;
        }
    }
    void PressEsc() {
        eng().input().InjectKey(SDLK_ESCAPE);
        Frames(2);
    }
    static std::int32_t Balance(CurrencyType currency) {
        // Whatever is not gold is read as diamonds.
        return currency == CurrencyType::GOLD ? InventoryModel::GetGold() : InventoryModel::GetDiamonds();
    }
};

TEST_F(MainScreenTutorialTest, TheFirstUpgradeIsGuidedFromTheHabilitiesButtonToPlay) {
    TalvenHability* bounce = InventoryModel::GetHability(HabilityType::BOUNCE);
    const CurrencyAmount price = bounce->GetPrice();
    ASSERT_GT(price.amount, 0);
    // Read before the main screen loads, because the guide hands out its gift there.
    const std::int32_t before = Balance(price.currency);
    app->LoadScene("main");
    RunSeconds(0.6);
    auto* tutorial = Tutorial<Tutorial_HabilitiesController>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(Balance(price.currency), before + price.amount) << "given what the upgrade costs";
    EXPECT_EQ(tutorial->currentStep, 0);
    EXPECT_EQ(PanelText(), Localized("tuto_hab1_step1"));
    ExpectOnlyOpen("ImproveBtn");
    {
        // The hole and the hand are over the button, though no frame of a
        // headless run has been drawn (and so laid out) yet.
        engine::GameObject* button = Named("ImproveBtn");
        auto* canvas = button->GetComponentInParent<engine::Canvas>();
        ASSERT_NE(canvas, nullptr);
        // Places the button now, since its rectangle is read on the next line.
        canvas->UpdateLayout();
        const engine::Rect r = button->GetComponent<engine::RectTransform>()->screenRect();
        // The rectangle is in screen pixels, while the veil and the hand use canvas units.
        const engine::Vec2 center = canvas->ScreenToCanvas({r.x + r.w / 2, r.y + r.h / 2});
        const float scale = canvas->scaleFactor();
        ASSERT_GT(r.w, 0.f);
        MaskedArea* veil = Veil();
        ASSERT_NE(veil, nullptr);
        EXPECT_NEAR(veil->position.x, center.x, 1.f);
        EXPECT_NEAR(veil->position.y, center.y, 1.f);
        // The hole is 20 canvas units wider than the button: 300 pixels at a scale of 2 give 150 +
        // 20 = 170.
        EXPECT_NEAR(veil->size.x, r.w / scale + 20.f, 1.f);
        auto* hand = scene().FindObjectOfType<TutorialHand>();
        ASSERT_NE(hand, nullptr);
        EXPECT_NEAR(hand->spot.x, center.x, 1.f);
        EXPECT_NEAR(hand->spot.y, center.y, 1.f);
    }
    MainScreenController* main = MainScreenController::Instance(eng());
    ASSERT_NE(main, nullptr);
    PressEsc();
    EXPECT_EQ(main->GetContext(), ScreenContext::MAIN);
    EXPECT_FALSE(main->leaveDialog->isOpen()) << "back does nothing while the guide runs";
    // A tap on a locked button does nothing.
    Tap(ButtonNamed("ShopButton"));
    EXPECT_EQ(main->GetContext(), ScreenContext::MAIN);

    Tap(ButtonNamed("ImproveBtn"));
    RunSeconds(0.5);
    EXPECT_EQ(main->GetContext(), ScreenContext::IMPROVEMENTS);
    EXPECT_EQ(tutorial->currentStep, 1);
    EXPECT_EQ(PanelText(), Localized("tuto_hab1_step2"));
    TapOk();
    EXPECT_EQ(tutorial->currentStep, 2);
    EXPECT_EQ(PanelText(), Localized("tuto_hab1_step3"));
    engine::UIButton* upgrade = UpgradeButton(HabilityType::BOUNCE);
    ASSERT_NE(upgrade, nullptr);
    EXPECT_TRUE(upgrade->interactable);
    // Closing is locked until the upgrade is bought, so the player cannot leave the list halfway
    // through the guide.
    EXPECT_FALSE(ButtonNamed("ImprovementsCloseButton")->interactable);
    // Every other row of the list is locked.
    for (TalvenHability* other : {InventoryModel::GetHability(HabilityType::AIM),
                                  InventoryModel::GetHability(HabilityType::VELOCITY)}) {
        engine::GameObject* row = scene().Find("hability_" + other->GetId());
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->transform().Find("PanelPrice")->gameObject().GetComponent<engine::UIButton>()->interactable)
            << other->GetId();
    }

    Tap(upgrade);
    RunSeconds(0.2);
    EXPECT_EQ(bounce->GetLevel(), 1);
    EXPECT_EQ(Balance(price.currency), before) << "the gift paid for it";
    EXPECT_EQ(tutorial->currentStep, 3);
    EXPECT_EQ(Panel(), nullptr);
    engine::UIButton* close = ButtonNamed("ImprovementsCloseButton");
    EXPECT_TRUE(close->interactable);

    Tap(close);
    RunSeconds(0.6);
    EXPECT_EQ(main->GetContext(), ScreenContext::MAIN);
    // From here the buttons work again but the guide still counts as running; pressing the story
    // button takes it to step 5 and ends it.
    EXPECT_EQ(tutorial->currentStep, 4);
    EXPECT_TRUE(ButtonNamed("ShopButton")->interactable) << "the screen is the player's again";
    EXPECT_TRUE(TutorialController::AnyRunning(scene())) << "until Play is pressed";
    Tap(ButtonNamed("StoryButton"));
    RunSeconds(0.1);
    EXPECT_EQ(tutorial->currentStep, 5);
    EXPECT_FALSE(TutorialController::AnyRunning(scene()));
    PressEsc();
    EXPECT_TRUE(main->leaveDialog->isOpen()) << "back answers again once the guide is over";

    // Upgraded: the next visit has no guide and no gift.
    app->LoadScene("main");
    RunSeconds(0.6);
    EXPECT_EQ(Tutorial<Tutorial_HabilitiesController>(), nullptr);
    EXPECT_EQ(Balance(price.currency), before);
}

TEST_F(MainScreenTutorialTest, TheAimUpgradeIsGuidedOnceLevelSevenIsReached) {
    // Without this the guide for the first upgrade would have its condition met too.
    InventoryModel::GetHability(HabilityType::BOUNCE)->ObtainIt();
    const int level = GlobalState::levelToFireHabilityTutorial;
    // Completes the levels below the limit and unlocks the one after each. With a limit of 7,
    // levels 1 to 6 are done and 7 is open but not completed, which is when this guide runs.
    for (int id = 1; id < level; ++id) {
        LevelModel::MakeComplete(id);
        LevelModel::UnLockNext(id);
    }
    TalvenHability* aim = InventoryModel::GetHability(HabilityType::AIM);
    ASSERT_EQ(aim->GetLevel(), 0);
    const CurrencyAmount price = aim->GetPrice();
    const std::int32_t before = Balance(price.currency);
    app->LoadScene("main");
    RunSeconds(0.6);
    auto* tutorial = Tutorial<Tutoria2_HabilitiesController>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(Tutorial<Tutorial_HabilitiesController>(), nullptr);
    EXPECT_EQ(Balance(price.currency), before + price.amount) << "given what the upgrade costs";
    EXPECT_EQ(PanelText(), Localized("tuto_hab1_step1"));
    // The opening step only speaks and waits for OK, so no button is open yet. That extra step
    // puts the later ones one number higher than in the first guide.
    ExpectOnlyOpen("");
    TapOk();
    EXPECT_EQ(tutorial->currentStep, 1);
    ExpectOnlyOpen("ImproveBtn");
    Tap(ButtonNamed("ImproveBtn"));
    RunSeconds(0.5);
    EXPECT_EQ(tutorial->currentStep, 2);
    EXPECT_EQ(PanelText(), Localized("tuto_hab2_step2"));
    TapOk();
    EXPECT_EQ(tutorial->currentStep, 3);
    Tap(UpgradeButton(HabilityType::AIM));
    RunSeconds(0.2);
    EXPECT_EQ(aim->GetLevel(), 1);
    // Back to the starting balance: the gift and the price cancel out.
    EXPECT_EQ(Balance(price.currency), before);
    EXPECT_EQ(tutorial->currentStep, 4);
    Tap(ButtonNamed("ImprovementsCloseButton"));
    RunSeconds(0.6);
    EXPECT_EQ(tutorial->currentStep, 5);
    Tap(ButtonNamed("StoryButton"));
    RunSeconds(0.1);
    EXPECT_EQ(tutorial->currentStep, 6);
    EXPECT_FALSE(TutorialController::AnyRunning(scene()));

    // Once level 7 is done it is not offered again, even without the upgrade.
    aim->level = 0;
    LevelModel::MakeComplete(level);
    EXPECT_FALSE(Tutoria2_HabilitiesController::ShouldRun());
}

}  // namespace
}  // namespace morvessa
