/*
 * Runs the in-level lessons as small step machines. FirstFrame prepares the level and schedules
 * the opening dialog; each NextStep override first calls the base, which moves currentStep on, and
 * then sets up the step it has landed in. Game events reach the lessons through the subscriptions
 * of LevelTutorialController, whose hooks move on only in a step that waits for that event. The
 * shared helpers cut holes in the mask, point at buttons and control shots, and they tolerate
 * objects that a level does not have. The templates at the end expose to each lesson the settings
 * it uses.
 */
#include "play/level/LevelTutorials.h"

#include <memory>

#include "core/LogUtil.h"
#include "core/MyTags.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/UIButton.h"
#include "play/balls/BallBaseController.h"
#include "play/balls/BallSpawnerManager.h"
#include "play/balls/ColoredBallController.h"
#include "play/horns/ClickDetectorController.h"
#include "play/horns/HornController.h"
#include "play/horns/HornSettings.h"
#include "play/horns/HornSpawnerController.h"
#include "play/horns/HornSwitcherController.h"
#include "play/horns/NumHornsController.h"
#include "play/level/GameController.h"
#include "play/powers/ConsumablePanelController.h"
#include "play/powers/TurboController.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

using engine::Vec2;
using S = TutorialStep;

namespace {

constexpr Vec2 kScorePanelFocus{2.6f, 1.3f};
constexpr Vec2 kHornQueueFocus{1.2f, 1.2f};
constexpr Vec2 kConsumableFocus{1.3f, 1.3f};
// kTurboFocus frames a turbo button while it is introduced; kTurboPress is the tighter frame
// Tutorial_4Controller uses when it waits for the press.
constexpr Vec2 kTurboFocus{1.4f, 1.4f};
constexpr Vec2 kTurboPress{1.f, 1.f};
constexpr Vec2 kBallFocus{1.f, 1.f};

void LogComplete() { LogUtil::Log("Tutorial Complete"); }

// Makes a new settings object on each call, so the horns in one ReplaceHorns list do not share
// state.
HornSpawnerController::HornPtr Normal(BallColor color) {
    return std::make_shared<HornSettings>(HornType::NORMAL, color);
}

}  // namespace

// ---- shared --------------------------------------------------------------------

void LevelTutorialController::FirstFrame() {
    // The base runs first, then the template's paths are turned into object pointers once.
    // Overrides must call this before they use ball1Object() and its siblings, and must still test
    // the result, because the OnBallDied handler clears a pointer when its ball dies.
    TutorialController::FirstFrame();
    ball1_ = LevelObject(ball1);
    ball2_ = LevelObject(ball2);
    barrier_ = LevelObject(barrier);
    bomb1_ = LevelObject(bomb1);
    bomb2_ = LevelObject(bomb2);
}

std::vector<std::string> LevelTutorialController::NamedPaths() const {
    std::vector<std::string> paths;
    // Iterates over pointers because an initializer list of strings would copy all five. Unset
    // paths are skipped: with just ball1 and barrier filled in, the result holds two entries, in
    // that order.
    for (const std::string* path : {&ball1, &ball2, &barrier, &bomb1, &bomb2})
        if (!path->empty()) paths.push_back(*path);
    return paths;
}

void LevelTutorialController::OnEnable() {
    // These events are static and can outlive this component, while the handlers capture `this`.
    // Each one is therefore added with `this` as its owner, and OnDisable must remove it by the
    // same key. A subscription added here needs its counterpart there, or the event would call
    // into a dead lesson.
    ColoredBallController::OnBallHit.Add([this](ColoredBallController* ball) { if (ball) BallHit(*ball); }, this);
    ColoredBallController::OnBallBroken.Add([this](ColoredBallController* ball) { if (ball) BallBroken(*ball); },
                                            this);
    // A ball that dies is forgotten before its object is freed.
    BallBaseController::OnBallDied.Add(
        [this](BallBaseController* ball) {
            if (!ball) return;
            // There is no early exit after a match, so an object named by two settings is cleared
            // from both.
            for (engine::GameObject** named : {&ball1_, &ball2_, &bomb1_, &bomb2_})
                if (*named == ball->gameObject()) *named = nullptr;
        },
        this);
    HornSpawnerController::OnSpawnedHorn.Add([this](const HornSpawnerController::HornPtr&) { HornSpawned(); }, this);
    GenericHornController::OnHornDestroyed.Add([this](GenericHornController*) { HornDestroyed(); }, this);
    TurboController::OnTurboFilled.Add([this] { TurboFilled(); }, this);
    TurboController::OnTurboSelected.Add([this] { TurboSelected(); }, this);
    HornSwitcherController::OnHornSwitchClick.Add([this] { HornSwitched(); }, this);
    GameController::OnGameComplete.Add([this] { GameCompleted(); }, this);
}

void LevelTutorialController::OnDisable() {
    // Mirrors OnEnable event by event. Enabling again after this subscribes each handler once, not
    // twice.
    ColoredBallController::OnBallHit.RemoveAll(this);
    ColoredBallController::OnBallBroken.RemoveAll(this);
    BallBaseController::OnBallDied.RemoveAll(this);
    HornSpawnerController::OnSpawnedHorn.RemoveAll(this);
    GenericHornController::OnHornDestroyed.RemoveAll(this);
    TurboController::OnTurboFilled.RemoveAll(this);
    TurboController::OnTurboSelected.RemoveAll(this);
    HornSwitcherController::OnHornSwitchClick.RemoveAll(this);
    GameController::OnGameComplete.RemoveAll(this);
}

void LevelTutorialController::ShowFocus(Vec2 center, Vec2 size, float angle, bool showPointer, bool fakeClick) {
    // An aim begun under the old spot would end outside the new one and leave
    // the shot input waiting for a release that no longer counts.
    if (clickController) clickController->CancelAim();
    TutorialController::ShowFocus(center, size, angle, showPointer, fakeClick);
}

Vec2 LevelTutorialController::HornQueuePosition() const {
    // Without a spawner the fixed spot still gives the highlights somewhere to point.
    return hornSpawner ? hornSpawner->gameObject()->transform().position() : Vec2{0.f, -5.2f};
}

engine::UIButton* LevelTutorialController::TurboButton(std::int32_t index) const {
    auto* turbo = gameObject()->scene().FindObjectOfType<TurboController>(true);
    // The sign is tested before the cast below, which would turn -1 into a huge index. The
    // returned entry can itself be null, so callers check it.
    if (!turbo || index < 0 || index >= TurboController::kButtons) return nullptr;
    return turbo->turboButtons[static_cast<std::size_t>(index)];
}

engine::UIButton* LevelTutorialController::ConsumableButton(ConsumableType consumable) const {
    auto* panel = gameObject()->scene().FindObjectOfType<ConsumablePanelController>(true);
    // Null means no panel, no button for this consumable, or a button object without a UIButton.
    // PointAt accepts that null and handles it.
    ConsumableButtonController* button = panel ? panel->GetButton(consumable) : nullptr;
    return button ? button->gameObject()->GetComponent<engine::UIButton>() : nullptr;
}

void LevelTutorialController::AdvanceFrom(TutorialStep step) {
    // The guard makes late or repeated callbacks harmless. A click handler made for STEP_3 that
    // fires again in STEP_4 does nothing, so one event cannot skip a step.
    if (At(step)) NextStep();
}

void LevelTutorialController::AfterFirstDelay(std::function<void()> action) {
    // The action runs later, when a ball may already be gone. Read ball1Object() and the like
    // inside the action instead of capturing their value beforehand.
    BehaviourExtensions::DelayRealtime(*this, kFirstDialogDelay, std::move(action));
}

void LevelTutorialController::Hole(Vec2 center, Vec2 size, float angle) {
    if (!mask) return;
    // Drops the second hole of an earlier step, which would otherwise stay open. For that reason
    // SecondHole has to be called after Hole, never before it. Unlike ShowFocus, this touches just
    // the mask and does not cancel an aim in progress.
    mask->HideSecondary();
    mask->Mask(center, size, angle);
    mask->Show(true);
}

void LevelTutorialController::SecondHole(Vec2 center, Vec2 size, float angle) {
    // Does not show the mask itself; it relies on a preceding Hole or focus to have done so.
    if (mask) mask->SecondaryMask(center, size, angle);
}

void LevelTutorialController::Holes(Vec2 center, Vec2 size, float angle, Vec2 secondCenter, Vec2 secondSize,
                                    float secondAngle) {
    // The order is fixed, since Hole hides the secondary hole.
    Hole(center, size, angle);
    SecondHole(secondCenter, secondSize, secondAngle);
}

void LevelTutorialController::FocusOn(const engine::GameObject* object, Vec2 size, bool showPointer, bool fakeClick) {
    // A null object leaves the present focus as it was. Callers that need the object to finish
    // their step must deal with its absence themselves.
    if (!object) return;
    ShowFocus(FocusPointOf(*object), size, 0.f, showPointer, fakeClick);
}

void LevelTutorialController::PointAt(engine::UIButton* button, Vec2 size, std::function<void()> action) {
    if (!button) {
        // A level without that button cannot wait for its click.
        LogUtil::Error("tutorial: the level has no button to point at");
        // The action runs at once, inside the caller's own NextStep. In Tutorial_5Controller
        // without an aim button, STEP_3 thus moves straight to STEP_4 and ends the lesson before
        // PointAt returns. Code placed after a PointAt call must allow for the step having changed
        // already.
        if (action) action();
        return;
    }
    FocusOn(button->gameObject(), size, true);
    UnlockButton(*button, std::move(action));
}

void LevelTutorialController::OpenShots() {
    // The shot input starts out closed in a lesson. A lesson that wants free shooting has to call
    // this, even one that shows no dialog.
    if (clickController) clickController->UnMask();
}

void LevelTutorialController::FocusOnSwitch() {
    engine::Transform* control =
        hornSpawner ? hornSpawner->gameObject()->transform().Find("HornQueue/HornSwitch") : nullptr;
    // When the switch control is not found, the spot is estimated from the queue. With no spawner
    // either, that is (0, -5.2) plus (0.35, 0.1), giving (0.35, -5.1).
    const Vec2 at = control ? control->position() : HornQueuePosition() + Vec2{0.35f, 0.1f};
    ShowFocus(at, {1.1f, 1.1f}, 0.f, true, false);
}

void LevelTutorialController::ForceBall1Color() {
    // The lesson's shot must be able to break the ball it points at.
    const auto* colored = ball1_ ? ball1_->GetComponent<ColoredBallController>() : nullptr;
    if (!colored) return;
    // The forced color stays in force after the shot, so the lesson has to call ForceColors({}) in
    // a later step.
    ForceColor(colored->color);
    // The horn at the launcher was drawn before: it takes the color too.
    if (hornSpawner) hornSpawner->ReplaceHorns({Normal(colored->color)});
}

void LevelTutorialController::PrepareConsumable(HabilityType hability) {
    // The hability is granted before the panel is refreshed, so that the refresh already finds it.
    // The buttons are held last; PointAt later unlocks the one the lesson asks for.
    GiveHability(hability);
    RefreshConsumablePanel();
    DisableButtons();
}

void LevelTutorialController::EndLesson() {
    // Common ending for lessons that held the buttons. Forced colors are not reset here: a lesson
    // that set them clears them itself, as Tutorial_5Controller does one step earlier.
    HideFocus(true);
    CloseDialog(false);
    EnableButtons();
    LogComplete();
}

bool LevelTutorialController::IsMine(const ColoredBallController& ball, const engine::GameObject* named) const {
    // Compares object identity, not color. Once the named ball has died its pointer is null and
    // nothing matches any more.
    return named && ball.gameObject() == named;
}

// ---- level 1 with a video, and the aim lesson ----------------------------------

void Tutorial_1Controller::FirstFrame() {
    LevelTutorialController::FirstFrame();
    // No horns should be dealt while the intro is being read. The pause is lifted in STEP_2, so
    // every way out of the intro has to pass through that step.
    if (hornSpawner) hornSpawner->SetPaused(true);
    DisableButtons();
    ReportStart(kTutorialID);
    AfterFirstDelay([this] {
        DelayedDialog("tuto1_step1-1", IntroVeil(), true, HelpAlign::MIDDLE, clip, animationObject, {}, 6.f);
    });
}

void Tutorial_1Controller::NextStep() {
    LevelTutorialController::NextStep();
    if (At(S::STEP_2)) {
        CloseDialog(false);
        if (pointer) pointer->Hide();
        OpenShots();
        // The queue waited for the lesson to be read.
        if (hornSpawner) hornSpawner->SetPaused(false);
    } else {
        // Reached from STEP_3 on, once the dialog about the score panel has been dismissed.
        HideFocus(true);
        EnableButtons();
    }
}

void Tutorial_1Controller::BallHit(ColoredBallController&) {
    // The counter grows in STEP_2 alone, because the first test short-circuits. The first hit
    // returns with 1, the second schedules the dialog, and a third makes it 3 and returns, so the
    // dialog is scheduled once.
    if (!At(S::STEP_2) || ++ballHits != 2) return;
    Delay(0.3f, [this] {
        // The dialog below is shown even if no object carries the tag; just the highlight is lost.
        if (engine::GameObject* panel = gameObject()->scene().FindWithTag(MyTags::SCORE_PANEL))
            FocusOn(panel, kScorePanelFocus, false);
        DelayedDialog("tuto1_step3", false, true, HelpAlign::MIDDLE);
    });
}

void Tutorial_1Controller::GameCompleted() { LogComplete(); }

// ---- bouncing off the right wall ----------------------------------------------

void Tutorial_2Controller::FirstFrame() {
    LevelTutorialController::FirstFrame();
    DisableButtons();
    // Granted up front, because the lesson's shot has to bounce.
    GiveHability(HabilityType::BOUNCE);
    if (hornSpawner)
        hornSpawner->ReplaceHorns({Normal(BallColor::YELLOW), Normal(BallColor::PINK), Normal(BallColor::BLUE)});
    AfterFirstDelay([this] {
        DelayedDialog("tuto_bounce_step1", true, true, HelpAlign::MIDDLE, {}, animationObject, {}, 5.f);
    });
}

void Tutorial_2Controller::NextStep() {
    LevelTutorialController::NextStep();
    if (At(S::STEP_2)) {
        OpenShots();
        DelayedDialog("tuto2_step2", false, false, HelpAlign::TOP);
        // The two holes tilt in opposite directions, -30 and 30, and together outline the way to
        // the wall and back from it.
        Holes({2.4f, -0.7f}, {0.9f, 2.4f}, -30.f, {2.35f, 0.8f}, {0.9f, 2.4f}, 30.f);
    } else if (At(S::STEP_3)) {
        CloseDialog(true);
        HideFocus(true);
        // The buttons were only held for the lesson.
        EnableButtons();
    }
}

void Tutorial_2Controller::BallHit(ColoredBallController&) {
    // Any ball counts, in either of the first two steps. From STEP_3 on the lesson is over and
    // hits are ignored.
    if (currentStep < static_cast<std::int32_t>(S::STEP_3)) NextStep();
}

void Tutorial_2Controller::HornSpawned() {
    // In the bounce step only a hit counts: the shot may still miss.
    if (!At(S::STEP_2) && currentStep < static_cast<std::int32_t>(S::STEP_3)) NextStep();
}

// ---- the horn count ------------------------------------------------------------

void Tutorial_3Controller::FirstFrame() {
    LevelTutorialController::FirstFrame();
    DisableButtons();
    // A preview set beforehand wins; the horn counter is just the fallback, and without either the
    // dialog appears with no hole.
    if (!hornPreview)
        if (auto* counter = gameObject()->scene().FindObjectOfType<NumHornsController>(true))
            hornPreview = counter->gameObject();
    AfterFirstDelay([this] { DelayedDialog("tuto3_step0", true, true, HelpAlign::MIDDLE, {}, animationObject); });
}

void Tutorial_3Controller::NextStep() {
    LevelTutorialController::NextStep();
    if (At(S::STEP_2)) {
        OpenShots();
        // The horn limit goes into the dialog as text: a limit of 20 is passed as "20", and a
        // missing spawner gives "0".
        const std::string horns = std::to_string(hornSpawner ? hornSpawner->maxHorns() : 0);
        DelayedDialog("tuto3_step1", false, true, HelpAlign::MIDDLE, {}, {}, horns);
        if (hornPreview) Hole(FocusPointOf(*hornPreview), {1.f, 1.f}, 0.f);
    } else if (At(S::STEP_3)) {
        HideFocus(true);
        EnableButtons();
    }
}

void Tutorial_3Controller::GameCompleted() {
    // These are granted when the level is completed, not when the lesson's last dialog closes.
    GiveHability(HabilityType::RAINBOW_HORN);
    GiveHability(HabilityType::LIGHTNING);
}

// ---- the turbo bar -------------------------------------------------------------

void Tutorial_4Controller::FirstFrame() {
    LevelTutorialController::FirstFrame();
    if (LocksButtons()) DisableButtons({MyTags::TURBO_BUTTON});
    if (!turboButton) turboButton = TurboButton(0);
    // Kept because NextStep asks it on each step whether the bar is full.
    turbo_ = gameObject()->scene().FindObjectOfType<TurboController>(true);
    AfterFirstDelay([this] {
        DelayedDialog(StepTexts().first, false, true, HelpAlign::MIDDLE);
        if (turboButton) FocusOn(turboButton->gameObject(), kTurboFocus, false);
    });
}

void Tutorial_4Controller::NextStep() {
    LevelTutorialController::NextStep();
    // The steps are: wait for the bar to fill (2), ask for a press (3), explain the result (4),
    // wait for a second fill (5), ask again (6) and end (7). Steps whose condition is already met,
    // or can no longer be met, call NextStep themselves, so one call can pass through several of
    // them.
    const Texts texts = StepTexts();
    // Captures locals by reference, so it may be used within this call but not stored for a
    // delayed one.
    auto pressTurbo = [&](const char* text) {
        DelayedDialog(text, false, false, HelpAlign::MIDDLE);
        if (turboButton) FocusOn(turboButton->gameObject(), kTurboPress, true);
    };
    // Read anew in each nested NextStep. If the bar is full on entering STEP_2, the nested call
    // lands in STEP_3, finds it full again and asks for the press; had it been emptied by then,
    // STEP_3 would go on to STEP_4.
    const bool full = turbo_ && turbo_->IsFull();
    switch (static_cast<S>(currentStep)) {
        case S::STEP_2:
        case S::STEP_5:
            HideFocus(false);
            // Filled while the panel was up: the next step is already due.
            if (full) NextStep();
            break;
        case S::STEP_3:
            // The bar tells it is full only after its fill animation; a turbo
            // used meanwhile has already done what this step asks.
            if (full) pressTurbo(texts.full);
            else NextStep();
            break;
        case S::STEP_4:
            HideFocus(false);
            DelayedDialog(texts.fired, false, true, HelpAlign::MIDDLE);
            // Nothing has to be pressed here, so the focus on the queue comes without a pointer,
            // and the dialog closes the step.
            ShowFocus(HornQueuePosition(), kHornQueueFocus, 0.f, false, false);
            break;
        case S::STEP_6:
            // A second press is asked for just while the level is still being played and the bar
            // is full; otherwise the lesson goes directly to its end.
            if (IsLevelPlaying() && full) pressTurbo(texts.again);
            else NextStep();
            break;
        case S::STEP_7: EndLesson(); break;
        default: break;
    }
}

void Tutorial_4Controller::TurboFilled() {
    // Fills during other steps are ignored. STEP_2 and STEP_5 check for a full bar on entry, which
    // covers a fill that came too early for this hook.
    if (At(S::STEP_2) || At(S::STEP_5)) NextStep();
}

void Tutorial_4Controller::TurboSelected() {
    // Using the turbo outside the two steps that ask for it does not move the lesson.
    if (At(S::STEP_3) || At(S::STEP_6)) NextStep();
}

// ---- a second turbo power -------------------------------------------------------

void Tutorial_Turbo2_Controller::FirstFrame() {
    LevelTutorialController::FirstFrame();
    turbo_ = gameObject()->scene().FindObjectOfType<TurboController>(true);
    // Indices start at 0, so 1 is the second button. A button that is already set is kept.
    if (!secondTurbo) secondTurbo = TurboButton(1);
    GiveHability(HabilityType::LASER);
    // Comes after the hability is granted, so the turbo controller sets itself up with the new
    // power included.
    if (turbo_) turbo_->RefreshStart();
    DisableButtons();
    AfterFirstDelay([this] {
        // Done after the delay, so it also overrides anything that made the button usable during
        // the wait.
        if (engine::UIButton* first = TurboButton(0)) first->interactable = false;
        DelayedDialog("tuto_turbo2_step1", false, true, HelpAlign::MIDDLE);
        if (secondTurbo) FocusOn(secondTurbo->gameObject(), kTurboFocus, false);
    });
}

bool Tutorial_Turbo2_Controller::SecondTurboFull() const { return turbo_ && turbo_->IsFull(1); }

void Tutorial_Turbo2_Controller::NextStep() {
    LevelTutorialController::NextStep();
    if (At(S::STEP_2)) {
        HideFocus(true);
        // A bar that is already full sends no further fill event, so the step has to move on by
        // itself.
        if (SecondTurboFull()) NextStep();
    } else if (At(S::STEP_3)) {
        DelayedDialog("tuto_turbo2_step2", false, false, HelpAlign::MIDDLE);
        // No action is passed, because the step is advanced by the TurboSelected hook. Passing one
        // as well would give the step two triggers.
        PointAt(secondTurbo, kTurboFocus, nullptr);
    } else if (At(S::STEP_4)) {
        // The other buttons were only held for the lesson.
        EndLesson();
    }
}

void Tutorial_Turbo2_Controller::BallHit(ColoredBallController& ball) {
    // A hit on the lesson's ball moves on once it filled the second turbo.
    if (At(S::STEP_2) && IsMine(ball, ball1Object()) && SecondTurboFull()) NextStep();
}

void Tutorial_Turbo2_Controller::TurboFilled() {
    // The event does not say which turbo was filled, so the second one is queried explicitly.
    if (At(S::STEP_2) && SecondTurboFull()) NextStep();
}

void Tutorial_Turbo2_Controller::TurboSelected() { AdvanceFrom(S::STEP_3); }

// ---- the extra-aim consumable ---------------------------------------------------

void Tutorial_5Controller::FirstFrame() {
    LevelTutorialController::FirstFrame();
    PrepareConsumable(HabilityType::AIM_EXTRA);
    AfterFirstDelay([this] { DelayedDialog("tuto5_step1", true, true, HelpAlign::MIDDLE); });
}

void Tutorial_5Controller::NextStep() {
    LevelTutorialController::NextStep();
    if (At(S::STEP_2)) {
        constexpr Vec2 kShot{0.8f, -1.8f};
        ShowFocus({1.5f, -1.8f}, {2.2f, 3.8f}, -55.f, true, false);
        // Has to follow ShowFocus, which was asked to show the pointer for the whole lane; this
        // moves the hand to the spot that is to be touched.
        if (pointer) pointer->ShowAt(kShot);
        if (clickController) {
            // Shooting is limited to a small area around the hand. It is set after ShowFocus
            // because that call cancels any running aim.
            clickController->Mask(kShot, {0.5f, 0.5f}, false);
            // The touch on the hand's spot sends the horn at the lesson's ball,
            // wherever the bed let it settle.
            if (ball1Object()) clickController->SetFakeClick(ball1Object()->transform().position());
        }
        ForceBall1Color();
    } else if (At(S::STEP_3)) {
        // Ends the color forced in STEP_2, so that later horns are no longer tied to the lesson's
        // ball.
        ForceColors({});
        HideFocus(false);
        DelayedDialog("tuto5_step2", false, false, HelpAlign::MIDDLE);
        PointAt(ConsumableButton(ConsumableType::AIM), kConsumableFocus, [this] { AdvanceFrom(S::STEP_3); });
    } else if (At(S::STEP_4)) {
        EndLesson();
    }
}

void Tutorial_5Controller::BallBroken(ColoredBallController& ball) {
    // Other balls may break without moving the lesson. The match needs ball1 to be still known, so
    // the break must be reported before OnBallDied clears the pointer.
    if (At(S::STEP_2) && IsMine(ball, ball1Object())) NextStep();
}

// ---- the bomb consumable --------------------------------------------------------

void Tutorial_8Controller::FirstFrame() {
    LevelTutorialController::FirstFrame();
    PrepareConsumable(HabilityType::BOMB);
    AfterFirstDelay([this] {
        DelayedDialog("tuto8_step1", false, true, HelpAlign::TOP_HALF);
        if (ball1Object()) Hole(ball1Object()->transform().position(), {3.f, 2.f}, 0.f);
    });
}

void Tutorial_8Controller::NextStep() {
    LevelTutorialController::NextStep();
    if (At(S::STEP_2)) {
        // The dialog comes first and the button is unlocked here, so the click counts from this
        // step on.
        PointAt(ConsumableButton(ConsumableType::BOMB), kConsumableFocus, [this] { AdvanceFrom(S::STEP_2); });
    } else if (At(S::STEP_3)) {
        HideFocus(false);
        ShowDialog("tuto8_step2", false, false, HelpAlign::TOP_HALF);
        // If the ball is already gone, its break can never be reported. The nested NextStep then
        // goes to STEP_4 and ends the lesson instead of waiting forever.
        if (ball1Object()) FocusOn(ball1Object(), {2.5f, 2.f}, true);
        else NextStep();  // broken before its turn
    } else if (At(S::STEP_4)) {
        EndLesson();
    }
}

void Tutorial_8Controller::BallBroken(ColoredBallController& ball) {
    // Breaking the ball before the bomb button was clicked does not count here; STEP_3 notices its
    // absence instead.
    if (At(S::STEP_3) && IsMine(ball, ball1Object())) NextStep();
}

// ---- the stop-time consumable ---------------------------------------------------

void Tutorial_9Controller::FirstFrame() {
    LevelTutorialController::FirstFrame();
    PrepareConsumable(HabilityType::STOP_TIME);
    AfterFirstDelay([this] {
        DelayedDialog("tuto9_step1", false, true, HelpAlign::MIDDLE);
        // This just shows where the button is. It is unlocked by PointAt in STEP_2, after the
        // dialog has been closed.
        if (engine::UIButton* button = ConsumableButton(ConsumableType::STOP_TIME))
            FocusOn(button->gameObject(), {1.2f, 1.2f}, true);
    });
}

void Tutorial_9Controller::NextStep() {
    LevelTutorialController::NextStep();
    if (At(S::STEP_2)) {
        PointAt(ConsumableButton(ConsumableType::STOP_TIME), kConsumableFocus, [this] { AdvanceFrom(S::STEP_2); });
    } else if (At(S::STEP_3)) {
        // The click itself completes the lesson; there is no further event to wait for.
        EndLesson();
    }
}

// ---- the next horn and a lane through the field ---------------------------------

void Tutorial_6Controller::FirstFrame() {
    LevelTutorialController::FirstFrame();
    DisableButtons();
    AfterFirstDelay([this] {
        DelayedDialog("tuto6_step1", false, true, HelpAlign::MIDDLE);
        ShowFocus(HornQueuePosition(), kHornQueueFocus, 0.f, false, false);
    });
}

void Tutorial_6Controller::NextStep() {
    LevelTutorialController::NextStep();
    if (At(S::STEP_2)) {
        DelayedDialog("tuto6_step2", false, true, HelpAlign::MIDDLE);
        // A long, narrow hole, 1.4 by 9.5 and tilted by 11, shows the lane. The focus brings no
        // pointer of its own, so the next line places the hand on the ball at its end.
        ShowFocus({-0.9f, 0.3f}, {1.4f, 9.5f}, 11.f, false, false);
        if (pointer && ball1Object()) pointer->ShowAt(ball1Object()->transform().position());
    } else if (At(S::STEP_3)) {
        // Shots open only after both dialogs were read. The horn spawned next takes the lesson to
        // STEP_4, which gives the buttons back.
        OpenShots();
    } else if (At(S::STEP_4)) {
        HideFocus(true);
        EnableButtons();
    }
}

// Horns spawned before STEP_3 are ignored, so the opening queue cannot advance the lesson.
void Tutorial_6Controller::HornSpawned() { AdvanceFrom(S::STEP_3); }

void Tutorial_6Controller::GameCompleted() { GiveHability(HabilityType::GHOST_HORN); }

// ---- a bar in the way ------------------------------------------------------------

void Tutorial_7Controller::FirstFrame() {
    LevelTutorialController::FirstFrame();
    DisableButtons();
    // The field stays as the lesson shows it until the ball behind the bar breaks.
    if (ballSpawner) ballSpawner->Pause();
    AfterFirstDelay([this] {
        DelayedDialog("tuto7_step1", false, true, HelpAlign::TOP_HALF);
        if (barrierObject()) Hole(barrierObject()->transform().position(), {3.f, 1.f}, 0.f);
    });
}

void Tutorial_7Controller::NextStep() {
    LevelTutorialController::NextStep();
    if (At(S::STEP_2)) {
        DelayedDialog("tuto7_step2", false, false, HelpAlign::TOP_HALF);
        // Without the ball, the nested call runs all of STEP_3 before control returns here.
        // ForceBall1Color below then finds no ball and returns, so the colors cleared by STEP_3
        // stay cleared.
        if (ball1Object()) FocusOn(ball1Object(), kBallFocus, true);
        else NextStep();
        ForceBall1Color();
    } else if (At(S::STEP_3)) {
        ForceColors({});
        CloseDialog(false);
        HideFocus(false);
        EnableButtons();
        // Undoes the pause from FirstFrame. Any new way to end this lesson must resume the spawner
        // too, or no more balls would arrive.
        if (ballSpawner) ballSpawner->Resume();
    }
}

void Tutorial_7Controller::BallBroken(ColoredBallController& ball) {
    if (At(S::STEP_2) && IsMine(ball, ball1Object())) NextStep();
}

// ---- bomb balls --------------------------------------------------------------------

void Tutorial_Bomb_Controller::ShowBombs() {
    DelayedDialog("tuto_bomb_step1", false, true, HelpAlign::BOTTOM_HALF);
    // The first bomb gets the focus and the second an extra hole, in that order. A bomb that has
    // already died is left out.
    FocusOn(bomb1Object(), kBallFocus, false);
    if (bomb2Object()) SecondHole(bomb2Object()->transform().position(), kBallFocus, 0.f);
}

void Tutorial_Bomb_Controller::ShowBombLane(bool lowerFirst) {
    const Vec2 lowerCenter{-1.55f, -2.f}, lowerSize{5.25f, 1.f};
    const Vec2 upperCenter{-2.5f, 0.25f}, upperSize{2.4f, 1.f};
    // Both variants show the same two arms, tilted by -50 and 50. The flag chooses which one is
    // the main hole and which the secondary.
    if (lowerFirst) Holes(lowerCenter, lowerSize, -50.f, upperCenter, upperSize, 50.f);
    else Holes(upperCenter, upperSize, 50.f, lowerCenter, lowerSize, -50.f);
}

void Tutorial_Bomb_Controller::FirstFrame() {
    LevelTutorialController::FirstFrame();
    DisableButtons();
    AfterFirstDelay([this] { ShowBombs(); });
}

void Tutorial_Bomb_Controller::NextStep() {
    LevelTutorialController::NextStep();
    if (At(S::STEP_2)) {
        CloseDialog(true);
        HideFocus(true);
        // The lane appears half a second after the bombs' dialog and focus were dismissed, which
        // keeps the two pictures apart.
        Delay(0.5f, [this] { ShowBombLane(true); });
    } else if (At(S::STEP_3)) {
        HideFocus(true);
        EnableButtons();
    }
}

// Any ball hit counts, not just a bomb, so the player cannot get stuck on the first dialog.
void Tutorial_Bomb_Controller::BallHit(ColoredBallController&) { AdvanceFrom(S::STEP_1); }

// The end of the horn's flight closes the lane view, whatever the horn hit.
void Tutorial_Bomb_Controller::HornDestroyed() { AdvanceFrom(S::STEP_2); }

// ---- bouncing, the hability granted -------------------------------------------------

void Tutorial_Bounce_Controller::FirstFrame() {
    LevelTutorialController::FirstFrame();
    // Unlike Tutorial_2Controller, this lesson leaves the buttons alone, so its last step has none
    // to enable again.
    GiveHability(HabilityType::BOUNCE);
    AfterFirstDelay([this] {
        DelayedDialog("tuto_bounce_step1", false, true, HelpAlign::MIDDLE, {}, animationObject, {}, 5.f);
    });
}

void Tutorial_Bounce_Controller::NextStep() {
    LevelTutorialController::NextStep();
    if (At(S::STEP_2)) {
        OpenShots();
        DelayedDialog("tuto_bounce_step2", false, false, HelpAlign::TOP);
        Holes({1.6f, -1.65f}, {0.9f, 6.4f}, -33.5f, {2.3f, 1.75f}, {1.4f, 3.25f}, 30.f);
    } else if (At(S::STEP_3)) {
        CloseDialog(true);
        HideFocus(true);
    }
}

void Tutorial_Bounce_Controller::HornDestroyed() {
    // A horn destroyed in STEP_1 opens STEP_2 and one destroyed in STEP_2 ends the lesson. Later
    // horns fail the test.
    if (currentStep <= static_cast<std::int32_t>(S::STEP_2)) NextStep();
}

// ---- the rainbow horn ------------------------------------------------------------------

void Tutorial_Rainbow_Controller::FirstFrame() {
    LevelTutorialController::FirstFrame();
    AfterFirstDelay([this] {
        DelayedDialog("tuto_rainbow_step1", false, true, HelpAlign::MIDDLE, {}, animationObject, {}, 4.2f);
        // The hole sits slightly above the queue's origin to frame a single horn. With the
        // fallback position its center is (0, -5).
        Hole(HornQueuePosition() + Vec2{0.f, 0.2f}, {0.45f, 0.65f}, 0.f);
    });
}

void Tutorial_Rainbow_Controller::NextStep() {
    LevelTutorialController::NextStep();
    // Just the first advance has an effect; further calls return here and leave shots and mask
    // alone.
    if (!At(S::STEP_2)) return;
    OpenShots();
    HideFocus(true);
}

// ---- the rainbow consumable -------------------------------------------------------------

void Tutorial_RainbowExtra_Controller::FirstFrame() {
    LevelTutorialController::FirstFrame();
    GiveHability(HabilityType::RAINBOW_EXTRA);
    RefreshConsumablePanel();
    // Looked up after the refresh, so the button is taken from the panel as it stands with the new
    // hability.
    if (!rainbowButton) rainbowButton = ConsumableButton(ConsumableType::RAINBOW);
    DisableButtons();
    AfterFirstDelay([this] {
        DelayedDialog("tuto_rainbowextra_step1", false, false, HelpAlign::BOTTOM_HALF);
        PointAt(rainbowButton, kConsumableFocus, [this] { AdvanceFrom(S::STEP_1); });
        // Centered 2.5 above the ball, so the hole shows the field over it and not just the ball.
        // It comes after PointAt, whose focus is the main hole.
        if (ball1Object()) SecondHole(ball1Object()->transform().position() + Vec2{0.f, 2.5f}, {6.6f, 5.6f}, 0.f);
    });
}

void Tutorial_RainbowExtra_Controller::NextStep() {
    LevelTutorialController::NextStep();
    if (At(S::STEP_2)) {
        DelayedDialog("tuto_rainbowextra_step2", false, false, HelpAlign::BOTTOM_HALF);
        if (ball1Object()) FocusOn(ball1Object(), kBallFocus, true, true);
        else OpenShots();
        SecondHole(HornQueuePosition(), {3.f, 1.3f}, 0.f);
    } else if (At(S::STEP_3) || At(S::STEP_4)) {
        // Both steps clear the screen: STEP_3 lets the player go on shooting, and STEP_4 follows
        // the click on the reminder.
        HideFocus(true);
        CloseDialog(false);
    }
    // The buttons stay held during STEP_3, until the reminder has been answered.
    if (At(S::STEP_4)) EnableButtons();
}

void Tutorial_RainbowExtra_Controller::HornSpawned() {
    if (currentStep < static_cast<std::int32_t>(S::STEP_2)) return;
    if (At(S::STEP_2)) NextStep();
    // The horn that ended STEP_2 is already counted here as the first. Testing for equality
    // schedules the reminder once, as the count moves past the limit afterwards.
    if (++hornsSpawned != kHornsBeforeReminder) return;
    Delay(0.5f, [this] {
        // The step is checked again because it may have changed during the half second.
        if (!At(S::STEP_3)) return;
        DelayedDialog("tuto_rainbowextra_step3", false, false, HelpAlign::BOTTOM_HALF);
        PointAt(rainbowButton, kConsumableFocus, [this] { AdvanceFrom(S::STEP_3); });
    });
}

// ---- switching the front horns ------------------------------------------------------------

void Tutorial_Switch_Controller::FirstFrame() {
    LevelTutorialController::FirstFrame();
    AfterFirstDelay([this] {
        DelayedDialog("tuto_switch_step1", false, false, HelpAlign::MIDDLE);
        FocusOnSwitch();
    });
}

void Tutorial_Switch_Controller::NextStep() {
    LevelTutorialController::NextStep();
    // The lesson has one task, so any advance beyond STEP_2 has nothing left to do.
    if (!At(S::STEP_2)) return;
    CloseDialog(true);
    HideFocus(true);
}

void Tutorial_Switch_Controller::HornSwitched() { AdvanceFrom(S::STEP_1); }

void Tutorial_Switch_Plus_Bomb_Controller::FirstFrame() {
    LevelTutorialController::FirstFrame();
    // Three lessons in a row, each with its own trigger: a switch ends STEP_1, a ball hit ends
    // STEP_2 and a destroyed horn ends STEP_3. The bomb part reuses ShowBombs and ShowBombLane.
    AfterFirstDelay([this] {
        DelayedDialog("tuto_switch_step1", false, false, HelpAlign::MIDDLE);
        FocusOnSwitch();
    });
}

void Tutorial_Switch_Plus_Bomb_Controller::NextStep() {
    LevelTutorialController::NextStep();
    if (At(S::STEP_2)) {
        CloseDialog(true);
        HideFocus(false);
        Delay(0.5f, [this] { ShowBombs(); });
    } else if (At(S::STEP_3)) {
        CloseDialog(true);
        HideFocus(false);
        // Here the upper arm is the main hole, the reverse of the plain bomb lesson.
        Delay(0.4f, [this] { ShowBombLane(false); });
    } else if (At(S::STEP_4)) {
        HideFocus(true);
    }
}

void Tutorial_Switch_Plus_Bomb_Controller::HornSwitched() { AdvanceFrom(S::STEP_1); }

void Tutorial_Switch_Plus_Bomb_Controller::BallHit(ColoredBallController&) { AdvanceFrom(S::STEP_2); }

// Horns destroyed during the switch or bomb dialogs are ignored; just the one shot along the lane
// closes it.
void Tutorial_Switch_Plus_Bomb_Controller::HornDestroyed() { AdvanceFrom(S::STEP_3); }

// ---- bomb horns ---------------------------------------------------------------------------

void Tutorial_BombHorn_controller::FirstFrame() {
    LevelTutorialController::FirstFrame();
    // Nothing to show: the framework's closed shot input would leave the
    // level unplayable.
    OpenShots();
}

// ---- registration ----------------------------------------------------------------------------

namespace {

// One bit per template setting, so that a lesson's set can be joined with `|`: BALL1 | BARRIER is
// 1 + 4 = 5. A new setting needs a free bit here and a matching line in Register.
enum Setting : unsigned {
    BALL1 = 1u << 0,
    BALL2 = 1u << 1,
    BARRIER = 1u << 2,
    BOMB1 = 1u << 3,
    BOMB2 = 1u << 4,
    CLIP = 1u << 5,
    ANIMATION = 1u << 6,
};

template <class T>
void Register(engine::ComponentRegistry& registry, const char* name, unsigned settings) {
    // The mask is captured by value, so the callback stays valid if the registry calls it after
    // Register has returned.
    registry.Register<T>(name, [settings](engine::FieldList<T>& f) {
        using L = LevelTutorialController;
        // The members belong to LevelTutorialController, so every T passed in must derive from it.
        // A setting whose bit is missing is not declared for that component.
        if (settings & BALL1) f.Add("ball1", &L::ball1);
        if (settings & BALL2) f.Add("ball2", &L::ball2);
        if (settings & BARRIER) f.Add("barrier", &L::barrier);
        if (settings & BOMB1) f.Add("bomb1", &L::bomb1);
        if (settings & BOMB2) f.Add("bomb2", &L::bomb2);
        if (settings & CLIP) f.Add("clip", &L::clip);
        if (settings & ANIMATION) f.Add("animationObject", &L::animationObject);
    });
}

}  // namespace

void RegisterLevelTutorials(engine::ComponentRegistry& registry) {
    // Each mask has to cover the settings its lesson reads. Tutorial_7Controller, for example,
    // uses both the ball and the bar; without BARRIER its template could not name the bar, and the
    // opening hole would not be cut.
    Register<Tutorial_1Controller>(registry, "Tutorial_1Controller", CLIP | ANIMATION);
    Register<Tutorial_Aim_Controller>(registry, "Tutorial_Aim_Controller", CLIP | ANIMATION);
    Register<Tutorial_2Controller>(registry, "Tutorial_2Controller", ANIMATION);
    Register<Tutorial_3Controller>(registry, "Tutorial_3Controller", ANIMATION);
    Register<Tutorial_4Controller>(registry, "Tutorial_4Controller", 0);
    Register<Tutorial_Turbo1_Controller>(registry, "Tutorial_Turbo1_Controller", 0);
    Register<Tutorial_Turbo2_Controller>(registry, "Tutorial_Turbo2_Controller", BALL1);
    Register<Tutorial_5Controller>(registry, "Tutorial_5Controller", BALL1);
    Register<Tutorial_8Controller>(registry, "Tutorial_8Controller", BALL1);
    Register<Tutorial_9Controller>(registry, "Tutorial_9Controller", 0);
    Register<Tutorial_6Controller>(registry, "Tutorial_6Controller", BALL1);
    Register<Tutorial_7Controller>(registry, "Tutorial_7Controller", BALL1 | BARRIER);
    Register<Tutorial_Bomb_Controller>(registry, "Tutorial_Bomb_Controller", BOMB1 | BOMB2);
    Register<Tutorial_Bounce_Controller>(registry, "Tutorial_Bounce_Controller", ANIMATION);
    Register<Tutorial_Rainbow_Controller>(registry, "Tutorial_Rainbow_Controller", ANIMATION);
    Register<Tutorial_RainbowExtra_Controller>(registry, "Tutorial_RainbowExtra_Controller", BALL1);
    Register<Tutorial_Switch_Controller>(registry, "Tutorial_Switch_Controller", 0);
    Register<Tutorial_Switch_Plus_Bomb_Controller>(registry, "Tutorial_Switch_Plus_Bomb_Controller", BOMB1 | BOMB2);
    Register<Tutorial_BombHorn_controller>(registry, "Tutorial_BombHorn_controller", 0);
}

}  // namespace morvessa
