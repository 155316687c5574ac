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
#include "ui/CurrencyDisplayController.h"
#include "ui/DailyRewardManager.h"
#include "ui/ExitDialog.h"
#include "ui/LifeTimerController.h"
#include "ui/MainScreen.h"
#include "ui/Navigation.h"
#include "ui/ViewContext.h"
#include "meta/HabilityProvider.h"
#include "meta/TalvenHability.h"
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
    scene.CreateObject("NavigationController")->AddComponent<NavigationController>();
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

namespace {

constexpr Vec2 kLeft{0.f, 0.5f};
constexpr Vec2 kRight{1.f, 0.5f};
constexpr Color kPanelColor{0.145f, 0.263f, 0.404f, 0.96f};
constexpr Color kTitleColor{0.675f, 1.f, 0.988f, 1.f};
constexpr Color kGreen{0.584f, 0.812f, 0.141f, 1.f};
constexpr Color kOrange{1.f, 0.651f, 0.082f, 1.f};

// One balance of the top bar: icon and live count (CurrencyDisplayController
// finds its "Image" and "Text" when it wakes, so the widget wakes last).
engine::GameObject* AddBalance(engine::GameObject* bar, const std::string& name, CurrencyType currency, float x) {
    engine::GameObject* widget = ui::CreateRect(bar, name, kLeft, {x, 0.f}, {300.f, 100.f});
    widget->SetActive(false);
    ui::CreateImage(widget, "Image", kLeft, {10.f, 0.f}, {80.f, 80.f}, Color{}, CurrencyDisplayController::kIconSheet,
                    CurrencyDisplayController::IconFor(currency))
        ->raycastTarget = false;
    ui::CreateText(widget, "Text", "0", 58.f, kLeft, {105.f, 0.f}, {190.f, 90.f}, Color{},
                   engine::TextAlignment::MiddleLeft)
        ->bold = true;
    widget->AddComponent<CurrencyDisplayController>()->currency = currency;
    widget->SetActive(true);
    return widget;
}

// Lives: the count on a red token, the refill countdown beside it. (The
// count's text sits under "Image", where the balance display looks for it.)
void AddLives(engine::GameObject* bar) {
    engine::GameObject* widget = ui::CreateRect(bar, "Lives", kRight, {-20.f, 0.f}, {330.f, 110.f});
    widget->SetActive(false);
    engine::GameObject* token = ui::CreateRect(widget, "Image", kLeft, {0.f, 0.f}, {100.f, 100.f});
    ui::CreateImage(token, "Token", ui::kCenter, {}, {100.f, 100.f}, Color{}, "player_sprites", "ball_red")
        ->raycastTarget = false;
    ui::CreateText(token, "RemainingLivesText", "", 54.f, ui::kCenter, {}, {100.f, 100.f})->bold = true;
    ui::CreateText(widget, "CountdownText", "", 44.f, kLeft, {115.f, 0.f}, {215.f, 80.f}, Color{},
                   engine::TextAlignment::MiddleLeft);
    engine::GameObject* infinite = ui::CreateImage(token, "InfiniteImage", ui::kCenter, {}, {100.f, 100.f}, Color{},
                                                   CurrencyDisplayController::kIconSheet, "ui_infinite_lives")
                                       ->gameObject();
    infinite->SetActive(false);
    widget->AddComponent<CurrencyDisplayController>()->currency = CurrencyType::LIFE;
    auto* timer = widget->AddComponent<LifeTimerController>();
    timer->livesTextPath = "Image/RemainingLivesText";
    timer->infiniteImagePath = "Image/InfiniteImage";
    widget->SetActive(true);
}

// A card over the screen with a title and a way back.
engine::GameObject* AddCard(engine::GameObject* view, const std::string& titleKey, MainScreenController* main) {
    engine::UIImage* card = ui::CreateImage(view, "Card", ui::kCenter, {0.f, -40.f}, {940.f, 1380.f}, kPanelColor);
    ui::CreateText(card->gameObject(), "Title", Text(titleKey.c_str()), 90.f, ui::kTop, {0.f, -40.f},
                   {880.f, 130.f}, kTitleColor)
        ->bold = true;
    ui::CreateButton(card->gameObject(), "BackButton", Text("back"), ui::kBottom, {0.f, 50.f}, {420.f, 140.f},
                     [main] { main->GoBack(); });
    return card->gameObject();
}

template <class View>
View* AddView(engine::GameObject* canvas, const std::string& name) {
    engine::GameObject* object = ui::CreateRect(canvas, name, ui::kCenter, {}, {1080.f, 1920.f});
    object->SetActive(false);
    return object->AddComponent<View>();
}

// The habilities and their levels.
void FillImprovements(engine::GameObject* card) {
    float y = -220.f;
    for (TalvenHability* hability : HabilityProvider::GetShopHabilities(InventoryModel::GetHabilities())) {
        engine::GameObject* row = ui::CreateRect(card, "Hability_" + hability->GetId(), ui::kTop, {0.f, y},
                                                 {840.f, 130.f});
        ui::CreateImage(row, "Back", ui::kCenter, {}, {840.f, 120.f}, Color{0.f, 0.f, 0.f, 0.25f})->raycastTarget =
            false;
        ui::CreateText(row, "Name", hability->GetName(), 54.f, kLeft, {30.f, 0.f}, {560.f, 110.f}, Color{},
                       engine::TextAlignment::MiddleLeft);
        ui::CreateText(row, "Level",
                       Text("lv") + " " + std::to_string(hability->GetLevel()) + "/" +
                           std::to_string(hability->GetMaxLevel()),
                       50.f, kRight, {-30.f, 0.f}, {240.f, 110.f}, kOrange, engine::TextAlignment::MiddleRight);
        y -= 150.f;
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
    // Panels that open over any screen (the daily gift) hang from it.
    canvas->tag = "Canvas";
    auto* main = scene.CreateObject("MainScreenController")->AddComponent<MainScreenController>();

    ui::CreateImage(canvas, "TopBar", ui::kTop, {}, {1080.f, 150.f}, Color{0.f, 0.f, 0.f, 0.35f})->raycastTarget =
        false;
    engine::GameObject* bar = ui::CreateRect(canvas, "Balances", ui::kTop, {0.f, -75.f}, {1080.f, 130.f});
    AddBalance(bar, "Gold", CurrencyType::GOLD, 20.f);
    AddBalance(bar, "Diamonds", CurrencyType::DIAMOND, 340.f);
    AddLives(bar);

    // The main view: the way into the story, and the habilities.
    auto* selector = AddView<GameSelectorPanelController>(canvas, "GameSelectorPanel");
    selector->hiddenPos = {-1080.f, 0.f};
    engine::GameObject* mainView = selector->gameObject();
    ui::CreateText(mainView, "Title", "Morvessa", 150.f, ui::kTop, {0.f, -260.f}, {1000.f, 220.f}, kTitleColor)
        ->bold = true;
    main->storyButton = ui::CreateButton(mainView, "PlayButton", Text("play"), ui::kCenter, {0.f, 150.f},
                                         {600.f, 190.f}, nullptr, kGreen);
    main->openImprovementButton = ui::CreateButton(mainView, "HabilitiesButton", Text("habilities"), ui::kCenter,
                                                   {0.f, -90.f}, {600.f, 150.f}, nullptr, kOrange);
    main->shopButton =
        ui::CreateButton(mainView, "ShopButton", Text("shop"), ui::kCenter, {0.f, -280.f}, {600.f, 150.f}, nullptr);
    mainView->SetActive(true);
    main->gameSelectorPanel = selector;

    auto* improvements = AddView<ImprovementPanelController>(canvas, "ImprovementPanel");
    improvements->hiddenPos = {1080.f, 0.f};
    FillImprovements(AddCard(improvements->gameObject(), "habilities", main));
    main->improvementPanel = improvements;

    auto* shop = AddView<ViewContextFaderController>(canvas, "ShopPanel");
    ui::CreateVeil(shop->gameObject(), "Veil", 0.6f);
    engine::GameObject* shopCard = AddCard(shop->gameObject(), "shop", main);
    ui::CreateText(shopCard, "Message", Text("shop_not_open"), 56.f, ui::kCenter, {0.f, 80.f}, {820.f, 400.f});
    main->shopPanel = shop;

    main->leaveDialog = ExitDialog::Build(*canvas);
    main->leaveDialog->answersBackKey = false;  // the main screen's back handles it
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
                // Straight in, no fade: the grid is a stand-in for the world map.
                if (NavigationController* nav = NavigationController::Instance(*eng))
                    nav->NavigateToScene("player1", true, false);
            },
            color);
        button->interactable = available;
    }
    auto* home = scene.CreateObject("NavigationPanel")->AddComponent<NavigationPanelController>();
    ui::CreateButton(canvas, "BackButton", Text("back"), ui::kBottom, {0.f, 140.f}, {420.f, 140.f},
                     [home] { home->VisitMainScene(); });
    scene.CreateObject("BackKey")->AddComponent<BackKeyController>()->onBack = [home] { home->VisitMainScene(); };
}

void AddSceneBasics(engine::Scene& scene) {
    engine::GameObject* camera = scene.CreateObject("Main Camera");
    camera->AddComponent<engine::Camera>();
    engine::GameObject* bus = scene.CreateObject("EventManager");
    bus->AddComponent<EventManager>();
}

}  // namespace morvessa
