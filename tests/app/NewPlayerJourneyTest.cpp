// A new player's way through the game, driven only by injected input on the
// real scenes: from the start-up into level 1, a win played through the
// touch input by the bot, the prize collected, the guided first upgrade, a
// mission claimed, the roulette spun, the next day's gift, and lives run out
// and bought back with gold.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "app/GreedyBot.h"
#include "app/Scenes.h"
#include "core/GlobalState.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/LifeManager.h"
#include "meta/LivesTestSupport.h"
#include "meta/MissionManager.h"
#include "meta/ServerTimer.h"
#include "meta/TalvenHability.h"
#include "persistence/SaveData.h"
#include "util/DateTime.h"
#include "persistence/SaveManager.h"
#include "play/level/GameController.h"
#include "ui/DailyGiftPanelController.h"
#include "ui/AdPanels.h"
#include "ui/ExitDialog.h"
#include "ui/HouseAdCard.h"
#include "ui/HelpPanel.h"
#include "ui/LevelScreen.h"
#include "ui/MainScreen.h"
#include "ui/MainScreenViews.h"
#include "ui/MenuPanel.h"
#include "ui/MapButtons.h"
#include "ui/MapController.h"
#include "ui/MissionButtonController.h"
#include "ui/MissionPanelCoontroller.h"
#include "ui/Navigation.h"
#include "ui/PrizePanel.h"
#include "ui/RefillLivesPanelController.h"
#include "ui/RouletteController.h"
#include "ui/ShopController.h"
#include "ui/StorePurchaseDialog.h"
#include "ui/TutorialController.h"

namespace morvessa {
namespace {

constexpr std::int64_t kDayMicros = 24LL * 3600LL * 1000000LL;

class NewPlayerJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() / ("morvessa-journey-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        options.headless = true;
        options.dataDir = dataDir.string();
        options.seed = 1;
        options.logLevel = "off";
        StartApp(0);
    }
    void TearDown() override {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    // A run of the game `days` after the first one's date; the date server
    // answers with the same day.
    void StartApp(int days) {
        app.reset();
        app = std::make_unique<GameApp>(options);
        Clock().SetWallUtcMicros(engine::VirtualClock::kDefaultWallUtcMicros + days * kDayMicros);
        dates = std::make_shared<livestest::FakeWebRequest>();
        ServerTimer::SetWebRequest(dates);
        ServerTimer::SetServerUrlOverride("https://time.example.test");
        // The levels play through the touch input, the bot's hand on it.
        app->SetLevelSceneBuilder([](engine::Scene& scene) {
            BuildLevelScene(scene);
            scene.CreateObject("Bot")->AddComponent<GreedyBot>();
        });
    }
    engine::Engine& eng() { return app->engine(); }
    engine::Scene& scene() { return eng().scenes().activeScene(); }
    engine::VirtualClock& Clock() { return dynamic_cast<engine::VirtualClock&>(eng().time().clock()); }
    // The date server answers with the virtual clock's time.
    void Frame() {
        while (dates && !dates->waiting.empty())
            dates->AnswerDate(DateTime::FromUnixMicros(Clock().WallUtcMicros()).ToString());
        eng().RunFrame();
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) Frame();
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    bool Reached(const std::string& name) {
        NavigationController* nav = NavigationController::instance;
        return scene().name() == name && nav && !nav->fading();
    }
    engine::Rect Laid(engine::GameObject& object) {
        app->renderer()->DrawFrame(eng());  // lays the canvases out
        auto* rect = object.GetComponent<engine::RectTransform>();
        return rect ? rect->screenRect() : engine::Rect{};
    }
    // A tap in the middle of the button as it is laid out on the screen
    // (scrolled into view first when it sits in a scroll).
    void Tap(engine::UIButton* button) {
        ASSERT_NE(button, nullptr);
        engine::GameObject& object = *button->gameObject();
        if (auto* scroll = object.GetComponentInParent<engine::UIScrollView>()) {
            const engine::Rect r = Laid(object);
            const engine::Rect view = Laid(*scroll->gameObject());
            auto* canvas = object.GetComponentInParent<engine::Canvas>();
            const float scale = canvas && canvas->scaleFactor() > 0.f ? canvas->scaleFactor() : 1.f;
            scroll->SetContentOffset(scroll->contentOffset() +
                                     ((r.y + r.h * 0.5f) - (view.y + view.h * 0.5f)) / scale);
            Frame();
        }
        const engine::Rect r = Laid(object);
        ASSERT_GT(r.w, 0.f) << object.name;
        const engine::Vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        eng().input().InjectPointerDown(centre);
        Frame();
        eng().input().InjectPointerUp(centre);
        Frame();
    }
    engine::UIButton* Button(const std::string& name) {
        engine::GameObject* object = scene().Find(name);
        EXPECT_NE(object, nullptr) << name << " in " << scene().name();
        return object ? object->GetComponent<engine::UIButton>() : nullptr;
    }
    engine::UIButton* Below(engine::GameObject* parent, const std::string& path) {
        engine::Transform* t = parent ? parent->transform().Find(path) : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject().GetComponent<engine::UIButton>() : nullptr;
    }
    void TapOk() {
        HelpPanel* panel = HelpPanel::SearchMe(eng());
        ASSERT_TRUE(panel && panel->isOpen()) << "a guide's panel with OK";
        Tap(panel->positiveButton);
        Frames(20);
    }
    // The map's button of a level, as the map shows it.
    engine::UIButton* LevelButton(std::int32_t id) {
        for (auto* b : scene().FindObjectsOfType<MapLevelButtonController>())
            if (b->levelID == id) return b->btn;
        ADD_FAILURE() << "no button of level " << id << " on the map";
        return nullptr;
    }
    // Back from a level the map may ask for a rating or show an ad (its
    // notice, the ad, the offer after it): each is closed as a player would.
    void SitOutWhatTheMapShows() {
        for (int quiet = 0, frame = 0; quiet < 60 && frame < 60 * 60; ++frame) {
            Frame();
            ++quiet;
            if (scene().Find("PreAdNotice")) {
                quiet = 0;
            } else if (auto* ad = scene().FindObjectOfType<HouseAdCard>()) {
                quiet = 0;
                if (ad->closeButton && ad->closeButton->interactable) Tap(ad->closeButton);
            } else if (auto* offer = scene().FindObjectOfType<PostAdPanelController>()) {
                quiet = 0;
                Tap(offer->closeButton);
            } else if (RatePanelController::instance &&
                       RatePanelController::instance->gameObject()->activeInHierarchy()) {
                quiet = 0;
                Tap(Button("LaterButton"));
            }
        }
    }
    const SaveData& Record() { return *SaveManager::saveData(); }
    std::int32_t SavedLevelOf(HabilityType type) {
        for (const HabilityEntry& h : Record().GetHabilities())
            if (h.type == type) return h.level;
        return -1;
    }

    std::filesystem::path dataDir;
    AppOptions options;
    std::unique_ptr<GameApp> app;
    std::shared_ptr<livestest::FakeWebRequest> dates;
};

TEST_F(NewPlayerJourneyTest, FromTheStartUpThroughTheFirstDaysToARefillBoughtWithGold) {
    // ---- the start-up takes a new player into level 1, which the bot wins ----
    app->LoadScene("start");
    ASSERT_TRUE(RunUntil([&] { return Reached("player1"); }, 1500)) << "a new player starts in level 1";
    const std::int32_t goldBefore = InventoryModel::GetGold();

    // 60 frames a second: five minutes of play at most.
    PrizePanel* prize = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        prize = scene().FindObjectOfType<PrizePanel>();
        return prize && prize->collectBtn && prize->collectBtn->gameObject()->activeInHierarchy() &&
               prize->collectBtn->interactable;
    }, 60 * 300)) << "the bot won level 1 and the prize panel offers Collect; in " << scene().name()
                   << (prize ? " with a prize panel" : " without a prize panel");
    EXPECT_TRUE(LevelModel::IsComplete(1));

    // The panel settles (it pops in, its header slides down) before the tap.
    Frames(180);
    Tap(prize->collectBtn);
    // The first visit of level 1 leaves past the map to the main screen.
    ASSERT_TRUE(RunUntil([&] { return Reached("main"); }, 1500)) << "after Collect: " << scene().name();
    EXPECT_GT(InventoryModel::GetGold(), goldBefore) << "the prize was paid";
    EXPECT_TRUE(LevelModel::IsAvailable(2)) << "the next level is open";
    EXPECT_EQ(NavigationController::instance->stack, std::vector<std::string>{});
    const std::int32_t goldWon = InventoryModel::GetGold();
    const std::int32_t diamondsWon = InventoryModel::GetDiamonds();

    // ---- the guided first upgrade ----
    MainScreenController* main = MainScreenController::Instance(eng());
    ASSERT_NE(main, nullptr);
    Frames(60);
    ASSERT_NE(scene().FindObjectOfType<Tutorial_HabilitiesController>(), nullptr) << "the guide starts";
    TalvenHability* bounce = InventoryModel::GetHability(HabilityType::BOUNCE);
    ASSERT_EQ(bounce->GetLevel(), 0);
    Tap(main->storyButton);
    EXPECT_EQ(scene().name(), "main") << "the guide holds every button but the habilities'";
    Tap(main->openImprovementButton);
    Frames(30);
    ASSERT_EQ(main->GetContext(), ScreenContext::IMPROVEMENTS);
    TapOk();
    const CurrencyAmount upgradePrice = bounce->GetPrice();
    ASSERT_EQ(upgradePrice.currency, CurrencyType::DIAMOND);
    Tap(Below(scene().Find("hability_" + bounce->GetId()), "PanelPrice"));
    Frames(10);
    EXPECT_EQ(bounce->GetLevel(), 1);
    // The guide gave what the upgrade cost as the screen opened.
    EXPECT_EQ(InventoryModel::GetDiamonds(), diamondsWon - upgradePrice.amount);
    EXPECT_EQ(InventoryModel::GetGold(), goldWon);
    EXPECT_EQ(SavedLevelOf(HabilityType::BOUNCE), 1) << "saved";
    Tap(Button("ImprovementsCloseButton"));
    Frames(60);
    EXPECT_EQ(main->GetContext(), ScreenContext::MAIN);
    Tap(main->storyButton);
    ASSERT_TRUE(RunUntil([&] { return Reached("map"); }, 1500)) << "the guide ends on Play: " << scene().name();
    Tap(Button("BackButton"));
    ASSERT_TRUE(RunUntil([&] { return Reached("main"); }, 1500));
    main = MainScreenController::Instance(eng());
    Frames(30);
    EXPECT_FALSE(TutorialController::AnyRunning(scene())) << "upgraded: no guide";

    // ---- a mission of the day claimed ----
    ASSERT_GT(MissionManager::ClaimableCount(), 0) << "level 1 won without a miss";
    Tap(Button("MissionsButton"));
    Frames(20);
    ASSERT_EQ(main->GetContext(), ScreenContext::SHOP);
    auto* missions = main->shopPanel->gameObject()->GetComponentInChildren<MissionPanelCoontroller>(true);
    ASSERT_NE(missions, nullptr);
    MissionButtonController* claimable = nullptr;
    for (MissionButtonController* b : missions->buttons())
        if (MissionManager::GetTodaysMissions()[b->missionIndex()].CanBeClaimed()) claimable = b;
    ASSERT_NE(claimable, nullptr);
    const Mission& mission = MissionManager::GetTodaysMissions()[claimable->missionIndex()];
    const std::int32_t goldBeforeClaim = InventoryModel::GetGold();
    const std::int32_t diamondsBeforeClaim = InventoryModel::GetDiamonds();
    Tap(claimable->gameObject()->GetComponent<engine::UIButton>());
    EXPECT_TRUE(mission.hasBeenRewarded);
    EXPECT_EQ(InventoryModel::GetGold() + InventoryModel::GetDiamonds(),
              goldBeforeClaim + diamondsBeforeClaim + mission.reward.amount);
    EXPECT_EQ(MissionManager::ClaimableCount(), 0);
    EXPECT_TRUE(Record().missions.at(claimable->missionIndex()).rewarded) << "saved";
    Tap(dynamic_cast<ShopController*>(main->shopPanel)->closeButton);
    Frames(30);
    EXPECT_EQ(main->GetContext(), ScreenContext::MAIN);

    // ---- the roulette, once the story reaches it ----
    // The levels up to the roulette's are played as level 1 was; the record
    // says so here instead of playing them all.
    for (std::int32_t id = 2; id < GlobalState::levelToShowRoulette; ++id) {
        LevelModel::MakeComplete(id);
        LevelModel::UnLockNext(id);
    }
    SaveManager::WriteLevels();
    SaveManager::Save();
    Tap(main->storyButton);
    ASSERT_TRUE(RunUntil([&] { return Reached("map"); }, 1500));
    Tap(Button("BackButton"));
    ASSERT_TRUE(RunUntil([&] { return Reached("main"); }, 1500));
    main = MainScreenController::Instance(eng());
    ASSERT_TRUE(RunUntil([&] { return main->rouletteButton->interactable; }, 300)) << "never spun: offered";
    ASSERT_NE(scene().FindObjectOfType<Tutorial_Roulette>(), nullptr) << "its guide points at it";
    Tap(main->rouletteButton);
    Frames(40);
    ASSERT_EQ(main->GetContext(), ScreenContext::ROULETTE);
    auto* view = dynamic_cast<RouletteViewController*>(main->roulettePanel);
    ASSERT_NE(view, nullptr);
    const std::int32_t goldBeforeSpin = InventoryModel::GetGold();
    const auto consumablesBeforeSpin = InventoryModel::GetConsumables();
    Tap(view->roulette->spinButton);
    EXPECT_TRUE(view->roulette->IsSpinning());
    ASSERT_TRUE(RunUntil([&] {
        return !view->roulette->IsSpinning() && view->roulette->closeButton->interactable;
    }, 900)) << "the wheel stops";
    EXPECT_TRUE(InventoryModel::GetGold() != goldBeforeSpin || InventoryModel::GetConsumables() != consumablesBeforeSpin)
        << "the prize was paid";
    EXPECT_FALSE(InventoryModel::GetLastRouletteSpin().IsUnset());
    // Stored to the second.
    EXPECT_EQ(Record().GetLastRouletteSpin().ToString(), InventoryModel::GetLastRouletteSpin().ToString()) << "saved";
    Tap(view->roulette->closeButton);
    ASSERT_TRUE(RunUntil([&] { return main->GetContext() == ScreenContext::MAIN; }, 300));

    // ---- the next day: the game starts again and gives the day's gift ----
    const std::int32_t livesBefore = InventoryModel::GetLives();
    SaveManager::Flush();
    StartApp(1);
    app->LoadScene("start");
    ASSERT_TRUE(RunUntil([&] { return Reached("main"); }, 1500)) << "level 1 done: the main screen";
    EXPECT_EQ(LevelModel::GetLastUnlocked(), GlobalState::levelToShowRoulette) << "the record came back";
    EXPECT_EQ(InventoryModel::GetHability(HabilityType::BOUNCE)->GetLevel(), 1);
    EXPECT_GE(InventoryModel::GetLives(), livesBefore);
    DailyGiftPanelController* gift = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (gift = scene().FindObjectOfType<DailyGiftPanelController>()) != nullptr; },
                         240))
        << "the second day's gift";
    EXPECT_EQ(Record().visitDays, 2);
    Frames(60);
    Tap(gift->gameObject()->GetComponentInChildren<engine::UIButton>());
    EXPECT_EQ(Record().visitGivenGifts, (std::vector<std::int32_t>{2}));
    // The second day's gift is half an hour of infinite lives: it runs out
    // on the virtual clock first.
    ASSERT_TRUE(InventoryModel::HasInfiniteLives());
    Clock().Advance(InventoryModel::GetInfiniteLivesInterval().count() + 60LL * 1000000LL);
    Frames(30);
    ASSERT_FALSE(InventoryModel::HasInfiniteLives());

    // ---- out of lives: the level is refused, the refill is bought with gold ----
    main = MainScreenController::Instance(eng());
    Frames(60);
    Tap(main->storyButton);
    ASSERT_TRUE(RunUntil([&] { return Reached("map"); }, 1500));
    // A level played before, on the world the map opens at.
    const std::int32_t level = GlobalState::levelToShowRoulette - 1;
    for (int lost = 0; LifeManager::HasLives(); ++lost) {
        ASSERT_LT(lost, GlobalState::maxLives) << "every level left costs a life";
        Frames(30);
        Tap(LevelButton(level));
        ASSERT_TRUE(RunUntil([&] { return Reached("player1"); }, 1500)) 
            << "with a life the level opens (after " << lost << " lost), in " << scene().name();
        // Leaving costs a life once the first horn is fired.
        GameController* game = nullptr;
        ASSERT_TRUE(RunUntil([&] { return (game = GameController::Instance(eng())) && game->levelStarted; },
                             60 * 60));
        const std::int32_t lives = InventoryModel::GetLives();
        eng().input().InjectKey(SDLK_ESCAPE);
        Frames(30);
        Tap(Button("YesButton"));
        ASSERT_TRUE(RunUntil([&] { return Reached("map"); }, 1500)) << "the exit goes back to the map";
        SitOutWhatTheMapShows();
        EXPECT_EQ(InventoryModel::GetLives(), lives - 1);
        EXPECT_EQ(Record().lives, lives - 1) << "saved";
    }
    Frames(30);
    Tap(LevelButton(level));
    Frames(30);
    EXPECT_EQ(scene().name(), "map") << "no life: no level";
    RefillLivesPanelController* refill = RefillLivesPanelController::instance;
    ASSERT_NE(refill, nullptr);
    ASSERT_TRUE(refill->visible());
    const std::int32_t price = GlobalState::fillLivesPrice;
    // The gold earned so far falls short: the refill opens the map's own
    // shop over it, where the player buys gold.
    ASSERT_LT(InventoryModel::GetGold(), price);
    const std::int32_t goldBeforeShop = InventoryModel::GetGold();
    Tap(refill->button);
    Frames(30);
    EXPECT_EQ(scene().name(), "map");
    EXPECT_EQ(GlobalState::shopContext, "life_refill");
    auto* map = scene().FindObjectOfType<MapController>();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->shopAnimator->gameObject()->activeSelf()) << "the map's shop is open";
    Tap(Below(scene().Find("Product_mv_gold_s"), "BuyButton"));
    auto* dialog = scene().FindObjectOfType<StorePurchaseDialog>();
    ASSERT_NE(dialog, nullptr);
    Tap(dialog->buyButton);
    EXPECT_GT(InventoryModel::GetGold(), goldBeforeShop) << "the test store paid";
    EXPECT_EQ(InventoryModel::GetLives(), 0) << "buying gold is not the refill";
    eng().input().InjectKey(SDLK_ESCAPE);  // the thanks
    Frames(10);
    eng().input().InjectKey(SDLK_ESCAPE);  // the shop
    Frames(30);
    ASSERT_TRUE(refill->visible()) << "the refill waits under the shop";
    const std::int32_t goldBeforeRefill = InventoryModel::GetGold();
    ASSERT_GE(goldBeforeRefill, price);
    Tap(refill->button);
    EXPECT_EQ(InventoryModel::GetLives(), GlobalState::maxLives);
    EXPECT_EQ(InventoryModel::GetGold(), goldBeforeRefill - price);
    EXPECT_EQ(Record().lives, GlobalState::maxLives) << "saved";
    Frames(200);
    EXPECT_FALSE(refill->visible());
    Tap(LevelButton(level));
    ASSERT_TRUE(RunUntil([&] { return Reached("player1"); }, 1500)) << "lives again: the level opens";
}

}  // namespace
}  // namespace morvessa
