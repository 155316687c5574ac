#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Installed.h"
#include "engine/CoreTestSupport.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "play/level/ContinueDataManager.h"
#include "play/level/GameController.h"
#include "ui/GameOverPanelController.h"
#include "core/GlobalState.h"
#include "core/GlobalStateScope.h"
#include "play/level/Level.h"
#include "play/level/ScoreManager.h"
#include "ui/ShopController.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "meta/LifeManager.h"
#include "meta/LivesTestSupport.h"
#include "meta/ServerTimer.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "util/UiBuilder.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;
using Inv = InventoryModel;
using Offer = GameOverPanelController::Offer;

TEST(ContinuePricesAndGrants, PriceLadderOfContinuesAndFixedRetryPrice) {
    struct Case {
        std::int32_t retries;
        std::int32_t gold;
    };
    const std::int32_t top = std::numeric_limits<std::int32_t>::max();
    for (Case c : {Case{0, 100}, Case{1, 180}, Case{2, 250}, Case{3, 320}, Case{4, 400}, Case{5, 500},
                   Case{6, 600}, Case{12, 1200}, Case{-1, 100}, Case{-500, 100}, Case{top / 100, top / 100 * 100},
                   Case{top / 100 + 1, top}, Case{top, top}}) {
        EXPECT_EQ(ContinueDataManager::GetContinuePrice(c.retries), CurrencyAmount(c.gold, CurrencyType::GOLD))
            << "retries " << c.retries;
    }
    for (std::int32_t retries : {0, 1, 3, 7, -2})
        EXPECT_EQ(ContinueDataManager::GetRetryPrice(retries), CurrencyAmount(50, CurrencyType::GOLD)) << retries;
}

TEST(ContinuePricesAndGrants, GrantIsTheGlobalHornsAndSecondsWhateverTheArguments) {
    engine::EngineConfig config;
    config.headless = true;
    config.clock = std::make_shared<engine::VirtualClock>();
    engine::Engine eng(config);
    Level* timed = eng.scenes().activeScene().CreateObject("Level")->AddComponent<Level>();
    timed->hasTime = true;
    for (std::int32_t retries : {0, 1, 4, 9}) {
        for (const Level* level : {static_cast<const Level*>(nullptr), static_cast<const Level*>(timed)}) {
            const ContinueData data = ContinueDataManager::GetContinueData(retries, level);
            EXPECT_EQ(data.numHorns, GlobalState::continueHorns);
            EXPECT_EQ(data.seconds, GlobalState::continueSeconds);
        }
    }
    EXPECT_EQ(GlobalState::continueHorns, 5);
    EXPECT_EQ(GlobalState::continueSeconds, 15);
}

// A lost level on the virtual clock: the record saved in a temporary folder,
// the lives manager, a canvas tagged "Canvas" holding the game-over panel,
// and the level settings. Built by the "player1" scene so a retry can ask
// for that scene again.
class ContinuePanelTest : public coretest::CoreTest {
protected:
    // Hooks of this test alone: installed while it lives.
    engine::InstalledState<LifeManager::Services> livesHooks;
    engine::InstalledState<GameOverPanelController::Hooks> gameOverHooks;
    engine::InstalledState<GameController::Hooks> levelHooks;
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("gameover-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        SaveManager::SetDataPath(dir);
        requests = std::make_shared<livestest::FakeWebRequest>();
        ServerTimer::SetWebRequest(requests);
        ServerTimer::SetServerUrlOverride("https://time.example.test");
        GameOverPanelController::hooks().gameContinued = [this](std::int32_t t) { reportedTimes.push_back(t); };
        GameOverPanelController::hooks().exit = [this] { ++exits; };
        GameController::hooks().back = [this](int screens) { backs.push_back(screens); };
        GameOverPanelController::OnContinueGame.Add([this](ContinueData d) { grants.push_back(d); }, this);

        engine->scenes().Register("player1", [this](engine::Scene& scene) { BuildLevelScene(scene); });
        engine->scenes().LoadScene("player1");
        RunFrames(1);
        // The lives outlive the scene, as at start-up.
        Create("ServerTimer")->AddComponent<ServerTimer>();
        Create("Lives")->AddComponent<LifeManager>();
        RunFrames(1);
    }
    void TearDown() override {
        GameOverPanelController::OnContinueGame.RemoveAll(this);
        engine.reset();
        SaveManager::Flush();  // nothing may land in the folder once it is gone
        fs::remove_all(dir);
    }

    void BuildLevelScene(engine::Scene& scene) {
        canvas = UiBuilder::CreateCanvas(scene, "Canvas");
        canvas->tag = "Canvas";
        level = scene.CreateObject("Level")->AddComponent<Level>();
        panel = GameOverPanelController::Build(*canvas);
        panel->level = level;
    }

    void Begin(std::int32_t gold, std::int32_t lives, std::int32_t levelID, bool canContinue, bool hasTime = true) {
        SaveData record;
        record.gold = gold;
        record.lives = lives;
        record.currentlyPlaying = true;
        SaveManager::saveData() = std::make_shared<SaveData>(record);
        Inv::Reset();
        level->levelID = levelID;
        level->canContinue = canContinue;
        level->hasTime = hasTime;
    }

    void Lose() {
        ScoreManager score(GoalDictionary{{GoalType::BLUE_BADGE, 3}, {GoalType::RED_BADGE, 2}});
        score.SetScore(GoalType::BLUE_BADGE, 1);
        panel->Show(score, "You ran out of horns!");
        RunFrames(30);  // the show fade, in real time
    }
    // Presses as the player does: the button's completed tap.
    static void Press(engine::UIButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->gameObject()->activeInHierarchy()) << button->gameObject()->name << " is hidden";
        button->onClick.Raise();
    }
    static bool Shown(engine::GameObject* obj) { return obj != nullptr && obj->activeInHierarchy(); }
    static bool Shown(engine::Component* c) { return c != nullptr && Shown(c->gameObject()); }

    const SaveData& Saved() { return *SaveManager::saveData(); }

    int SiblingIndex(engine::GameObject* obj) {
        const auto& kids = canvas->transform().children();
        for (std::size_t i = 0; i < kids.size(); ++i)
            if (kids[i] == &obj->transform()) return static_cast<int>(i);
        return -1;
    }

    GameServices services;  // record, inventory and server time of this test alone
    testsupport::GlobalStateScope globals;
    fs::path dir;
    std::shared_ptr<livestest::FakeWebRequest> requests;
    engine::GameObject* canvas = nullptr;
    Level* level = nullptr;
    GameOverPanelController* panel = nullptr;
    std::vector<ContinueData> grants;
    std::vector<std::int32_t> reportedTimes;
    std::vector<int> backs;
    int exits = 0;
};

// Six losses in one visit of a level that allows continues: each continue
// asks the next price of the ladder, takes exactly that gold, adds a life up
// to the maximum, saves, and grants 5 horns and 15 seconds.
TEST_F(ContinuePanelTest, EachContinueOfAVisitPaysTheNextPriceAndGrantsHornsAndSeconds) {
    Begin(/*gold*/ 2000, /*lives*/ 3, /*level*/ 15, /*canContinue*/ true);
    const std::int32_t ladder[] = {100, 180, 250, 320, 400, 500};
    std::int32_t gold = 2000;
    std::int32_t lives = 3;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("continue " + std::to_string(i + 1));
        Lose();
        ASSERT_TRUE(Shown(panel));
        ASSERT_EQ(panel->offer(), Offer::CONTINUE);
        EXPECT_EQ(panel->amount, CurrencyAmount(ladder[i], CurrencyType::GOLD));
        EXPECT_EQ(panel->continuePrice->text, std::to_string(ladder[i]));
        EXPECT_EQ(panel->hornNum->text, "x5");
        EXPECT_EQ(panel->clockNum->text, "15s");
        EXPECT_TRUE(Shown(panel->clockAid));
        EXPECT_TRUE(Shown(panel->giveUpButton));
        EXPECT_FALSE(Shown(panel->retryButton));

        Press(panel->continueButton);
        gold -= ladder[i];
        lives = std::min(lives + 1, GlobalState::maxLives);
        EXPECT_EQ(Inv::GetGold(), gold);
        EXPECT_EQ(Inv::GetLives(), lives);
        EXPECT_EQ(Saved().gold, gold) << "the payment is written to the record";
        EXPECT_EQ(Saved().lives, lives);
        ASSERT_EQ(grants.size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(grants.back().numHorns, 5);
        EXPECT_EQ(grants.back().seconds, 15);
        EXPECT_EQ(panel->continuedTimes, i + 1);
        EXPECT_EQ(reportedTimes.back(), i + 1);

        // A second tap while the panel fades out buys nothing more.
        panel->Continue();
        EXPECT_EQ(Inv::GetGold(), gold);
        EXPECT_EQ(grants.size(), static_cast<std::size_t>(i + 1));

        RunFrames(30);
        EXPECT_FALSE(Shown(panel)) << "the panel leaves after a continue";
        EXPECT_FALSE(engine->scenes().loadPending()) << "a continue does not restart the level";
    }
    EXPECT_EQ(gold, 2000 - (100 + 180 + 250 + 320 + 400 + 500));
    SaveManager::Flush();
    auto onDisk = SaveManager::LoadLocalData();
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->gold, gold);
}

// Short of gold: nothing is charged or granted, the shop opens over the panel
// (below the header) with the context "game_continue", and the offer stays.
// Once the shop is closed and the gold is there, the same press pays.
TEST_F(ContinuePanelTest, NotEnoughGoldOpensTheShopAndKeepsTheOffer) {
    Begin(/*gold*/ 99, /*lives*/ 5, /*level*/ 30, /*canContinue*/ true);
    Lose();
    Press(panel->continueButton);
    EXPECT_EQ(Inv::GetGold(), 99);
    EXPECT_EQ(Inv::GetLives(), 5);
    EXPECT_TRUE(grants.empty());
    EXPECT_TRUE(reportedTimes.empty());
    EXPECT_EQ(panel->continuedTimes, 0);
    EXPECT_EQ(GlobalState::shopContext, "game_continue");

    ShopController* shop = panel->openShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->transform().parent(), &canvas->transform());
    engine::GameObject* headerGroup = &panel->header->transform().parent()->gameObject();
    EXPECT_GT(SiblingIndex(shop->gameObject()), SiblingIndex(panel->gameObject())) << "drawn over the panel";
    EXPECT_LT(SiblingIndex(shop->gameObject()), SiblingIndex(headerGroup)) << "drawn under the header";
    EXPECT_TRUE(Shown(panel));
    EXPECT_EQ(panel->offer(), Offer::CONTINUE);

    Press(shop->closeButton);
    RunFrames(30);
    EXPECT_EQ(panel->openShop(), nullptr);
    EXPECT_TRUE(engine->scenes().activeScene().FindObjectsOfType<ShopController>(true).empty())
        << "the closed shop is gone";

    Inv::AddGold(1);
    Press(panel->continueButton);
    EXPECT_EQ(Inv::GetGold(), 0);
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(panel->continuedTimes, 1);
}

// Below minLevelToContinue only the free retry is offered: it costs a life
// and restarts the level, or goes back to the map when that was the last life.
TEST_F(ContinuePanelTest, BelowMinLevelOnlyTheFreeRetryIsOffered) {
    struct Case {
        std::int32_t lives;
        bool restarts;
    };
    for (Case c : {Case{3, true}, Case{1, false}}) {
        SCOPED_TRACE("lives " + std::to_string(c.lives));
        Begin(/*gold*/ 1000, c.lives, /*level*/ GlobalState::minLevelToContinue - 1, /*canContinue*/ true);
        backs.clear();
        Lose();
        ASSERT_EQ(panel->offer(), Offer::FREE_RETRY);
        EXPECT_TRUE(Shown(panel->retryButton));
        EXPECT_FALSE(Shown(panel->continuePanel));
        EXPECT_FALSE(Shown(panel->giveUpButton));
        auto* column = panel->scorePanel->transform().parent()->gameObject().GetComponent<engine::VerticalLayout>();
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->padding.bottom, column->padding.top);

        // The hidden continue button cannot be bought through.
        panel->Continue();
        EXPECT_EQ(Inv::GetGold(), 1000);
        EXPECT_TRUE(grants.empty());

        Press(panel->retryButton);
        EXPECT_EQ(Inv::GetLives(), c.lives - 1);
        EXPECT_EQ(Saved().lives, c.lives - 1);
        EXPECT_EQ(Inv::GetGold(), 1000) << "the free retry costs no gold";
        if (c.restarts) {
            ASSERT_TRUE(engine->scenes().loadPending());
            EXPECT_EQ(*engine->scenes().pendingScene(), "player1");
            EXPECT_TRUE(backs.empty());
        } else {
            EXPECT_FALSE(engine->scenes().loadPending());
            EXPECT_EQ(backs, std::vector<int>{1});
        }
        RunFrames(1);  // a restart builds a new scene with a new panel
        panel->level = level;
    }
}

// A level from 15 on without continues sells a retry for 50 gold on the
// continue button: it pays, adds a life and restarts the level, granting
// nothing to the running game.
TEST_F(ContinuePanelTest, WithoutCanContinueTheButtonSellsARetry) {
    Begin(/*gold*/ 120, /*lives*/ 2, /*level*/ 40, /*canContinue*/ false);
    engine::GameObject* box = &panel->continuePanel->transform().parent()->gameObject();
    Lose();
    ASSERT_EQ(panel->offer(), Offer::PAID_RETRY);
    EXPECT_EQ(panel->amount, CurrencyAmount(50, CurrencyType::GOLD));
    EXPECT_EQ(panel->continuePrice->text, "50");
    EXPECT_EQ(panel->continueText->text, "Retry");
    EXPECT_EQ(panel->continueButton->transform().parent(), &box->transform()) << "moved out of the offer group";
    EXPECT_FALSE(Shown(panel->continuePanel));
    EXPECT_TRUE(Shown(panel->continueButton));
    const auto& column_kids = box->transform().children();
    const auto at = [&](engine::Component* c) {
        return std::find(column_kids.begin(), column_kids.end(), &c->transform()) - column_kids.begin();
    };
    EXPECT_LT(at(panel->continueButton), at(panel->giveUpButton)) << "the bought retry stays above the give-up";
    EXPECT_TRUE(Shown(panel->giveUpButton));
    EXPECT_FALSE(Shown(panel->retryButton));
    auto* column = box->GetComponent<engine::VerticalLayout>();
    EXPECT_EQ(column->padding.bottom, column->padding.top);

    Press(panel->continueButton);
    EXPECT_EQ(Inv::GetGold(), 70);
    EXPECT_EQ(Inv::GetLives(), 3);
    EXPECT_EQ(Saved().gold, 70);
    EXPECT_TRUE(grants.empty()) << "a retry grants nothing to the lost game";
    EXPECT_EQ(reportedTimes, std::vector<std::int32_t>{1});
    ASSERT_TRUE(engine->scenes().loadPending());
    EXPECT_EQ(*engine->scenes().pendingScene(), "player1");
}

TEST_F(ContinuePanelTest, BoughtRetryShortOfGoldOpensTheShop) {
    Begin(/*gold*/ 49, /*lives*/ 2, /*level*/ 40, /*canContinue*/ false);
    Lose();
    Press(panel->continueButton);
    EXPECT_EQ(Inv::GetGold(), 49);
    EXPECT_EQ(Inv::GetLives(), 2);
    EXPECT_NE(panel->openShop(), nullptr);
    EXPECT_FALSE(engine->scenes().loadPending());
}

// A level without a count-down offers the horns of the continue, not seconds.
TEST_F(ContinuePanelTest, UntimedLevelHidesTheSecondsOfTheContinue) {
    Begin(/*gold*/ 500, /*lives*/ 5, /*level*/ 15, /*canContinue*/ true, /*hasTime*/ false);
    Lose();
    ASSERT_EQ(panel->offer(), Offer::CONTINUE);
    EXPECT_TRUE(Shown(panel->hornNum));
    EXPECT_FALSE(Shown(panel->clockAid));
    Press(panel->continueButton);
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(grants[0].numHorns, 5);
}

// Giving up ends the game in progress, costs a life and leaves the level.
TEST_F(ContinuePanelTest, GiveUpCostsALifeAndLeaves) {
    Begin(/*gold*/ 500, /*lives*/ 4, /*level*/ 22, /*canContinue*/ true);
    Lose();
    Press(panel->giveUpButton);
    EXPECT_FALSE(Inv::IsCurrentlyPlaying());
    EXPECT_EQ(Inv::GetLives(), 3);
    EXPECT_FALSE(Saved().currentlyPlaying);
    EXPECT_EQ(Saved().lives, 3);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(Inv::GetGold(), 500);
    EXPECT_TRUE(grants.empty());
}

}  // namespace
}  // namespace morvessa
