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

bool HasAncestorNamed(const engine::GameObject& object, const std::string& name) {
    for (const engine::Transform* t = object.transform().parent(); t; t = t->parent())
        if (t->gameObject().name == name) return true;
    return false;
}

bool NameMatches(const engine::UIButton& button, const std::string& path) {
    const auto slash = path.find('/');
    if (slash == std::string::npos) return button.gameObject()->name == path;
    return button.gameObject()->name == path.substr(slash + 1) &&
           HasAncestorNamed(*button.gameObject(), path.substr(0, slash));
}

}  // namespace

// ---- the screens' parts of the aids -------------------------------------------------

IAidVeil* CreateAidVeil(AidController& aid, bool isUI) {
    engine::GameObject* canvas = SceneCanvas(aid.gameObject()->scene());
    return canvas ? MaskedArea::Create(*canvas, isUI) : nullptr;
}

IAidPointer* CreateAidPointer(AidController& aid, bool isUI) {
    engine::GameObject* canvas = SceneCanvas(aid.gameObject()->scene());
    return canvas ? TutorialHand::Create(*canvas, isUI) : nullptr;
}

// ---- framework ------------------------------------------------------------------------

void TutorialController::FirstFrame() {
    AidController::FirstFrame();
    engine::Scene& scene = gameObject()->scene();
    hornSpawner = scene.FindObjectOfType<HornSpawnerController>();
    gameController = scene.FindObjectOfType<GameController>();
    ballSpawner = gameController ? gameController->ballSpawner : nullptr;
    buttonList = scene.FindObjectsOfType<engine::UIButton>(true);
    if (mask) mask->Hide(false);
    if (clickController) clickController->MaskAll();
    disabledButtons.clear();
    Broadcast();
}

void TutorialController::NextStep() {
    ++stepCount;
    Broadcast();
}

void TutorialController::Broadcast() {
    currentStep = stepCount;
    OnTutorialNextStep.Raise(static_cast<TutorialStep>(currentStep));
}

void TutorialController::CloseDialogAction() {
    AidController::CloseDialogAction();
    NextStep();
}

engine::UIButton* TutorialController::PointButton(const std::string& whichName, bool mandatory, bool showPointer,
                                                  std::function<void()> delayedAction) {
    if (mandatory) DisableButtons();
    auto found = std::find_if(disabledButtons.begin(), disabledButtons.end(),
                              [&](engine::UIButton* b) { return NameMatches(*b, whichName); });
    if (found == disabledButtons.end()) return nullptr;
    engine::UIButton* button = *found;
    button->interactable = true;
    const void* owner = &button->onClick;  // one listener of this script per button
    button->onClick.RemoveAll(owner);
    button->onClick.Add(
        [button, owner, action = std::move(delayedAction)] {
            button->onClick.RemoveAll(owner);
            if (action) action();
        },
        owner);
    if (showPointer && pointer) pointer->ShowAt(FocusPointOf(*button->gameObject()));
    return button;
}

void TutorialController::ForceColors(const BallColorSet& colors) {
    if (hornSpawner) hornSpawner->SetForcedColors(colors);
}

void TutorialController::ForceColor(BallColor color) { ForceColors(BallColorSet{color}); }

void TutorialController::DelayedDialog(const std::string& str, bool showVeil, bool showButton, HelpAlign align,
                                       const std::string& clip, const std::string& animationObject,
                                       const std::string& strArg, float okDelay) {
    BehaviourExtensions::DelayRealtime(*this, kDelayedDialogSeconds, [=, this] {
        ShowDialog(str, showVeil, showButton, align, clip, animationObject, strArg, okDelay);
    });
}

engine::GameObject* TutorialController::LevelObject(const std::string& path) const {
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
    const auto* colored = ball ? ball->GetComponent<ColoredBallController>() : nullptr;
    return colored ? colored->color : BallColor::YELLOW;
}
}  // namespace

Tutorial_1ControllerB::Lane Tutorial_1ControllerB::LaneTo(Vec2 target) const {
    const Vec2 from = hornSpawner ? hornSpawner->LauncherPosition() : Vec2{0.f, -5.2f};
    const Vec2 d = target - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y) + kLaneOverrun;
    const float angle = std::atan2(d.y, d.x) / engine::kDegToRad;
    const Vec2 dir = length > 0.f ? d * (1.f / (length - kLaneOverrun)) : Vec2{0.f, 1.f};
    return {from + dir * (length * 0.5f), {length, kLaneWidth}, angle};
}

void Tutorial_1ControllerB::FirstFrame() {
    TutorialController::FirstFrame();
    ball1_ = LevelObject(ball1);
    ball2_ = LevelObject(ball2);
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
            if (ball->gameObject() == ball1_) ball1_ = nullptr;
            if (ball->gameObject() == ball2_) ball2_ = nullptr;
        },
        this);
    HornSpawnerController::OnSpawnedHorn.Add(
        [this](const HornSpawnerController::HornPtr&) {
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
    if (!ball || currentStep > static_cast<std::int32_t>(TutorialStep::STEP_2)) return;
    engine::GameObject* wanted = currentStep == 0 ? ball1_ : ball2_;
    if (ball->gameObject() != wanted) return;
    LogUtil::Log("Ball HIt");
    NextStep();
}

void Tutorial_1ControllerB::NextStep() {
    TutorialController::NextStep();
    switch (static_cast<TutorialStep>(currentStep)) {
        case TutorialStep::STEP_2:
            Report(kTutorialID, 1);
            DelayedDialog("tuto1_step2", false, false, HelpAlign::TOP);
            ForceColor(color2_);
            FocusBall(ball2_);
            break;
        case TutorialStep::STEP_3: {
            Report(kTutorialID, 2);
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

// ---- main screen ----------------------------------------------------------------------

namespace {

constexpr const char* kHabilitiesButton = "HabilitiesButton";
constexpr const char* kHabilitiesClose = "ImprovementPanel/BackButton";
constexpr const char* kPlayButton = "PlayButton";
constexpr const char* kRouletteButton = "RouletteButton";
constexpr const char* kSpinButton = "SpinButton";
constexpr float kPointPlayDelay = 0.4f;
constexpr float kStartDelay = 0.3f;
constexpr float kSpinPointDelay = 0.5f;

std::string UpgradeButton(HabilityType type) {
    TalvenHability* hability = InventoryModel::GetHability(type);
    return (hability ? "hability_" + hability->GetId() : std::string("hability_")) + "/PanelPrice";
}

bool AtLevelZero(HabilityType type) {
    const TalvenHability* hability = InventoryModel::GetHability(type);
    return hability && hability->level == 0;
}

// The player is given what the first level of the hability costs.
void TopUpFor(HabilityType type) {
    if (const TalvenHability* hability = InventoryModel::GetHability(type)) InventoryModel::Add(hability->GetPrice());
}

}  // namespace

// A hole of the UI veil over a button, the button's own size.
static void HoleOver(TutorialController& tutorial, engine::UIButton* button) {
    if (!button || !tutorial.mask) return;
    auto* rect = button->gameObject()->GetComponent<engine::RectTransform>();
    auto* canvas = button->gameObject()->GetComponentInParent<engine::Canvas>();
    const float scale = canvas && canvas->scaleFactor() > 0.f ? canvas->scaleFactor() : 1.f;
    const Vec2 size = rect ? Vec2{rect->screenRect().w / scale, rect->screenRect().h / scale} : Vec2{100.f, 100.f};
    tutorial.mask->Mask(tutorial.FocusPointOf(*button->gameObject()), size + Vec2{20.f, 20.f}, 0.f);
    tutorial.mask->Show(true);
}

bool Tutorial_HabilitiesController::ShouldRun() { return AtLevelZero(HabilityType::BOUNCE); }

void Tutorial_HabilitiesController::FirstFrame() {
    isUI = true;
    TutorialController::FirstFrame();
    TopUpFor(HabilityType::BOUNCE);
    ReportStart(kTutorialID);
    BehaviourExtensions::DelayRealtime(*this, kStartDelay, [this] {
        ShowDialog("tuto_hab1_step1", false, false, HelpAlign::TOP_HALF);
        HoleOver(*this, PointButton(kHabilitiesButton, true, true, [this] {
            BehaviourExtensions::DelayRealtime(*this, 0.f, [this] { NextStep(); });
        }));
    });
}

void Tutorial_HabilitiesController::NextStep() {
    TutorialController::NextStep();
    auto next = [this] { BehaviourExtensions::DelayRealtime(*this, 0.f, [this] { NextStep(); }); };
    Report(kTutorialID, currentStep);
    switch (currentStep) {
        case 1:
            if (mask) mask->Hide(true);
            if (pointer) pointer->Hide();
            ShowDialog("tuto_hab1_step2", true, true, HelpAlign::MIDDLE);
            break;
        case 2:
            HoleOver(*this, PointButton(UpgradeButton(HabilityType::BOUNCE), false, true, next));
            ShowDialog("tuto_hab1_step3", false, false, HelpAlign::TOP_HALF);
            break;
        case 3:
            if (mask) mask->Hide(false);
            CloseDialog(false);
            PointButton(kHabilitiesClose, false, true, next);
            break;
        case 4:
            EnableButtons();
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
    return AtLevelZero(HabilityType::AIM) && LevelModel::IsAvailable(GlobalState::levelToFireHabilityTutorial) &&
           !LevelModel::IsComplete(GlobalState::levelToFireHabilityTutorial);
}

void Tutoria2_HabilitiesController::FirstFrame() {
    isUI = true;
    TutorialController::FirstFrame();
    TopUpFor(HabilityType::AIM);
    DisableButtons();
    ShowDialog("tuto_hab1_step1", true, true, HelpAlign::MIDDLE);
}

void Tutoria2_HabilitiesController::NextStep() {
    TutorialController::NextStep();
    auto next = [this] { BehaviourExtensions::DelayRealtime(*this, 0.f, [this] { NextStep(); }); };
    switch (currentStep) {
        case 1: PointButton(kHabilitiesButton, false, true, next); break;
        case 2:
            if (pointer) pointer->Hide();
            ShowDialog("tuto_hab2_step2", true, true, HelpAlign::MIDDLE);
            break;
        case 3: PointButton(UpgradeButton(HabilityType::AIM), false, true, next); break;
        case 4:
            CloseDialog(false);
            PointButton(kHabilitiesClose, false, true, next);
            break;
        case 5:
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
    return InventoryModel::GetLastRouletteSpin().IsUnset() && LevelModel::IsAvailable(GlobalState::levelToShowRoulette) &&
           !LevelModel::IsComplete(GlobalState::levelToShowRoulette);
}

void Tutorial_Roulette::FirstFrame() {
    isUI = true;
    TutorialController::FirstFrame();
    HoleOver(*this, PointButton(kRouletteButton, true, true, [this] {
        BehaviourExtensions::DelayRealtime(*this, 0.f, [this] { NextStep(); });
    }));
    ShowDialog("tuto_roulette1", false, false, HelpAlign::BOTTOM_HALF);
}

void Tutorial_Roulette::NextStep() {
    TutorialController::NextStep();
    switch (currentStep) {
        case 1:
            if (pointer) pointer->Hide();
            if (mask) mask->Hide(false);
            ShowDialog("tuto_roulette2", false, false, HelpAlign::TOP);
            BehaviourExtensions::DelayRealtime(*this, kSpinPointDelay, [this] {
                HoleOver(*this, PointButton(kSpinButton, false, true, [this] { NextStep(); }));
            });
            break;
        default:
            CloseDialog(false);
            if (mask) mask->Hide(true);
            if (pointer) pointer->Hide();
            EnableButtons(kSpinButton);
            SetEnabled(false);
            break;
    }
}

void RegisterTutorialComponents(engine::ComponentRegistry& registry) {
    registry.Register<Tutorial_1ControllerB>("Tutorial_1ControllerB", [](engine::FieldList<Tutorial_1ControllerB>& f) {
        f.Add("ball1", &Tutorial_1ControllerB::ball1);
        f.Add("ball2", &Tutorial_1ControllerB::ball2);
    });
}

void AddMainScreenTutorials(engine::Scene& scene) {
    // One at a time: the first whose condition holds.
    engine::GameObject* object = nullptr;
    if (Tutorial_HabilitiesController::ShouldRun()) {
        object = scene.CreateObject("Tutorial_Habilities");
        object->AddComponent<Tutorial_HabilitiesController>();
    } else if (Tutoria2_HabilitiesController::ShouldRun()) {
        object = scene.CreateObject("Tutorial_Habilities2");
        object->AddComponent<Tutoria2_HabilitiesController>();
    } else if (Tutorial_Roulette::ShouldRun()) {
        object = scene.CreateObject("Tutorial_Roulette");
        object->AddComponent<Tutorial_Roulette>();
    }
}

}  // namespace morvessa
