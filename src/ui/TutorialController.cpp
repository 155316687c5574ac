/*
 * Guides the player through the main screen's first upgrades and first roulette spin, and supplies
 * the veil and pointer the aids draw on the canvas. AddMainScreenTutorials creates at most one
 * tutorial per call, chosen by the ShouldRun tests. FirstFrame sets up the opening stage, and the
 * callbacks given to PointButton lead to NextStep, where a switch on currentStep prepares the
 * following stage. The default case hides the pointer and disables the component. Stages depend on
 * their order, because locks, veil and dialog set by one are undone by a later one.
 */
#include "ui/TutorialController.h"

#include <algorithm>
#include <cmath>

#include "core/LogUtil.h"
#include "core/MyTags.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/TalvenHability.h"
#include "core/GlobalState.h"
#include "play/balls/BallBaseController.h"
#include "play/balls/ColoredBallController.h"
#include "play/horns/ClickDetectorController.h"
#include "play/horns/HornSettings.h"
#include "play/horns/HornSpawnerController.h"
#include "play/level/GameController.h"
#include "ui/HelpPanel.h"
#include "ui/MaskedArea.h"
#include "ui/TutorialHand.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

using engine::Vec2;

namespace {

engine::GameObject* SceneCanvas(engine::Scene& scene) { return scene.FindWithTag("Canvas"); }

}  // namespace

// ---- the screens' parts of the aids -------------------------------------------------

IAidVeil* CreateAidVeil(AidController& aid, bool isUI) {
    engine::GameObject* canvas = SceneCanvas(aid.gameObject()->scene());
    // Without an object tagged "Canvas" there is no veil, and null is returned; this is why the
    // steps below test mask before using it.
    return canvas ? MaskedArea::Create(*canvas, isUI) : nullptr;
}

IAidPointer* CreateAidPointer(AidController& aid, bool isUI) {
    engine::GameObject* canvas = SceneCanvas(aid.gameObject()->scene());
    // Null without a canvas, as for the veil, so the steps test pointer as well.
    return canvas ? TutorialHand::Create(*canvas, isUI) : nullptr;
}

// ---- main screen ----------------------------------------------------------------------

namespace {

constexpr const char* kHabilitiesButton = "ImproveBtn";
constexpr const char* kHabilitiesClose = "ImprovementsCloseButton";
constexpr const char* kPlayButton = "StoryButton";
constexpr const char* kRouletteButton = "RouletteBtn";
constexpr const char* kSpinButton = "SpinButton";
constexpr float kPointPlayDelay = 0.4f;
constexpr float kStartDelay = 0.3f;
constexpr float kSpinPointDelay = 0.5f;

// The buy button on the hability's row of the list.
std::string UpgradeButton(HabilityType type) {
    TalvenHability* hability = InventoryModel::GetHability(type);
    // Builds the path of the row's price panel: id "x" gives "hability_x/PanelPrice". An unknown
    // hability gives "hability_/PanelPrice", without an id.
    return (hability ? "hability_" + hability->GetId() : std::string("hability_")) + "/PanelPrice";
}

bool AtLevelZero(HabilityType type) {
    const TalvenHability* hability = InventoryModel::GetHability(type);
    // A hability missing from the inventory counts as not at level zero, so its tutorial does not
    // start.
    return hability && hability->level == 0;
}

// The player is given what the first level of the hability costs.
void TopUpFor(HabilityType type) {
    // Runs after ShouldRun found the hability at level zero, so the purchase the steps ask for can
    // be paid. The amount is added to what the player already has.
    if (const TalvenHability* hability = InventoryModel::GetHability(type)) InventoryModel::Add(hability->GetPrice());
}

}  // namespace

// A hole of the UI veil over a button, the button's own size.
static void HoleOver(TutorialController& tutorial, engine::UIButton* button) {
    // The result of PointButton is passed straight in, so a null button is accepted and leaves the
    // veil as it was.
    if (!button || !tutorial.mask) return;
    // First: finding the focus point lays the canvas out, so the size below is current.
    const Vec2 center = tutorial.FocusPointOf(*button->gameObject());
    auto* rect = button->gameObject()->GetComponent<engine::RectTransform>();
    auto* canvas = button->gameObject()->GetComponentInParent<engine::Canvas>();
    // screenRect is in screen pixels while the mask takes canvas units, hence the division. A 300
    // x 120 button at scale 1.5 measures 200 x 80, and the margin makes the hole 220 x 100. A
    // missing canvas or a scale of zero counts as 1, which also avoids dividing by zero.
    const float scale = canvas && canvas->scaleFactor() > 0.f ? canvas->scaleFactor() : 1.f;
    const Vec2 size = rect ? Vec2{rect->screenRect().w / scale, rect->screenRect().h / scale} : Vec2{100.f, 100.f};
    tutorial.mask->Mask(center, size + Vec2{20.f, 20.f}, 0.f);
    tutorial.mask->Show(true);
}

bool Tutorial_HabilitiesController::ShouldRun() { return AtLevelZero(HabilityType::BOUNCE); }

void Tutorial_HabilitiesController::FirstFrame() {
    // Set before the base FirstFrame so that the base class already finds it true while it runs;
    // the other two tutorials keep the same order.
    isUI = true;
    TutorialController::FirstFrame();
    TopUpFor(HabilityType::BOUNCE);
    ReportStart(kTutorialID);
    BehaviourExtensions::DelayRealtime(*this, kStartDelay, [this] {
        ShowDialog("tuto_hab1_step1", false, false, HelpAlign::TOP_HALF);
        HoleOver(*this, PointButton(kHabilitiesButton, true, true, [this] {
            // The zero delay moves NextStep out of the button's callback, so the stage that
            // replaces this button's setup does not run in the middle of it.
            BehaviourExtensions::DelayRealtime(*this, 0.f, [this] { NextStep(); });
        }));
    });
}

void Tutorial_HabilitiesController::NextStep() {
    // The base call has to come first: the report and the switch read currentStep after it. The
    // first call is expected to land in case 1, as FirstFrame has already set up the opening
    // stage.
    TutorialController::NextStep();
    auto next = [this] { BehaviourExtensions::DelayRealtime(*this, 0.f, [this] { NextStep(); }); };
    Report(kTutorialID, currentStep);
    switch (currentStep) {
        case 1:
            // The press on the upgrades button leads here. Veil and pointer go away because this
            // stage is only text to read, and no button is given `next`.
            if (mask) mask->Hide(true);
            if (pointer) pointer->Hide();
            ShowDialog("tuto_hab1_step2", true, true, HelpAlign::MIDDLE);
            break;
        case 2:
            // The list builds its rows when it first opens, after the first
            // step locked the screen: lock them too, then free the one.
            DisableButtons();
            // PointButton returns the button it found, and HoleOver opens the veil over it again
            // after the previous stage hid it. Pressing it runs `next`, which leads to case 3.
            HoleOver(*this, PointButton(UpgradeButton(HabilityType::BOUNCE), false, true, next));
            // At the top, over the list's title: lower, it would cover the
            // first rows, the one to press among them.
            ShowDialog("tuto_hab1_step3", false, false, HelpAlign::TOP);
            break;
        case 3:
            // The upgrade button has been pressed, so its veil and text are removed before the
            // pointer moves to the list's close button.
            if (mask) mask->Hide(false);
            CloseDialog(false);
            PointButton(kHabilitiesClose, false, true, next);
            break;
        case 4:
            EnableButtons();
            // `next` is captured by copy, since the local variable is gone by the time the delay
            // ends. The buttons are unlocked before the delay, so the player is not held up while
            // the pointer is on its way.
            BehaviourExtensions::DelayRealtime(*this, kPointPlayDelay, [this, next] { PointButton(kPlayButton, false, true, next); });
            break;
        default:
            LogUtil::Log("End tutorial1 ");
            if (pointer) pointer->Hide();
            SetEnabled(false);
            break;
    }
}

bool Tutoria2_HabilitiesController::ShouldRun() {
    // Runs only while the level is open but not yet completed: before that it is too early, and a
    // player who has finished the level is not stopped for it.
    return AtLevelZero(HabilityType::AIM) && LevelModel::IsAvailable(GlobalState::levelToFireHabilityTutorial) &&
           !LevelModel::IsComplete(GlobalState::levelToFireHabilityTutorial);
}

void Tutoria2_HabilitiesController::FirstFrame() {
    isUI = true;
    TutorialController::FirstFrame();
    TopUpFor(HabilityType::AIM);
    // Locks the screen before the text appears; the buttons stay locked, apart from the ones
    // pointed at, until case 5 calls EnableButtons.
    DisableButtons();
    ShowDialog("tuto_hab1_step1", true, true, HelpAlign::MIDDLE);
}

void Tutoria2_HabilitiesController::NextStep() {
    TutorialController::NextStep();
    auto next = [this] { BehaviourExtensions::DelayRealtime(*this, 0.f, [this] { NextStep(); }); };
    switch (currentStep) {
        // This tutorial moves the pointer without a veil, so no stage calls HoleOver.
        case 1: PointButton(kHabilitiesButton, false, true, next); break;
        case 2:
            if (pointer) pointer->Hide();
            ShowDialog("tuto_hab2_step2", true, true, HelpAlign::MIDDLE);
            break;
        case 3:
            DisableButtons();  // the list's rows, built since the first step
            PointButton(UpgradeButton(HabilityType::AIM), false, true, next);
            break;
        case 4:
            // Reached by pressing the price button. The text has done its work, and the list's
            // close button is the next one to press.
            CloseDialog(false);
            PointButton(kHabilitiesClose, false, true, next);
            break;
        case 5:
            // The list is closed by now, so the screen is unlocked and the pointer then suggests
            // the play button. Pressing it leads to the default case, which ends the tutorial.
            EnableButtons();
            BehaviourExtensions::DelayRealtime(*this, kPointPlayDelay, [this, next] { PointButton(kPlayButton, false, true, next); });
            break;
        default:
            if (pointer) pointer->Hide();
            SetEnabled(false);
            break;
    }
}

bool Tutorial_Roulette::ShouldRun() {
    // All three must hold: no spin recorded yet, the level open and the level not completed. One
    // recorded spin is enough to keep this tutorial from being created again.
    return InventoryModel::GetLastRouletteSpin().IsUnset() && LevelModel::IsAvailable(GlobalState::levelToShowRoulette) &&
           !LevelModel::IsComplete(GlobalState::levelToShowRoulette);
}

void Tutorial_Roulette::FirstFrame() {
    isUI = true;
    TutorialController::FirstFrame();
    HoleOver(*this, PointButton(kRouletteButton, true, true, [this] {
        BehaviourExtensions::DelayRealtime(*this, 0.f, [this] { NextStep(); });
    }));
    // At the top: anywhere lower it would cover the roulette's button.
    ShowDialog("tuto_roulette1", false, false, HelpAlign::TOP);
}

void Tutorial_Roulette::NextStep() {
    TutorialController::NextStep();
    switch (currentStep) {
        case 1:
            if (pointer) pointer->Hide();
            // The hole sits over the roulette's button, which has just been pressed, so it is
            // removed before the spin button gets its own.
            if (mask) mask->Hide(false);
            ShowDialog("tuto_roulette2", false, false, HelpAlign::TOP);
            // The pointer and the new hole come after a pause, so the spin button is looked up
            // when the pause ends and not at the moment of the press.
            BehaviourExtensions::DelayRealtime(*this, kSpinPointDelay, [this] {
                HoleOver(*this, PointButton(kSpinButton, false, true, [this] { NextStep(); }));
            });
            break;
        default:
            // The spin button was pressed: text, veil and pointer are all cleared before the
            // component disables itself, as no later stage would remove them.
            CloseDialog(false);
            if (mask) mask->Hide(true);
            if (pointer) pointer->Hide();
            EnableButtons(kSpinButton);
            SetEnabled(false);
            break;
    }
}

void AddMainScreenTutorials(engine::Scene& scene) {
    // One at a time: the first whose condition holds.
    engine::GameObject* object = nullptr;
    // The order is the priority. If BOUNCE is still at level zero and the roulette is due as well,
    // only the first tutorial is created, and the roulette has to wait for a later call. When no
    // condition holds, the scene gets no object.
    if (Tutorial_HabilitiesController::ShouldRun()) {
        object = scene.CreateObject("Tutorial_Habilities");
        object->AddComponent<Tutorial_HabilitiesController>();
    } else if (Tutoria2_HabilitiesController::ShouldRun()) {
        object = scene.CreateObject("Tutorial_Habilities2");
        object->AddComponent<Tutoria2_HabilitiesController>();
    } else if (Tutorial_Roulette::ShouldRun()) {
        object = scene.CreateObject("Tutorial_Roulette");
        // It waits for the roulette's button, which shows only once the
        // server's date says a spin is due (and may never show).
        object->AddComponent<Tutorial_Roulette>()->SetEnabled(false);
    }
}

}  // namespace morvessa
