/*
 * Builds the start, main and map scenes in code, from the camera and event bus up to a canvas full
 * of widgets. The three builders call AddSceneBasics first and then fill the canvas from back to
 * front, so the order of calls decides what lies on top. Widgets are made first and handed to
 * their controllers as pointers; where a controller needs its children or fields as it wakes, its
 * object stays inactive until they are there. The start scene also creates the services that live
 * across scenes, among them the texts that the main scene's labels are read from.
 */
#include "ui/Screens.h"

#include <algorithm>
#include <cmath>
#include <vector>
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
#include "engine/audio/AudioSource.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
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
#include "ui/MainScreenViews.h"
#include "ui/MenuPanel.h"
#include "ui/MissionAlertController.h"
#include "ui/RouletteController.h"
#include "ui/ShopController.h"
#include "ui/TutorialController.h"
#include "ui/MainScreen.h"
#include "ui/MapController.h"
#include "ui/MapScene.h"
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
#include "content/SpriteProvider.h"
#include "persistence/LocalStorage.h"
#include "content/SoundController.h"
#include "util/UiBuilder.h"

namespace morvessa {

namespace {

using engine::Color;
using engine::Vec2;
namespace ui = UiBuilder;

// Labels are looked up while a scene is being built and passed on as plain strings, so the texts
// have to be loaded by then.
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
    // Until the storage is initialized sound counts as on, and the short circuit keeps GetSetting
    // from being called too early. The setting is read at each call rather than copied here, so a
    // change needs no rewiring.
    sound->soundActive = [] {
        return !LocalStorage::IsInitialized() || LocalStorage::GetSetting(SettingType::SOUND);
    };
    music->AddComponent<SoundSettingsController>();
}

}  // namespace

void BuildStartScene(engine::Scene& scene) {
    AddSceneBasics(scene);
    // The language the player chose in the settings, unless the command line
    // names one; read before the texts load.
    if (!LocalizationManager::state().languageOverride)
        if (auto language = DesktopSettings::Language(scene.engine())) LocalizationManager::SetLanguageOverride(*language);
    // Has to stand between the language choice above and the status text below, which already asks
    // for a localized "loading".
    AddServices(scene);
    engine::GameObject* canvas = ui::CreateCanvas(scene, "LoadingCanvas");
    ui::CreateImage(canvas, "Background", ui::kCenter, {}, {1080.f, 1920.f}, Color::FromBytes(37, 67, 103));
    ui::CreateText(canvas, "Title", "Morvessa", 150.f, ui::kCenter, {0.f, 250.f}, {1000.f, 220.f},
                   Color::FromBytes(172, 255, 252))
        ->bold = true;
    engine::UIImage* barBack =
        ui::CreateImage(canvas, "ProgressBack", ui::kCenter, {0.f, -250.f}, {700.f, 40.f}, Color{0.f, 0.f, 0.f, 0.4f});
    // The fill is as large as its back and is revealed through fillAmount instead of being
    // resized, so 0 leaves the bar empty.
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
    // The floor reaches from -3.375 to 3.375. The walls, 0.4 wide and centred at 3.575 on either
    // side, have their inner faces at the same 3.375, so no gap opens in the corners.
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
        // With a radius of 0.3, a centre within 2.8 keeps a ball's edge within 3.1, clear of the
        // walls at 3.375. Heights run from 2 to 9.8 in steps of one ball diameter, 0.6, so
        // neighbours start without overlapping whatever x they draw.
        ball->transform().SetPosition({random.Range(-2.8f, 2.8f), 2.f + i * 0.6f});
        auto* sprite = ball->AddComponent<engine::SpriteRenderer>();
        // The 5 is the number of names in kBalls and has to change with it; valid indexes are 0 to
        // 4.
        sprite->SetSprite("player_sprites", kBalls[random.Range(0, 5)]);
        sprite->size = {0.6f, 0.6f};
        ball->AddComponent<engine::Rigidbody2D>();
        auto* collider = ball->AddComponent<engine::CircleCollider2D>();
        // Half the sprite's 0.6, so that balls touch where they are drawn to touch. A new size
        // means changing the sprite, this radius and the starting steps together.
        collider->radius = 0.3f;
        collider->bounciness = 0.3f;
    }
}

}  // namespace

namespace {

// Anchors are fractions of the parent, with x from the left and y from the bottom: this one is the
// middle of the left edge.
constexpr Vec2 kLeft{0.f, 0.5f};
constexpr Vec2 kRight{1.f, 0.5f};
// The loading screen's background blue, here slightly transparent: 0.145 x 255 is about 37, and
// likewise 67 and 103. Title and green repeat that screen's title and progress bar colours in the
// same way.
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
    // The currency is set while the widget is still inactive, so the display already knows which
    // balance it stands for when it wakes.
    widget->AddComponent<CurrencyDisplayController>()->currency = currency;
    widget->SetActive(true);
    return widget;
}

// Lives: the count on a red token, the refill countdown beside it. (The
// count's text sits under "Image", where the balance display looks for it.)
void AddLives(engine::GameObject* bar) {
    engine::GameObject* widget = ui::CreateRect(bar, "Lives", kRight, {-20.f, 0.f}, {330.f, 110.f});
    widget->SetActive(false);
    // In this widget "Image" is a plain rect that holds the token, the count and the infinite
    // sign, not a picture itself. The name still matters, because the display and the timer's
    // paths both go through it.
    engine::GameObject* token = ui::CreateRect(widget, "Image", kLeft, {0.f, 0.f}, {100.f, 100.f});
    ui::CreateImage(token, "Token", ui::kCenter, {}, {100.f, 100.f}, Color{}, "player_sprites", "ball_red")
        ->raycastTarget = false;
    ui::CreateText(token, "RemainingLivesText", "", 54.f, ui::kCenter, {}, {100.f, 100.f})->bold = true;
    ui::CreateText(widget, "CountdownText", "", 44.f, kLeft, {115.f, 0.f}, {215.f, 80.f}, Color{},
                   engine::TextAlignment::MiddleLeft);
    engine::GameObject* infinite = ui::CreateImage(token, "InfiniteImage", ui::kCenter, {}, {100.f, 100.f}, Color{},
                                                   CurrencyDisplayController::kIconSheet, "ui_infinite_lives")
                                       ->gameObject();
    // The infinite sign starts hidden, so the plain count is what shows until the sign is switched
    // on.
    infinite->SetActive(false);
    widget->AddComponent<CurrencyDisplayController>()->currency = CurrencyType::LIFE;
    auto* timer = widget->AddComponent<LifeTimerController>();
    // Paths are relative to the widget and spell out the object names given above; renaming an
    // object means changing its path too.
    timer->livesTextPath = "Image/RemainingLivesText";
    timer->infiniteImagePath = "Image/InfiniteImage";
    widget->SetActive(true);
}

// Gold, diamonds and lives with the refill countdown.
void AddTopBar(engine::GameObject* canvas) {
    // The bar's 1080 units are shared out as 20 to 320 for gold, 340 to 640 for diamonds and 730
    // to 1060 for lives, which are placed from the right edge. A further balance or a wider one
    // would need these positions worked out again.
    engine::GameObject* bar = ui::CreateRect(canvas, "Balances", ui::kTop, {0.f, -75.f}, {1080.f, 130.f});
    AddBalance(bar, "Gold", CurrencyType::GOLD, 20.f);
    AddBalance(bar, "Diamonds", CurrencyType::DIAMOND, 340.f);
    AddLives(bar);
}

// A card over the screen with a title and a way back.
engine::GameObject* AddCard(engine::GameObject* view, const std::string& titleKey, MainScreenController* main,
                            Vec2 size = {940.f, 1380.f}, const std::string& backName = "BackButton") {
    engine::UIImage* card = ui::CreateImage(view, "Card", ui::kCenter, {0.f, -40.f}, size, kPanelColor);
    ui::CreateText(card->gameObject(), "Title", Text(titleKey.c_str()), 90.f, ui::kTop, {0.f, -40.f},
                   {880.f, 130.f}, kTitleColor)
        ->bold = true;
    // The callback keeps main as a bare pointer, so the controller must live as long as the
    // button; both belong to the same scene. The object's name is a parameter because code
    // elsewhere may look a button up by name.
    ui::CreateButton(card->gameObject(), backName, Text("back"), ui::kBottom, {0.f, 50.f}, {420.f, 140.f},
                     [main] { main->GoBack(); });
    return card->gameObject();
}

// The view's object is inactive before the component is added, which gives the caller time to set
// fields and add children before the view wakes. Callers must not expect it to be showing: of the
// views made here, BuildMainScene switches on just the game selector.
template <class View>
View* AddView(engine::GameObject* canvas, const std::string& name) {
    engine::GameObject* object = ui::CreateRect(canvas, name, ui::kCenter, {}, {1080.f, 1920.f});
    object->SetActive(false);
    return object->AddComponent<View>();
}

// A vertical list that grows with its rows.
engine::GameObject* AddColumn(engine::GameObject* parent, const std::string& name, float width, float spacing) {
    // The height of 10 is only a starting value. In FillImprovements, "Content" hangs from a
    // viewport without a VerticalLayout and so fits itself, while "General" and "Infinite" hang
    // from "Content" and leave the fitting to it. This works because a column gets its layout
    // before any inner column is added to it.
    engine::GameObject* column = ui::CreateRect(parent, name, ui::kTop, {}, {width, 10.f});
    auto* layout = column->AddComponent<engine::VerticalLayout>();
    layout->spacing = spacing;
    // The outer column fits itself; inner ones are fitted by their list.
    layout->fitContent = parent->GetComponent<engine::VerticalLayout>() == nullptr;
    layout->childAlignment = engine::TextAlignment::UpperCenter;
    return column;
}

// The habilities for sale, the story's first and the trials' after them.
void FillImprovements(engine::GameObject* card) {
    // The viewport covers 190 to 1190 below the top of the 1500 tall card. The back button's upper
    // edge is at 1310, so scrolled rows do not run beneath it.
    engine::GameObject* viewport = ui::CreateRect(card, "Scroll", ui::kTop, {0.f, -190.f}, {880.f, 1000.f});
    auto* scroll = viewport->AddComponent<engine::UIScrollView>();
    engine::GameObject* content = AddColumn(viewport, "Content", 880.f, 16.f);
    scroll->content = content->GetComponent<engine::RectTransform>();
    engine::GameObject* general = AddColumn(content, "General", 880.f, 14.f);
    // Made between the two columns because the layout follows the order of its children, which
    // puts the heading right above the trials' list.
    engine::GameObject* title = ui::CreateText(content, "InfiniteTitle", Text("trials_habilities"), 56.f, ui::kTop, {},
                                               {880.f, 90.f}, kTitleColor)
                                    ->gameObject();
    engine::GameObject* infinite = AddColumn(content, "Infinite", 880.f, 14.f);
    auto* list = card->AddComponent<HabilityListController>();
    list->generalHabilitiesPanel = general;
    list->infiniteHabilitiesPanel = infinite;
    list->infiniteTitle = title;
    list->showInfinte = true;
    card->AddComponent<engine::AudioSource>()->clip = "coin";
}

RouletteViewController* AddRoulette(engine::GameObject* canvas, MainScreenController* main) {
    auto* view = AddView<RouletteViewController>(canvas, "RoulettePanel");
    view->mainController = main;
    ui::CreateVeil(view->gameObject(), "Veil", 0.7f);
    engine::GameObject* panel = ui::CreateRect(view->gameObject(), "Roulette", ui::kCenter, {}, {1080.f, 1920.f});
    // RouletteController binds its buttons in Awake, so the panel sleeps until the three buttons
    // are assigned. That is also why they are created with no callback.
    panel->SetActive(false);
    engine::GameObject* card =
        ui::CreateImage(panel, "Card", ui::kCenter, {0.f, -40.f}, {940.f, 1300.f}, kPanelColor)->gameObject();
    ui::CreateText(card, "Title", Text("roulette"), 90.f, ui::kTop, {0.f, -40.f}, {880.f, 130.f}, kTitleColor)->bold =
        true;
    auto* roulette = panel->AddComponent<RouletteController>();
    roulette->BuildWheel(*card, {0.f, 30.f}, 700.f);
    // Ads count as active only if the showRewardedAd hook is set at this moment. A hook installed
    // after the scene is built does not change the flag.
    roulette->adsActive = static_cast<bool>(RouletteController::showRewardedAd());
    roulette->spinButton = ui::CreateButton(card, "SpinButton", Text("spin"), ui::kBottom, {-200.f, 60.f},
                                            {360.f, 150.f}, nullptr, kGreen);
    // Occupies exactly the spin button's place, so the two are meant to take turns; shown
    // together, this one would cover the other.
    roulette->adButton = ui::CreateButton(card, "AdButton", Text("watch_video"), ui::kBottom, {-200.f, 60.f},
                                          {360.f, 150.f}, nullptr, kOrange);
    roulette->closeButton = ui::CreateButton(card, "CloseButton", Text("close"), ui::kBottom, {200.f, 60.f},
                                             {360.f, 150.f}, nullptr, Color::FromBytes(208, 84, 104));
    view->roulette = roulette;
    return view;
}

InfiniteSelectorController* AddTrials(engine::GameObject* canvas, MainScreenController* main) {
    auto* view = AddView<InfiniteSelectorController>(canvas, "InfiniteSelector");
    ui::CreateVeil(view->gameObject(), "Veil", 0.6f);
    engine::GameObject* card = AddCard(view->gameObject(), "trials", main, {940.f, 1100.f});
    ui::CreateText(card, "Message", Text("trials_message"), 46.f, ui::kTop, {0.f, -180.f}, {820.f, 140.f});
    // The trial buttons get no callback here; the view is handed the pointers instead. A button
    // added to this card needs a field in the view as well, or nothing can reach it.
    view->scoreTrialButton = ui::CreateButton(card, "ScoreTrialButton", Text("score_trial"), ui::kTop,
                                              {0.f, -400.f}, {640.f, 170.f}, nullptr, kGreen);
    view->timeTrialButton = ui::CreateButton(card, "TimeTrialButton", Text("time_trial"), ui::kTop, {0.f, -610.f},
                                             {640.f, 170.f}, nullptr, kOrange);
    view->versusTrialButton = ui::CreateButton(card, "VersusTrialButton", Text("versus_trial"), ui::kTop,
                                               {0.f, -820.f}, {640.f, 170.f}, nullptr);
    return view;
}

BuyTalvenPanelController* AddBuyTalven(engine::GameObject* canvas, MainScreenController* main) {
    auto* view = AddView<BuyTalvenPanelController>(canvas, "BuyTalvenPanel");
    ui::CreateVeil(view->gameObject(), "Veil", 0.6f);
    engine::GameObject* card = AddCard(view->gameObject(), "light_talven_title", main, {940.f, 1200.f});
    // AddCard returns just the card, so its title is fetched back by object name. If AddCard named
    // that text differently, the view's title would stay unset.
    if (engine::Transform* t = card->transform().Find("Title")) view->title = t->gameObject().GetComponent<engine::UIText>();
    view->talvenImage = ui::CreateImage(card, "Talven", ui::kTop, {0.f, -190.f}, {420.f, 420.f}, Color{});
    view->talvenImage->raycastTarget = false;
    // Description and price start empty, with their space reserved: the picture covers 190 to 610
    // below the card's top, the description 650 to 850 and the price 870 to 960, above the back
    // button at 1010.
    view->description = ui::CreateText(card, "Description", "", 46.f, ui::kTop, {0.f, -650.f}, {820.f, 200.f});
    view->priceText = ui::CreateText(card, "Price", "", 56.f, ui::kTop, {0.f, -870.f}, {820.f, 90.f}, kOrange);
    view->priceText->bold = true;
    return view;
}

// The day's missions: a button with the count waiting to be claimed.
void AddMissionButton(engine::GameObject* parent, MainScreenController* main) {
    engine::UIButton* button = ui::CreateButton(parent, "MissionsButton", Text("missions"), ui::kBottomLeft,
                                                {40.f, 150.f}, {440.f, 150.f}, [main] { main->OpenRewards(); },
                                                Color::FromBytes(61, 160, 222));
    // The positive offsets push the holder 20 to the right of and 30 above the button's corner, so
    // the badge overhangs the button instead of covering its label.
    engine::GameObject* holder = ui::CreateRect(button->gameObject(), "AlertHolder", ui::kTopRight, {20.f, 30.f},
                                                {80.f, 80.f});
    engine::GameObject* badge =
        ui::CreateImage(holder, "Alert", ui::kCenter, {}, {80.f, 80.f}, Color::FromBytes(214, 69, 65))->gameObject();
    ui::CreateText(badge, "Text", "", 46.f, ui::kCenter, {}, {80.f, 80.f})->bold = true;
    // Added once the badge has its "Text" child. The main view is still inactive at this point, so
    // the controller wakes later, with the whole badge built.
    badge->AddComponent<MissionAlertController>();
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
    // Created ahead of the views because their callbacks capture it. Its buttons and panels are
    // assigned over the rest of this function, so code that runs as the component is added cannot
    // count on them.
    auto* main = scene.CreateObject("MainScreenController")->AddComponent<MainScreenController>();

    // The main view: the way into the story and the trials, habilities, shop.
    auto* selector = AddView<GameSelectorPanelController>(canvas, "GameSelectorPanel");
    // A full view width to the left, which puts the hidden view completely outside the canvas. The
    // improvements panel uses the same distance on the right.
    selector->hiddenPos = {-1080.f, 0.f};
    engine::GameObject* mainView = selector->gameObject();
    ui::CreateText(mainView, "Title", "Morvessa", 150.f, ui::kTop, {0.f, -260.f}, {1000.f, 220.f}, kTitleColor)
        ->bold = true;
    main->storyButton = ui::CreateButton(mainView, "StoryButton", Text("play"), ui::kCenter, {0.f, 250.f},
                                         {600.f, 190.f}, nullptr, kGreen);
    main->infiniteButton = ui::CreateButton(mainView, "TrialsButton", Text("trials"), ui::kCenter, {0.f, 60.f},
                                            {600.f, 150.f}, nullptr, Color::FromBytes(61, 160, 222));
    main->openImprovementButton = ui::CreateButton(mainView, "ImproveBtn", Text("habilities"), ui::kCenter,
                                                   {0.f, -120.f}, {600.f, 150.f}, nullptr, kOrange);
    main->shopButton =
        ui::CreateButton(mainView, "ShopButton", Text("shop"), ui::kCenter, {0.f, -300.f}, {600.f, 150.f}, nullptr);
    main->buyTalvenButton = ui::CreateButton(mainView, "BuyTalvenButton", "", ui::kBottomRight, {-40.f, 330.f},
                                             {170.f, 170.f}, nullptr, Color{0.f, 0.f, 0.f, 0.3f});
    // The button shows an icon, so its empty label is switched off. This relies on CreateButton
    // making a text child even for "", since the result is used without a check; passing true lets
    // the search include inactive objects, and the main view is still inactive here.
    main->buyTalvenButton->gameObject()->GetComponentInChildren<engine::UIText>(true)->gameObject()->SetActive(false);
    {
        engine::UIImage* icon = ui::CreateImage(main->buyTalvenButton->gameObject(), "Icon", ui::kCenter, {},
                                                {150.f, 150.f}, Color{});
        // The icon lies over the button and must let presses through to it.
        icon->raycastTarget = false;
        main->buyTalvenButton->gameObject()->AddComponent<BuyTalvenIcon>()->image = icon;
    }
    AddMissionButton(mainView, main);
    main->leaderboardButton = ui::CreateButton(mainView, "LeaderboardButton", "", ui::kBottomLeft, {40.f, 330.f},
                                               {170.f, 170.f}, nullptr, Color{0.f, 0.f, 0.f, 0.3f});
    main->leaderboardButton->gameObject()->GetComponentInChildren<engine::UIText>(true)->gameObject()->SetActive(false);
    ui::CreateImage(main->leaderboardButton->gameObject(), "Icon", ui::kCenter, {}, {140.f, 140.f}, Color{},
                    "UI/ui_icons", "ui_leaderboard")
        ->raycastTarget = false;
    main->menuButton = ui::CreateButton(mainView, "MenuButton", Text("settings"), ui::kBottomRight, {-40.f, 150.f},
                                        {440.f, 150.f}, nullptr, Color{0.4f, 0.45f, 0.55f, 1.f});
    // Off screen to the left until the day's spin is offered.
    main->rouletteButton = ui::CreateButton(mainView, "RouletteBtn", Text("roulette"), kLeft, {40.f, -480.f},
                                            {300.f, 130.f}, nullptr, Color::FromBytes(214, 69, 65));
    // The button's right edge rests at 40 + 300 = 340, so an offset of 400 moves it fully past the
    // screen's edge with 60 to spare. A wider button needs a larger offset.
    main->rouletteButton->gameObject()->AddComponent<RouletteButtonController>()->offset = {400.f, 0.f};
    // Switched on only now, so the icon, mission and roulette button controllers wake with their
    // fields set. Anything added to the main view that depends on such fields belongs above this
    // line.
    mainView->SetActive(true);
    main->gameSelectorPanel = selector;

    auto* improvements = AddView<ImprovementPanelController>(canvas, "ImprovementPanel");
    improvements->hiddenPos = {1080.f, 0.f};
    // The close button gets a name of its own here, which tells it apart from the "BackButton" of
    // the other cards in a search by name.
    FillImprovements(
        AddCard(improvements->gameObject(), "habilities", main, {960.f, 1500.f}, "ImprovementsCloseButton"));
    main->improvementPanel = improvements;

    ShopController* shop = ShopController::Build(*canvas);
    // Closing the shop takes the same way back as the cards' buttons, through the main controller,
    // so its idea of the open view stays in step.
    shop->onClose = [main] { main->GoBack(); };
    main->shopPanel = shop;
    main->menuPanel = MenuPanelController::Build(*canvas, *main);
    main->infiniteModeSelector = AddTrials(canvas, main);
    main->buyTalvenPanel = AddBuyTalven(canvas, main);
    main->roulettePanel = AddRoulette(canvas, main);

    // The balances stay on top of the views; the refill panel over them.
    ui::CreateImage(canvas, "TopBar", ui::kTop, {}, {1080.f, 150.f}, Color{0.f, 0.f, 0.f, 0.35f})->raycastTarget =
        false;
    AddTopBar(canvas);
    BuildRefillLivesPanel(*canvas);

    // Built after the views, the balances and the refill panel, so the question about leaving
    // appears above them all.
    main->leaveDialog = ExitDialog::Build(*canvas);
    main->leaveDialog->answersBackKey = false;  // the main screen's back handles it

    // The guided first upgrade (or the roulette's first spin) for a player
    // who has not done it yet; the guides find the buttons above by name.
    AddMainScreenTutorials(scene);
}

// The world map: one world at a time under the balances, home and the shop
// at the bottom; the refill, the shop and the rating prompt open over it.
void BuildMapScene(engine::Scene& scene) {
    AddSceneBasics(scene);
    engine::GameObject* canvas = ui::CreateCanvas(scene, "MapCanvas");
    // Panels that open over any screen (eggs, toasts) hang from it.
    canvas->tag = "Canvas";
    // The map goes onto the canvas first, so the bar and the panels made below lie over it.
    MapController* map = BuildMapView(scene, *canvas);
    ui::CreateImage(canvas, "TopBar", ui::kTop, {}, {1080.f, 150.f}, Color{0.f, 0.f, 0.f, 0.35f})->raycastTarget =
        false;
    AddTopBar(canvas);
    // The shop over the refill panel: short of gold, the refill opens it and
    // is still there once the gold is bought.
    BuildRefillLivesPanel(*canvas);
    // The map keeps the shop it opens. Unlike in the main scene, no onClose is set here, as there
    // is no main controller to go back through.
    map->shopAnimator = ShopController::Build(*canvas);
    RatePanelController::Build(*canvas);
}

// Camera and event bus are made anew for each of the three scenes, unlike the services from
// AddServices, which are kept. The builders call this before anything else, so both objects exist
// by the time other components are added.
void AddSceneBasics(engine::Scene& scene) {
    engine::GameObject* camera = scene.CreateObject("Main Camera");
    camera->AddComponent<engine::Camera>();
    engine::GameObject* bus = scene.CreateObject("EventManager");
    bus->AddComponent<EventManager>();
}

}  // namespace morvessa
