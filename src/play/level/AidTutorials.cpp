/*
 * Runs scripted tutorials on top of the aid base: TutorialController holds the step counter and
 * helpers for buttons, colors and delayed dialogs, and Tutorial_1ControllerB is the script for the
 * first level. FirstFrame collects the scene's parts, blocks shots and announces the opening step.
 * From there a script advances through NextStep, reached by hitting the wanted ball, by the
 * dialog's button, or at once when a ball is already gone. Each override calls the base NextStep
 * first and then sets up the step that currentStep names.
 */
#include "play/level/AidTutorials.h"

#include <algorithm>
#include <cmath>

#include "core/LogUtil.h"
#include "core/MyTags.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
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
#include "util/BehaviourExtensions.h"

namespace morvessa {

using engine::Vec2;

namespace {

bool HasAncestorNamed(const engine::GameObject& object, const std::string& name) {
    // Starts at the parent, so the object's own name does not count.
    for (const engine::Transform* t = object.transform().parent(); t; t = t->parent())
        if (t->gameObject().name == name) return true;
    return false;
}

// A plain name must match exactly. "Shop/Buy" matches a button "Buy" with "Shop" anywhere above
// it, not only as its direct parent. Only the first slash splits, so "A/B/C" looks for a button
// named "B/C" under "A".
bool NameMatches(const engine::UIButton& button, const std::string& path) {
    const auto slash = path.find('/');
    if (slash == std::string::npos) return button.gameObject()->name == path;
    return button.gameObject()->name == path.substr(slash + 1) &&
           HasAncestorNamed(*button.gameObject(), path.substr(0, slash));
}

}  // namespace

// ---- framework ------------------------------------------------------------------------

void TutorialController::FirstFrame() {
    // Comes first because it creates the mask and finds the click controller that are used below.
    AidController::FirstFrame();
    engine::Scene& scene = gameObject()->scene();
    hornSpawner = scene.FindObjectOfType<HornSpawnerController>();
    gameController = scene.FindObjectOfType<GameController>();
    ballSpawner = gameController ? gameController->ballSpawner : nullptr;
    buttonList = scene.FindObjectsOfType<engine::UIButton>(true);
    if (mask) mask->Hide(false);
    // No shot is let through until a step opens a spot with its own Mask call.
    if (clickController) clickController->MaskAll();
    ForgetDisabledButtons();
    // Last, so that listeners to the opening step find the scene's parts already collected.
    Broadcast();
}

void TutorialController::NextStep() {
    ++stepCount;
    Broadcast();
}

void TutorialController::Broadcast() {
    // Updated before the event is raised, so a listener that reads currentStep sees the step being
    // announced.
    currentStep = stepCount;
    OnTutorialNextStep.Raise(static_cast<TutorialStep>(currentStep));
}

void TutorialController::CloseDialogAction() {
    AidController::CloseDialogAction();
    // A virtual call: the dialog's button runs the script's own NextStep, with its setup for the
    // new step.
    NextStep();
}

engine::UIButton* TutorialController::PointButton(const std::string& whichName, bool mandatory, bool showPointer,
                                                  std::function<void()> delayedAction) {
    if (mandatory) DisableButtons();
    // Only buttons that DisableButtons has taken are searched. With mandatory false, a button that
    // no earlier call locked is therefore not found, and the result is null.
    auto found = std::find_if(disabledButtons.begin(), disabledButtons.end(),
                              [&](engine::UIButton* b) { return NameMatches(*b, whichName); });
    if (found == disabledButtons.end()) return nullptr;
    engine::UIButton* button = *found;
    // Comes after the general lock, which would otherwise switch the chosen button off again.
    UnlockButton(*button, std::move(delayedAction));
    if (showPointer && pointer) pointer->ShowAt(FocusPointOf(*button->gameObject()));
    return button;
}

void TutorialController::UnlockButton(engine::UIButton& button, std::function<void()> action) {
    button.interactable = true;
    engine::UIButton* target = &button;
    // The event's own address serves as the key, not this script, so the listener can be replaced
    // without touching listeners other owners have on the button. Unlocking a button twice leaves
    // only the later action.
    const void* owner = &button.onClick;  // one listener of this script per button
    button.onClick.RemoveAll(owner);
    button.onClick.Add(
        [target, owner, action = std::move(action)] {
            target->onClick.RemoveAll(owner);
            if (action) action();
        },
        owner);
}

void TutorialController::ForceColors(const BallColorSet& colors) {
    if (hornSpawner) hornSpawner->SetForcedColors(colors);
}

void TutorialController::ForceColor(BallColor color) { ForceColors(BallColorSet{color}); }

void TutorialController::DelayedDialog(const std::string& str, bool showVeil, bool showButton, HelpAlign align,
                                       const std::string& clip, const std::string& animationObject,
                                       const std::string& strArg, float okDelay) {
    // Everything is captured by value because the caller's strings may be gone by the time the
    // dialog opens.
    BehaviourExtensions::DelayRealtime(*this, kDelayedDialogSeconds, [=, this] {
        ShowDialog(str, showVeil, showButton, align, clip, animationObject, strArg, okDelay);
    });
}

engine::GameObject* TutorialController::LevelObject(const std::string& path) const {
    // An empty path means that no object is wanted and stays silent; a path that is not found is
    // logged. Callers have to accept null from both.
    if (path.empty()) return nullptr;
    engine::GameObject* level = gameController ? gameController->levelObject : nullptr;
    engine::Transform* found = level ? level->transform().Find(path) : nullptr;
    if (!found) LogUtil::Error("tutorial: the level has no object " + path);
    return found ? &found->gameObject() : nullptr;
}

bool TutorialController::AnyRunning(const engine::Scene& scene) {
    for (TutorialController* tutorial : scene.FindObjectsOfType<TutorialController>())
        if (tutorial->isActiveAndEnabled()) return true;
    return false;
}

void TutorialController::ReportStart(std::int32_t tutorialID) const {
    if (hooks().tutorialStart) hooks().tutorialStart(tutorialID);
}

void TutorialController::Report(std::int32_t tutorialID, std::int32_t step) const {
    if (hooks().tutorialStep) hooks().tutorialStep(tutorialID, step);
}

// ---- level 1: press, drag, release ---------------------------------------------------

namespace {
// The lane runs a little past the ball so the hand's spot sits inside it.
constexpr float kLaneWidth = 1.f;
constexpr float kLaneOverrun = 0.6f;
constexpr Vec2 kShotSpot{1.f, 1.f};
constexpr Vec2 kScorePanelFocus{2.6f, 1.3f};
constexpr float kHornPause = 0.5f;  // game seconds after each tutorial shot

// The color of a target ball, as it was when the script looked it up.
BallColor ColorOf(const engine::GameObject* ball) {
    // A missing ball, or one without a color component, falls back to YELLOW, so the script still
    // has a color to force.
    const auto* colored = ball ? ball->GetComponent<ColoredBallController>() : nullptr;
    return colored ? colored->color : BallColor::YELLOW;
}
}  // namespace

// Gives the clear strip from launcher to ball as centre, size and angle in degrees. From (0, -5.2)
// to (3, -1.2) the distance is 5, so the length is 5.6 and the angle about 53.1; the centre lies
// 2.8 along the direction (0.6, 0.8), at (1.68, -2.96).
Tutorial_1ControllerB::Lane Tutorial_1ControllerB::LaneTo(Vec2 target) const {
    const Vec2 from = hornSpawner ? hornSpawner->LauncherPosition() : Vec2{0.f, -5.2f};
    const Vec2 d = target - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y) + kLaneOverrun;
    const float angle = std::atan2(d.y, d.x) / engine::kDegToRad;
    // The overrun is taken off again here, since d has to be divided by the plain distance to
    // become a unit vector.
    const Vec2 dir = length > 0.f ? d * (1.f / (length - kLaneOverrun)) : Vec2{0.f, 1.f};
    return {from + dir * (length * 0.5f), {length, kLaneWidth}, angle};
}

void Tutorial_1ControllerB::FirstFrame() {
    TutorialController::FirstFrame();
    ball1_ = LevelObject(ball1);
    ball2_ = LevelObject(ball2);
    // Both colors are kept from the start because STEP_3 still needs them, when the balls may long
    // be gone.
    color1_ = ColorOf(ball1_);
    color2_ = ColorOf(ball2_);
    if (hornSpawner) hornSpawner->SetPaused(true);
    scorePanel_ = gameObject()->scene().FindWithTag(MyTags::SCORE_PANEL);
    DisableButtons();
    ForceColor(color1_);
    ReportStart(kTutorialID);
    BehaviourExtensions::DelayRealtime(*this, kFirstDialogDelay, [this] {
        FocusBall(ball1_);
        ShowDialog("tuto1_step1B", false, false, HelpAlign::TOP);
    });
}

void Tutorial_1ControllerB::FocusBall(engine::GameObject* ball) {
    // Callers must expect the step to change inside this call, as NextStep runs its whole setup
    // before returning.
    if (!ball || ball->IsDestroyed()) {
        // The ball went before its turn: nothing to aim at, the step moves on.
        NextStep();
        return;
    }
    const Vec2 target = ball->transform().position();
    const Lane lane = LaneTo(target);
    if (mask) {
        mask->Mask(lane.center, lane.size, lane.angle);
        mask->Show(true);
    }
    // The veil clears the whole lane, but the shot input gets only a 1 by 1 spot around the ball.
    if (clickController) clickController->Mask(target, kShotSpot, true);
    if (pointer) pointer->ShowAt(target);
}

void Tutorial_1ControllerB::OnEnable() {
    ColoredBallController::OnBallHit.Add([this](ColoredBallController* ball) { BallHit(ball); }, this);
    GameController::OnGameComplete.Add([] { LogUtil::Log("Tutorial Complete"); }, this);
    // A ball that dies is forgotten before its object is freed.
    BallBaseController::OnBallDied.Add(
        [this](BallBaseController* ball) {
            if (!ball) return;
            // A null pointer is what FocusBall later takes as a ball that is gone; the address of
            // a freed object would pass its first test.
            if (ball->gameObject() == ball1_) ball1_ = nullptr;
            if (ball->gameObject() == ball2_) ball2_ = nullptr;
        },
        this);
    HornSpawnerController::OnSpawnedHorn.Add(
        [this](const HornSpawnerController::HornPtr&) {
            // From STEP_4 on horns follow each other without the tutorial's pause. The test for a
            // spawner here also covers the delayed call below.
            if (currentStep == static_cast<std::int32_t>(TutorialStep::STEP_4) || !hornSpawner) return;
            hornSpawner->SetPaused(true);
            Delay(kHornPause, [this] { hornSpawner->SetPaused(false); });
        },
        this);
}

void Tutorial_1ControllerB::OnDisable() {
    ColoredBallController::OnBallHit.RemoveAll(this);
    GameController::OnGameComplete.RemoveAll(this);
    BallBaseController::OnBallDied.RemoveAll(this);
    HornSpawnerController::OnSpawnedHorn.RemoveAll(this);
}

void Tutorial_1ControllerB::BallHit(ColoredBallController* ball) {
    // Once STEP_2 is past, hits no longer move the script; the dialog's button does.
    if (!ball || currentStep > static_cast<std::int32_t>(TutorialStep::STEP_2)) return;
    engine::GameObject* wanted = currentStep == 0 ? ball1_ : ball2_;
    // Hits on other balls are ignored, so step 0 waits for ball1_ and the next for ball2_.
    if (ball->gameObject() != wanted) return;
    LogUtil::Log("Ball HIt");
    NextStep();
}

void Tutorial_1ControllerB::NextStep() {
    TutorialController::NextStep();
    switch (static_cast<TutorialStep>(currentStep)) {
        case TutorialStep::STEP_2:
            // The number reported is that of the step just finished, one behind the step now being
            // set up.
            Report(kTutorialID, 1);
            DelayedDialog("tuto1_step2", false, false, HelpAlign::TOP);
            ForceColor(color2_);
            // Last in this case because it may call NextStep itself when ball2_ is gone. STEP_3
            // then runs inside this call, and a ForceColor after it would undo the empty color set
            // made there.
            FocusBall(ball2_);
            break;
        case TutorialStep::STEP_3: {
            Report(kTutorialID, 2);
            // Needed even though a new focus follows: ShowFocus without the pointer would leave
            // the hand on the ball, and without a score panel the lane would stay.
            HideFocus(false);
            if (scorePanel_) ShowFocus(FocusPointOf(*scorePanel_), kScorePanelFocus, 0.f, false, false);
            ForceColors({});
            // The next three horns in the two balls' colors, the level's own.
            if (hornSpawner) {
                const BallColor first = color1_;
                const BallColor second = color2_;
                hornSpawner->ReplaceHorns({std::make_shared<HornSettings>(HornType::NORMAL, first),
                                           std::make_shared<HornSettings>(HornType::NORMAL, second),
                                           std::make_shared<HornSettings>(HornType::NORMAL, first)});
            }
            // This dialog has a button, and pressing it leads through CloseDialogAction to STEP_4.
            DelayedDialog("tuto1_step3", false, true, HelpAlign::MIDDLE);
            break;
        }
        case TutorialStep::STEP_4:
            Report(kTutorialID, 3);
            HideFocus(true);
            break;
        default: break;
    }
}

}  // namespace morvessa
