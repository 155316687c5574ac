#include "ui/Screens.h"

#include <algorithm>
#include <string>

#include "ui/StartupController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/data/Templates.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "core/EventManager.h"
#include "core/GlobalState.h"
#include "play/level/LevelConfig.h"
#include "play/level/Levels.h"
#include "ui/LevelScreen.h"
#include "ui/DailyRewardManager.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/LifeManager.h"
#include "services/notifications/ReturnNotificationController.h"
#include "meta/ServerTimer.h"
#include "content/LocalizationManager.h"
#include "persistence/LocalStorage.h"
#include "content/SoundController.h"
#include "util/UiBuilder.h"

namespace morvessa {

namespace {

using engine::Color;
using engine::Vec2;
namespace ui = UiBuilder;

std::string Text(const char* key) { return LocalizationManager::GetLocalizedValue(key); }

// Services that live for the whole run: the first instance of each is kept
// across scene changes, later ones remove themselves.
void AddServices(engine::Scene& scene) {
    engine::GameObject* texts = scene.CreateObject("LocalizationManager");
    texts->AddComponent<LocalizationManager>();
    scene.CreateObject("ServerTimer")->AddComponent<ServerTimer>();
    scene.CreateObject("LifeManager")->AddComponent<LifeManager>();
    scene.CreateObject("ReturnNotificationController")->AddComponent<ReturnNotificationController>();
    engine::GameObject* music = scene.CreateObject("SoundController");
    auto* sound = music->AddComponent<SoundController>();
    sound->soundActive = [] {
        return !LocalStorage::IsInitialized() || LocalStorage::GetSetting(SettingType::SOUND);
    };
}

}  // namespace

void BuildStartScene(engine::Scene& scene) {
    AddSceneBasics(scene);
    AddServices(scene);
    engine::GameObject* canvas = ui::CreateCanvas(scene, "LoadingCanvas");
    ui::CreateImage(canvas, "Background", ui::kCenter, {}, {1080.f, 1920.f}, Color::FromBytes(37, 67, 103));
    ui::CreateText(canvas, "Title", "Morvessa", 150.f, ui::kCenter, {0.f, 250.f}, {1000.f, 220.f},
                   Color::FromBytes(172, 255, 252))
        ->bold = true;
    engine::UIImage* barBack =
        ui::CreateImage(canvas, "ProgressBack", ui::kCenter, {0.f, -250.f}, {700.f, 40.f}, Color{0.f, 0.f, 0.f, 0.4f});
    engine::UIImage* barFill = ui::CreateImage(barBack->gameObject(), "ProgressFill", ui::kCenter, {}, {700.f, 40.f},
                                               Color::FromBytes(149, 207, 36));
    barFill->fillAmount = 0.f;
    engine::UIText* status =
        ui::CreateText(canvas, "Status", Text("loading"), 50.f, ui::kCenter, {0.f, -330.f}, {900.f, 80.f});

    engine::GameObject* loader = scene.CreateObject("Loader");
    auto* controller = loader->AddComponent<StartupController>();
    controller->progressFill = barFill;
    controller->statusText = status;
}

namespace {

// Glossy balls tumbling onto a floor behind the menu: a small, live use of
// sprites, bodies and contacts.
void AddFallingBalls(engine::Scene& scene) {
    engine::GameObject* floor = scene.CreateObject("Floor");
    floor->tag = "BouncyWall";
    floor->transform().SetPosition({0.f, -5.6f});
    floor->AddComponent<engine::BoxCollider2D>()->size = {6.75f, 0.4f};
    for (float x : {-3.575f, 3.575f}) {
        engine::GameObject* wall = scene.CreateObject("Wall");
        wall->transform().SetPosition({x, 0.f});
        wall->AddComponent<engine::BoxCollider2D>()->size = {0.4f, 12.f};
    }
    static const char* kBalls[] = {"ball_pink", "ball_red", "ball_yellow", "ball_green", "ball_blue"};
    engine::Random& random = scene.engine().random();
    for (int i = 0; i < 14; ++i) {
        engine::GameObject* ball = scene.CreateObject("Ball");
        ball->tag = "Ball";
        ball->transform().SetPosition({random.Range(-2.8f, 2.8f), 2.f + i * 0.6f});
        auto* sprite = ball->AddComponent<engine::SpriteRenderer>();
        sprite->SetSprite("player_sprites", kBalls[random.Range(0, 5)]);
        sprite->size = {0.6f, 0.6f};
        ball->AddComponent<engine::Rigidbody2D>();
        auto* collider = ball->AddComponent<engine::CircleCollider2D>();
        collider->radius = 0.3f;
        collider->bounciness = 0.3f;
    }
}

}  // namespace

void BuildMainScene(engine::Scene& scene) {
    AddSceneBasics(scene);
    // The daily gift is checked once per run, on the first visit of the main
    // screen (the record is loaded by then); the first instance is kept.
    scene.CreateObject("DailyRewardManager")->AddComponent<DailyRewardManager>();
    AddFallingBalls(scene);
    engine::GameObject* canvas = ui::CreateCanvas(scene, "MainCanvas");
    ui::CreateText(canvas, "Title", "Morvessa", 140.f, ui::kTop, {0.f, -200.f}, {1000.f, 200.f},
                   Color::FromBytes(172, 255, 252))
        ->bold = true;
    ui::CreateImage(canvas, "GoldIcon", ui::kTopLeft, {40.f, -40.f}, {80.f, 80.f}, Color{}, "UI/ui_icons", "ui_gold");
    ui::CreateText(canvas, "Gold", std::to_string(InventoryModel::GetGold()), 60.f, ui::kTopLeft, {140.f, -40.f},
                   {300.f, 80.f}, Color{}, engine::TextAlignment::MiddleLeft);
    ui::CreateText(canvas, "Lives", Text("lives") + ": " + std::to_string(InventoryModel::GetLives()), 60.f,
                   ui::kTopRight, {-40.f, -40.f}, {400.f, 80.f}, Color{}, engine::TextAlignment::MiddleRight);

    engine::Engine* eng = &scene.engine();
    ui::CreateButton(canvas, "PlayButton", Text("play"), ui::kCenter, {0.f, 150.f}, {560.f, 170.f},
                     [eng] { eng->scenes().LoadScene("map"); },
                     Color::FromBytes(149, 207, 36));
}

// The levels to choose from: every level whose template ships, as a grid of
// buttons; locked ones are greyed out, completed ones marked. (The world map
// with its worlds and paths replaces this screen later.)
void BuildMapScene(engine::Scene& scene) {
    AddSceneBasics(scene);
    engine::GameObject* canvas = ui::CreateCanvas(scene, "MapCanvas");
    ui::CreateImage(canvas, "Background", ui::kCenter, {}, {1080.f, 1920.f}, Color::FromBytes(37, 67, 103));
    ui::CreateText(canvas, "Title", Text("map_title"), 90.f, ui::kTop, {0.f, -120.f}, {1000.f, 140.f},
                   Color::FromBytes(172, 255, 252))
        ->bold = true;

    engine::Engine* eng = &scene.engine();
    auto* templates = eng->GetSystem<engine::Templates>();
    constexpr int kColumns = 4;
    constexpr float kCell = 230.f;
    int shown = 0;
    for (std::int32_t id : Levels::UnlockOrder()) {
        const LevelConfig* config = Levels::level().Find(id);
        if (!config || (templates && !templates->Exists(config->GetResourcePath()))) continue;
        const int column = shown % kColumns;
        const int row = shown / kColumns;
        ++shown;
        const bool available = LevelModel::IsAvailable(id);
        const bool complete = LevelModel::IsComplete(id);
        const Color color = !available ? Color{0.35f, 0.38f, 0.45f, 1.f}
                            : complete ? Color::FromBytes(149, 207, 36)
                                       : Color::FromBytes(255, 166, 21);
        engine::UIButton* button = ui::CreateButton(
            canvas, "Level" + std::to_string(id), std::to_string(id), ui::kTop,
            {(column - (kColumns - 1) * 0.5f) * kCell, -360.f - row * kCell}, {190.f, 190.f},
            [eng, id] {
                GlobalState::levelID = id;
                eng->scenes().LoadScene("player1");
            },
            color);
        button->interactable = available;
    }
    ui::CreateButton(canvas, "BackButton", Text("back"), ui::kBottom, {0.f, 140.f}, {420.f, 140.f},
                     [eng] { eng->scenes().LoadScene("main"); });
}

void AddSceneBasics(engine::Scene& scene) {
    engine::GameObject* camera = scene.CreateObject("Main Camera");
    camera->AddComponent<engine::Camera>();
    engine::GameObject* bus = scene.CreateObject("EventManager");
    bus->AddComponent<EventManager>();
}

}  // namespace morvessa
