#include "ui/LevelScreen.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/data/Templates.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/UIImage.h"
#include "core/EventManager.h"
#include "core/MyTags.h"
#include "play/balls/BallManager.h"
#include "play/level/GameController.h"
#include "play/level/LevelTheme.h"
#include "play/level/StarScoreManager.h"
#include "play/level/TimerController.h"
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

}  // namespace

void BuildLevelScene(engine::Scene& scene) { BuildLevelScene(scene, LevelSceneOptions{}); }

GameController* BuildLevelScene(engine::Scene& scene, const LevelSceneOptions& options) {
    engine::GameObject* cameraObject = scene.CreateObject("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->backgroundColor = Color::FromBytes(22, 24, 46);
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

    ScorePanelController* scorePanel = ScorePanelController::Create(canvas);
    TimerController* timer = TimerController::Create(canvas);
    GoalMainPanelController* goalPanel = GoalMainPanelController::Create(canvas);
    BuildTurboPanel(*canvas);
    ConsumablePanelController* consumablePanel = BuildConsumablePanel(*canvas);

    // A big star over the field when the level is won.
    engine::UIImage* completeMark = ui::CreateImage(canvas, "GameCompleteText", ui::kCenter, {0.f, 200.f},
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
