#include "ui/LevelScreen.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/data/Templates.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISlider.h"
#include "core/EventManager.h"
#include "core/MyTags.h"
#include "play/balls/BallManager.h"
#include "play/level/GameController.h"
#include "play/level/LevelTheme.h"
#include "play/level/StarScoreManager.h"
#include "play/level/TimerController.h"
#include "play/structures/PlayfieldUtilities.h"
#include "play/structures/Rotators.h"
#include "ui/ExitDialog.h"
#include "ui/GameOverPanelController.h"
#include "ui/GoalMainPanelController.h"
#include "ui/LevelResultPanels.h"
#include "ui/ScorePanelController.h"
#include "play/powers/ConsumablePanelController.h"
#include "ui/ConsumablePanel.h"
#include "ui/TurboPanel.h"
#include "util/UiBuilder.h"

namespace morvessa {

namespace {

namespace ui = UiBuilder;
using engine::Color;
using engine::Vec2;

// Where gifts fly to: just under the score panel at the top of the board.
constexpr Vec2 kScorePanelWorld{0.f, 5.35f};
constexpr Vec2 kLauncherWorld{0.f, -5.2f};
// Canvas units (1080 x 1920 reference) per world unit (12 units tall board).
constexpr float kCanvasPerWorld = 1920.f / 12.f;
// The launcher's switch disc and charge bar, from the launcher, kept inside
// the screen's bottom edge (6 units below the centre): the switch between
// the current and the next horn, the bar just under the current horn.
constexpr Vec2 kSwitchFromLauncher{0.55f, -0.42f};
constexpr float kChargeBarFromLauncher = -108.f;  // canvas units

void FitLauncherControls(engine::Scene& scene) {
    if (engine::GameObject* control = scene.Find("HornSwitch", true))
        control->transform().SetPosition(kLauncherWorld + kSwitchFromLauncher);
    if (engine::GameObject* tap = scene.Find("SwitchTap", true))
        if (auto* rect = tap->GetComponent<engine::RectTransform>())
            rect->anchoredPosition = kSwitchFromLauncher * kCanvasPerWorld;
    if (engine::GameObject* bar = scene.Find("ChargeBar", true))
        if (auto* rect = bar->GetComponent<engine::RectTransform>()) rect->anchoredPosition.y = kChargeBarFromLauncher;
}

constexpr int kBackdropBands = 6;

void PaintBands(const std::vector<engine::LineRenderer*>& bands, Color top, Color bottom) {
    const int count = static_cast<int>(bands.size());
    for (int i = 0; i < count; ++i) {
        const float t0 = static_cast<float>(i) / count;
        const float t1 = static_cast<float>(i + 1) / count;
        bands[i]->startColor = Color::Lerp(top, bottom, t0);
        bands[i]->endColor = Color::Lerp(top, bottom, t1);
    }
}

// Takes on the colors of the level's world once its template is built (the
// level controller builds it at the first frame, after the screen exists).
class LevelBackdrop : public engine::Component {
public:
    std::vector<engine::LineRenderer*> bands;
    void Update() override {
        const LevelTheme* theme = gameObject()->scene().FindObjectOfType<LevelTheme>();
        if (!theme) return;
        PaintBands(bands, theme->backdropTop, theme->backdropBottom);
        if (engine::Camera* camera = engine::Camera::main(engine())) camera->backgroundColor = theme->sky;
        SetEnabled(false);
    }
};

// A soft backdrop for the playfield: a few wide, faint bands drawn in the
// world behind everything else.
void AddBackground(engine::Scene& scene) {
    engine::GameObject* backdrop = scene.CreateObject("Background");
    backdrop->transform().localZ = 10.f;
    auto* painter = backdrop->AddComponent<LevelBackdrop>();
    constexpr int kBands = kBackdropBands;
    for (int i = 0; i < kBands; ++i) {
        engine::GameObject* band = scene.CreateObject("Band", backdrop);
        auto* line = band->AddComponent<engine::LineRenderer>();
        const float y0 = 6.f - 12.f * static_cast<float>(i) / kBands;
        const float y1 = 6.f - 12.f * static_cast<float>(i + 1) / kBands;
        line->points = {{0.f, y0}, {0.f, y1}};
        line->useWorldSpace = true;
        line->startWidth = line->endWidth = 6.75f;
        line->sortingOrder = -100;
        painter->bands.push_back(line);
    }
    const LevelTheme unthemed;
    PaintBands(painter->bands, unthemed.backdropTop, unthemed.backdropBottom);
}

// The fireworks over a won level: one burst each time the object is shown.
// The game stands still by then (time scale 0), so the sparks run on real time.
class PartyBurst : public engine::Component {
public:
    engine::ParticleSystem* particles = nullptr;
    void OnEnable() override {
        if (particles) particles->Emit(120);
    }
};

engine::GameObject* AddPartyFX(engine::Scene& scene) {
    engine::GameObject* party = scene.CreateObject("PartyFX");
    party->transform().SetPosition({0.f, 1.5f});
    auto* particles = party->AddComponent<engine::ParticleSystem>();
    particles->startColor = Color::FromBytes(255, 214, 64);
    particles->startSpeed = 4.f;
    particles->speedVariation = 0.6f;
    particles->startLifetime = 1.4f;
    particles->startSize = 0.18f;
    particles->gravity = 3.f;
    particles->emitRadius = 0.4f;
    particles->useUnscaledTime = true;
    party->AddComponent<PartyBurst>()->particles = particles;
    party->SetActive(false);
    return party;
}

// The goal strip makes room for the timer at its left end while the level
// runs against the clock (the timer shows then), so the two never overlap;
// counters too many for their room shrink together to fit it.
class GoalStripLayout : public engine::Component {
public:
    // The goal counters' row spans the strip from the timer's right edge to
    // the currency's left edge (strip coordinates, from its centre).
    static constexpr float kRowX = -110.f;
    static constexpr float kRowWidth = 760.f;
    static constexpr float kTimedRowX = 35.f;
    static constexpr float kTimedRowWidth = 450.f;

    engine::GameObject* timer = nullptr;
    engine::RectTransform* goalRow = nullptr;

    void Update() override {
        if (!goalRow) return;
        const bool timed = timer && timer->activeInHierarchy();
        const float needed = RowLength();
        if (timed == timed_ && needed == needed_) return;
        timed_ = timed;
        needed_ = needed;
        const float room = timed ? kTimedRowWidth : kRowWidth;
        // The row is laid out at its full length and drawn scaled into its room.
        const float scale = needed > room ? room / needed : 1.f;
        goalRow->anchoredPosition.x = timed ? kTimedRowX : kRowX;
        goalRow->sizeDelta.x = room / scale;
        goalRow->transform().localScale = {scale, scale};
    }

private:
    // The counters side by side with the row's spacing.
    float RowLength() const {
        auto* layout = goalRow->gameObject()->GetComponent<engine::HorizontalLayout>();
        float length = 0.f;
        int count = 0;
        for (engine::Transform* child : goalRow->transform().children()) {
            engine::GameObject& entry = child->gameObject();
            if (!entry.activeSelf() || entry.IsDestroyed()) continue;
            if (auto* rect = entry.GetComponent<engine::RectTransform>()) length += rect->sizeDelta.x;
            ++count;
        }
        if (count > 1 && layout) length += layout->spacing * static_cast<float>(count - 1);
        return length;
    }

    bool timed_ = false;
    float needed_ = 0.f;
};

// The control of the level's rotators: the slider's 0 to 1 is 0 to 100
// percent of their turn. It shows only while the level has a rotator (the
// level's template comes after the scene is built, so it keeps looking).
class RotatorControl : public engine::Component {
public:
    static constexpr int kLookEvery = 20;  // frames
    engine::UISlider* slider = nullptr;
    engine::GameObject* shown = nullptr;

    void Start() override {
        if (slider)
            slider->onValueChanged.Add(
                [this](float value) {
                    for (TransRotator* rotator : gameObject()->scene().FindObjectsOfType<TransRotator>())
                        rotator->Rotate(value * 100.f);
                },
                this);
        Look();
    }
    void OnDestroy() override {
        if (slider) slider->onValueChanged.RemoveAll(this);
    }
    void Update() override {
        if (++frames_ % kLookEvery == 0) Look();
    }

private:
    void Look() {
        const bool any = gameObject()->scene().FindObjectOfType<TransRotator>() != nullptr;
        if (shown && shown->activeSelf() != any) shown->SetActive(any);
    }
    int frames_ = 0;
};

engine::UISlider* AddRotatorControl(engine::GameObject* canvas) {
    // Under the goal strip, between the timer and the turbo bar.
    engine::GameObject* root = ui::CreateRect(canvas, "RotatorControl", ui::kTop, {0.f, -200.f}, {400.f, 56.f});
    engine::UIImage* groove =
        ui::CreateImage(root, "Groove", ui::kCenter, {}, {400.f, 20.f}, Color{0.05f, 0.05f, 0.12f, 0.8f});
    engine::UIImage* fill = ui::CreateImage(groove->gameObject(), "Fill", ui::kCenter, {}, {0.f, 0.f},
                                            Color::FromBytes(120, 200, 255));
    engine::UIImage* handle = ui::CreateImage(root, "Handle", ui::kCenter, {}, {44.f, 44.f},
                                              Color::FromBytes(235, 240, 255), "player_sprites", "ball_white");
    auto* fillRect = fill->gameObject()->GetComponent<engine::RectTransform>();
    fillRect->anchorMin = {0.f, 0.f};
    fillRect->anchorMax = {1.f, 1.f};
    fillRect->pivot = {0.f, 0.5f};
    fillRect->sizeDelta = {0.f, 0.f};
    for (engine::UIImage* part : {groove, fill, handle}) part->raycastTarget = false;
    // The whole strip takes the finger, so the handle is easy to catch.
    ui::CreateImage(root, "Touch", ui::kCenter, {}, {400.f, 56.f}, Color{0.f, 0.f, 0.f, 0.01f});
    auto* slider = root->AddComponent<engine::UISlider>();
    slider->fillRect = fillRect;
    slider->handleRect = handle->gameObject()->GetComponent<engine::RectTransform>();
    slider->SetValue(0.f, false);
    // On the canvas, which stays active while the control is hidden.
    auto* control = canvas->AddComponent<RotatorControl>();
    control->slider = slider;
    control->shown = root;
    return slider;
}

}  // namespace

void BuildLevelScene(engine::Scene& scene) { BuildLevelScene(scene, LevelSceneOptions{}); }

GameController* BuildLevelScene(engine::Scene& scene, const LevelSceneOptions& options) {
    engine::GameObject* cameraObject = scene.CreateObject("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->backgroundColor = Color::FromBytes(22, 24, 46);
    // Frames the board for the screen's shape (and a notch).
    cameraObject->AddComponent<CameraScaler>();
    scene.CreateObject("EventManager")->AddComponent<EventManager>();
    // Before anything that makes balls, so every ball gets registered.
    scene.CreateObject("BallManager")->AddComponent<BallManager>();
    engine::GameObject* starScore = scene.CreateObject("StarScoreManager");
    starScore->AddComponent<StarScoreManager>();

    AddBackground(scene);

    // The gifts' target, and the zone that counts them.
    engine::GameObject* scoreTarget = scene.CreateObject("ScorePanelTarget");
    scoreTarget->tag = MyTags::SCORE_PANEL;
    scoreTarget->transform().SetPosition(kScorePanelWorld);
    if (auto* templates = scene.engine().GetSystem<engine::Templates>()) {
        auto capture = templates->Instantiate("Prefabs/GiftCapture", scoreTarget, scene);
        if (!capture) engine::Log::Error("level scene: {}", capture.ErrorText());
    }

    engine::GameObject* canvas = ui::CreateCanvas(scene, "HUD");
    canvas->tag = "Canvas";
    // The strip behind the goal counters.
    ui::CreateImage(canvas, "TopBar", ui::kTop, {0.f, 0.f}, {1080.f, 190.f}, Color{0.f, 0.f, 0.f, 0.35f});

    ILevelHornQueue* hornQueue = options.hornQueue;
    if (!hornQueue && options.buildLauncher && LevelSceneLauncher())
        hornQueue = LevelSceneLauncher()(scene, kLauncherWorld, canvas);
    if (hornQueue) FitLauncherControls(scene);

    ScorePanelController* scorePanel = ScorePanelController::Create(canvas);
    TimerController* timer = TimerController::Create(canvas);
    auto* strip = canvas->AddComponent<GoalStripLayout>();
    strip->timer = timer->gameObject();
    strip->goalRow = scorePanel->entryContainer ? scorePanel->entryContainer->GetComponent<engine::RectTransform>() : nullptr;
    AddRotatorControl(canvas);
    GoalMainPanelController* goalPanel = GoalMainPanelController::Create(canvas);
    BuildTurboPanel(*canvas);
    ConsumablePanelController* consumablePanel = BuildConsumablePanel(*canvas);

    // A big star over the field when the level is won, under every panel of
    // the HUD (the prize panel opens over it).
    engine::GameObject* resultCanvas = ui::CreateCanvas(scene, "ResultCanvas", -1);
    engine::UIImage* completeMark = ui::CreateImage(resultCanvas, "GameCompleteText", ui::kCenter, {0.f, 200.f},
                                                    {420.f, 420.f}, Color{}, "UI/ui_icons", "ui_score");
    completeMark->gameObject()->SetActive(false);

    IGameOverPanel* gameOverPanel = options.gameOverPanel;
    if (!gameOverPanel) gameOverPanel = GameOverPanelController::Build(*canvas);
    ExitDialog* exitDialog = ExitDialog::Build(*canvas);

    engine::GameObject* controllerObject = scene.CreateObject("GameController");
    auto* controller = controllerObject->AddComponent<GameController>();
    controller->levelTemplateOverride = options.levelTemplate;
    controller->hornSpawner = hornQueue;
    controller->clickDetector = options.input;
    controller->gameOverPanel = gameOverPanel;
    controller->scorePanel = scorePanel;
    controller->timer = timer;
    controller->goalPanel = goalPanel;
    controller->consumablePanel = consumablePanel;
    controller->exitDialog = exitDialog;
    controller->resultPanels = controllerObject->AddComponent<LevelResultPanels>();
    controller->gameCompleteText = completeMark->gameObject();
    controller->partyFX = AddPartyFX(scene);
    // The lower part of the board, where a continue makes room.
    controller->removeAreaCenter = {0.f, -3.5f};
    controller->removeAreaSize = {6.75f, 5.f};
    for (const LevelScenePart& part : LevelSceneParts())
        if (part) part(scene, *controller);
    // Test scenes bring their own input.
    if (options.input) controller->clickDetector = options.input;
    return controller;
}

}  // namespace morvessa
