// The meta game's screens in the running game (headless app, virtual clock),
// driven by injected keys and button presses: the confirmation dialog, the
// settings, the shop through the desktop test store, the habilities, lives
// gating a level, missions and the roulette.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "content/LocalizationManager.h"
#include "core/GlobalState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/LifeManager.h"
#include "meta/LivesTestSupport.h"
#include "meta/Mission.h"
#include "meta/MissionManager.h"
#include "meta/ServerTimer.h"
#include "meta/TalvenHability.h"
#include "persistence/LocalStorage.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "ui/DesktopWindow.h"
#include "ui/ExitDialog.h"
#include "ui/GenericPanel.h"
#include "ui/HelpPanel.h"
#include "ui/MainScreen.h"
#include "ui/MainScreenViews.h"
#include "ui/MenuPanel.h"
#include "ui/MissionButtonController.h"
#include "ui/MissionPanelCoontroller.h"
#include "ui/Navigation.h"
#include "ui/RefillLivesPanelController.h"
#include "ui/RouletteController.h"
#include "ui/RoulettePrizeCard.h"
#include "ui/ShopController.h"
#include "ui/StorePurchaseDialog.h"
#include "ui/TutorialController.h"

namespace morvessa {
namespace {

// Each test owns a whole GameApp over a private data directory, and game time passes only while a
// helper runs frames. Reaching a state therefore means injecting something and then stepping,
// either by a fixed count with Frames or up to a condition with RunUntil. Most tests begin with
// StartOnTheMainScreen, which saves a prepared player and starts a second app on the same
// directory through Restart. Restart destroys the running app, so pointers to its objects must be
// looked up again afterwards; main is refreshed there.
class MetaScreensInAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running side by side out of each
        // other's saves. A process id can come round again, so leftovers are removed before the
        // app is built.
        dataDir = std::filesystem::temp_directory_path() /
                  ("morvessa-meta-screens-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        options.headless = true;
        options.dataDir = dataDir.string();
        // A fixed seed keeps random choices the same from run to run. The options live in the
        // fixture because Restart builds the next app from them, on the same directory.
        options.seed = 3;
        options.logLevel = "off";
        app = std::make_unique<GameApp>(options);
    }
    void TearDown() override {
        // The app goes first, while its data directory still exists. The error_code overload then
        // reports a failed removal without throwing out of the teardown.
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    engine::Engine& eng() { return app->engine(); }
    // Fetched anew at each call, since the active scene is replaced during a test.
    engine::Scene& scene() { return eng().scenes().activeScene(); }
    NavigationController* Nav() { return NavigationController::instance; }
    // The condition is tested before each frame and once more after the last, so a condition that
    // already holds costs no frame, and n frames allow n + 1 tests. Callers use this to do work in
    // the condition, such as answering date requests. The result is false when the frames run out.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 1500) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            eng().RunFrame();
        }
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng().RunFrame();
    }
    bool ReachScene(const std::string& name) {
        // The name alone is not enough: the new scene can be active while the fade still runs.
        // Nav() is tested before it is used because there may be no controller yet.
        return RunUntil([&] { return scene().name() == name && Nav() && !Nav()->fading(); });
    }
    void Key(SDL_Keycode key) {
        // The key is queued first and the frame after it lets the game see it. What takes longer
        // than that one frame needs Frames or RunUntil afterwards.
        eng().input().InjectKey(key);
        eng().RunFrame();
    }
    // The first object named `name` below `root`, depth first.
    static engine::GameObject* FindBelow(engine::Transform& root, const std::string& name) {
        for (engine::Transform* child : root.children()) {
            // A child is compared before its own descendants, and those before its next sibling.
            // The root itself is never compared.
            if (child->gameObject().name == name) return &child->gameObject();
            if (engine::GameObject* found = FindBelow(*child, name)) return found;
        }
        return nullptr;
    }
    // A button by name, or by "parent/child" names, anywhere below `under`
    // (the scene when null).
    engine::UIButton* Button(const std::string& path, engine::GameObject* under = nullptr) {
        // "Product_mv_gold_s/BuyButton" splits into "Product_mv_gold_s", searched at any depth,
        // and "BuyButton", handed to Transform::Find on the object found. Without a slash find
        // gives npos, and substr(0, npos) is the whole name. Only the first object with the
        // leading name is tried, so with duplicates `under` has to narrow the search.
        const auto slash = path.find('/');
        const std::string first = path.substr(0, slash);
        engine::GameObject* obj = nullptr;
        if (under) obj = FindBelow(under->transform(), first);
        else obj = scene().Find(first);
        if (obj && slash != std::string::npos) {
            engine::Transform* t = obj->transform().Find(path.substr(slash + 1));
            obj = t ? &t->gameObject() : nullptr;
        }
        // A missing object and an object without a button both give null, which Press turns into a
        // test failure.
        return obj ? obj->GetComponent<engine::UIButton>() : nullptr;
    }
    // Raises the click event directly, without pointer or layout, so interactable has to be
    // checked here by hand. A failed ASSERT leaves this helper but not the calling test, which
    // carries on with its next line. Tap is the variant that goes through the pointer.
    void Press(engine::UIButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->interactable);
        button->onClick.Raise();
        eng().RunFrame();
    }
    // A player past level 1 with `gold` and `diamonds`, saved; the next
    // start of the game opens the main screen.
    void StartOnTheMainScreen(std::int32_t gold, std::int32_t diamonds, int levelsDone = 1,
                              const std::function<void()>& beforeStart = nullptr,
                              const std::function<void()>& eachFrame = nullptr) {
        // The data directory is empty at this point, and a new player is taken straight into the
        // first level instead of the main screen. The models are changed once that scene is up.
        app->LoadScene("start");
        ASSERT_TRUE(ReachScene("player1"));
        // Levels are finished in order from 1, each unlocking its follower; with levelsDone at 1,
        // level 1 is complete and level 2 can be played.
        for (int id = 1; id <= levelsDone; ++id) {
            LevelModel::MakeComplete(id);
            LevelModel::UnLockNext(id);
        }
        // Past the guided first upgrade, which holds the main screen's buttons.
        InventoryModel::GetHability(HabilityType::BOUNCE)->ObtainIt();
        // The amounts are added to what the new player already has, not set.
        InventoryModel::AddGold(gold);
        InventoryModel::AddDiamonds(diamonds);
        // Both models are written before Save, and Restart flushes before it drops the app; a
        // change made after these lines would miss this save.
        SaveManager::WriteLevels();
        SaveManager::WriteInventory();
        SaveManager::Save();
        Restart(beforeStart, eachFrame);
    }
    // Everything saved reaches the disk; a new run reads it back.
    // `beforeStart` runs on the new app before its start-up, `eachFrame`
    // before each frame of it.
    void Restart(const std::function<void()>& beforeStart = nullptr,
                 const std::function<void()>& eachFrame = nullptr) {
        SaveManager::Flush();
        // Reset before make_unique, because a plain assignment would build the new app while the
        // old one still lived, and the two would share the static state the game uses, such as
        // NavigationController::instance.
        app.reset();
        app = std::make_unique<GameApp>(options);
        // Runs between construction and the first scene, so a fake installed here is in place
        // before start-up can ask for anything.
        if (beforeStart) beforeStart();
        app->LoadScene("start");
        // eachFrame sits inside the condition, so requests made during start-up are answered while
        // the scenes load. The main screen counts as reached once its fade is over.
        ASSERT_TRUE(RunUntil([&] {
            if (eachFrame) eachFrame();
            return scene().name() == "main" && Nav() && !Nav()->fading();
        })) << scene().name();
        // The previous pointer belonged to the destroyed app.
        main = MainScreenController::Instance(eng());
        ASSERT_NE(main, nullptr);
    }
    // A tap in the middle of the button as it is laid out on the screen.
    void Tap(engine::UIButton* button) {
        ASSERT_NE(button, nullptr);
        auto* canvas = button->gameObject()->GetComponentInParent<engine::Canvas>();
        ASSERT_NE(canvas, nullptr);
        // The rectangle is read right after this, so the layout is brought up to date first;
        // otherwise the tap could land where the button used to be.
        canvas->UpdateLayout();
        const engine::Rect r = button->gameObject()->GetComponent<engine::RectTransform>()->screenRect();
        // The centre is the corner plus half the size: x 100 with width 40 gives 120.
        const engine::Vec2 at{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        eng().input().InjectPointerDown(at);
        // Press and release fall in separate frames, so the input sees a button held and then let
        // go.
        eng().RunFrame();
        eng().input().InjectPointerUp(at);
        Frames(2);
    }
    GenericPanel* OpenQuestion(std::function<void()> yes, std::function<void()> no, bool single = false) {
        // Either answer may be null, as several callers pass. The frame after it lets the panel
        // settle before a key or press arrives.
        GenericPanel* panel = GenericPanel::SetUp(eng(), "question", true, {}, single, std::move(yes), std::move(no));
        eng().RunFrame();
        return panel;
    }

    // The date server, faked for the next run; what waits is answered with
    // `serverDate`, or fails without one.
    void InstallDates() {
        // Each run gets its own fake. The fixture keeps a share of it so that the test can see and
        // answer the requests that wait.
        dates = std::make_shared<livestest::FakeWebRequest>();
        ServerTimer::SetWebRequest(dates);
        ServerTimer::SetServerUrlOverride("https://time.example.test");
    }
    void AnswerDates() {
        // The size is read again at each turn, so a request made in reply to an answer is handled
        // in the same call. The loop relies on each answer taking a request off the list. Tests
        // that install no fake have a null pointer here and skip it.
        while (dates && !dates->waiting.empty()) {
            if (serverDate) dates->AnswerDate(*serverDate);
            else dates->Fail("offline");
        }
    }

    std::filesystem::path dataDir;
    AppOptions options;
    std::unique_ptr<GameApp> app;
    MainScreenController* main = nullptr;
    std::shared_ptr<livestest::FakeWebRequest> dates;
    // Every run in a test gets the same moment, so a restart falls on the same day. Resetting it
    // before the start makes all date requests fail.
    std::optional<std::string> serverDate = "2024-06-02T10:00:00";
};

TEST_F(MetaScreensInAppTest, TheConfirmationDialogAnswersByButtonEnterAndEsc) {
    StartOnTheMainScreen(0, 0);
    int yes = 0, no = 0;
    struct Case {
        const char* how;
        std::function<void(GenericPanel&)> answer;
        // How often each answer is expected to have run, compared with the counters of the same
        // names outside.
        int yes, no;
    };
    const Case cases[] = {
        {"Yes button", [&](GenericPanel& p) { Press(p.positiveButton); }, 1, 0},
        {"No button", [&](GenericPanel& p) { Press(p.negativeButton); }, 0, 1},
        {"Enter", [&](GenericPanel&) { Key(SDLK_RETURN); }, 1, 0},
        {"Esc", [&](GenericPanel&) { Key(SDLK_ESCAPE); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The counters are shared by all cases, so each starts from zero. Exact counts then show
        // that the chosen answer ran once and the other not at all.
        yes = no = 0;
        GenericPanel* panel = OpenQuestion([&] { ++yes; }, [&] { ++no; });
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isOpen());
        c.answer(*panel);
        EXPECT_EQ(yes, c.yes);
        EXPECT_EQ(no, c.no);
        EXPECT_FALSE(panel->isOpen());
        EXPECT_FALSE(panel->gameObject()->activeSelf());
        // The key was the dialog's: the main screen did not ask to leave.
        EXPECT_FALSE(main->leaveDialog->isOpen());
        EXPECT_EQ(main->GetContext(), ScreenContext::MAIN);
    }

    // One panel for every question; a new question forgets the old answers.
    int first = 0, second = 0;
    GenericPanel* a = OpenQuestion([&] { ++first; }, nullptr);
    // Asked while the first question is still open, so the panel must replace the answers it holds
    // and not add to them: Enter gives 0 for the first and 1 for the second.
    GenericPanel* b = OpenQuestion([&] { ++second; }, nullptr);
    EXPECT_EQ(a, b);
    Key(SDLK_RETURN);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // A single button hides "No" but keeps its action; Esc takes the one way out.
    yes = no = 0;
    GenericPanel* single = OpenQuestion([&] { ++yes; }, [&] { ++no; }, true);
    EXPECT_FALSE(single->negativeButton->gameObject()->activeSelf());
    // Called directly, since the hidden button cannot be pressed. It raises only `no`, which
    // leaves `yes` at 0 for the check below.
    single->No();
    EXPECT_EQ(no, 1);
    // Now there is no second action at all, and Esc has to run the positive one, taking `yes` from
    // 0 to 1.
    OpenQuestion([&] { ++yes; }, nullptr, true);
    Key(SDLK_ESCAPE);
    EXPECT_EQ(yes, 1);
}

TEST_F(MetaScreensInAppTest, SettingsAreStoredAndRestoredAtTheNextStart) {
    StartOnTheMainScreen(0, 0);
    Press(main->menuButton);
    Frames(2);
    ASSERT_EQ(main->GetContext(), ScreenContext::MENU);
    auto toggle = [&](const char* key) {
        engine::GameObject* obj = scene().Find(std::string("Setting_") + key);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
        // pointer. The caller asserts the pointers instead.
        EXPECT_NE(obj, nullptr) << key;
        return obj ? obj->GetComponent<SettingsToggleController>() : nullptr;
    };
    auto label = [](SettingsToggleController* t) { return t->text ? t->text->text : std::string(); };
    // Holds the translated caption, not the key; the label on screen is this text followed
    // directly by ON or OFF.
    const std::string soundKey = LocalizationManager::GetLocalizedValue("setting_sound");
    SettingsToggleController* sound = toggle("setting_sound");
    SettingsToggleController* music = toggle("setting_music");
    SettingsToggleController* colors = toggle("setting_colorblindness");
    SettingsToggleController* notes = toggle("setting_notifications");
    ASSERT_TRUE(sound && music && colors && notes);
    EXPECT_EQ(label(sound), soundKey + "ON");
    // The doubled word is right: the object's name is "Setting_" plus the key, and the key itself
    // begins with "setting_".
    Press(Button("Setting_setting_sound"));
    EXPECT_FALSE(LocalStorage::GetSetting(SettingType::SOUND));
    EXPECT_EQ(label(sound), soundKey + "OFF");
    Press(Button("Setting_setting_music"));
    Press(Button("Setting_setting_colorblindness"));
    Press(Button("Setting_setting_notifications"));
    // Colour blindness starts off, so one press turns it on, while the other switches pressed here
    // start on and go off.
    EXPECT_TRUE(LocalStorage::GetSetting(SettingType::COLOR_BLINDNESS));
    EXPECT_FALSE(LocalStorage::GetSetting(SettingType::NOTIFICATION));
    EXPECT_FALSE(DesktopSettings::MusicOn(eng()));
    // The window's switches: on by default, off at once on the input.
    SettingsToggleController* pause = toggle("setting_pause_unfocused");
    SettingsToggleController* confine = toggle("setting_confine_mouse");
    ASSERT_TRUE(pause && confine);
    EXPECT_EQ(label(pause), LocalizationManager::GetLocalizedValue("setting_pause_unfocused") + "ON");
    // A precondition: if the input were off already, the check after the press would prove
    // nothing.
    ASSERT_TRUE(eng().input().pauseOnFocusLoss());
    Press(Button("Setting_setting_pause_unfocused"));
    Press(Button("Setting_setting_confine_mouse"));
    // The live input and the stored setting are checked separately, as a change could reach one
    // without the other.
    EXPECT_FALSE(eng().input().pauseOnFocusLoss());
    EXPECT_FALSE(DesktopWindowSettings::PauseOnFocusLoss(eng()));
    EXPECT_FALSE(DesktopWindowSettings::ConfineMouse(eng()));
    EXPECT_EQ(label(confine), LocalizationManager::GetLocalizedValue("setting_confine_mouse") + "OFF");

    // The toggles found above die with the old app. The `toggle` lambda asks for the current scene
    // at each call, so it still works below.
    Restart();
    EXPECT_FALSE(eng().input().pauseOnFocusLoss()) << "kept for the next start";
    EXPECT_FALSE(DesktopWindowSettings::ConfineMouse(eng()));
    EXPECT_FALSE(LocalStorage::GetSetting(SettingType::SOUND));
    EXPECT_TRUE(LocalStorage::GetSetting(SettingType::COLOR_BLINDNESS));
    EXPECT_FALSE(LocalStorage::GetSetting(SettingType::NOTIFICATION));
    EXPECT_FALSE(DesktopSettings::MusicOn(eng()));
    main->GoTo(ScreenContext::MENU);
    Frames(2);
    EXPECT_EQ(label(toggle("setting_music")), LocalizationManager::GetLocalizedValue("setting_music") + "OFF");
    EXPECT_EQ(label(toggle("setting_pause_unfocused")),
              LocalizationManager::GetLocalizedValue("setting_pause_unfocused") + "OFF");
    // Esc leaves the menu, not the app.
    Key(SDLK_ESCAPE);
    EXPECT_EQ(main->GetContext(), ScreenContext::MAIN);
    EXPECT_FALSE(main->leaveDialog->isOpen());
}

TEST_F(MetaScreensInAppTest, ThePlayerBuysGoldExchangesItAndUpgradesAHability) {
    StartOnTheMainScreen(0, 0);
    Press(main->shopButton);
    Frames(2);
    // The main screen holds its panels by a base type, so the cast gives null if another kind of
    // panel sits in this slot.
    auto* shop = dynamic_cast<ShopController*>(main->shopPanel);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->gameObject()->activeSelf());
    ASSERT_TRUE(shop->productsAvailable);

    // Gold through the test store: its dialog says so, the player buys.
    Press(Button("Product_mv_gold_s/BuyButton", shop->gameObject()));
    StorePurchaseDialog* dialog = scene().FindObjectOfType<StorePurchaseDialog>();
    ASSERT_NE(dialog, nullptr);
    Press(dialog->buyButton);
    // The player began with no gold, so the whole 500 comes from this one purchase.
    EXPECT_EQ(InventoryModel::GetGold(), 500);
    GenericPanel* thanks = GenericPanel::SearchMe(eng());
    ASSERT_NE(thanks, nullptr);
    EXPECT_TRUE(thanks->isOpen());
    EXPECT_EQ(thanks->title->text, LocalizationManager::GetLocalizedValue("buyed_content"));
    Key(SDLK_ESCAPE);  // closes the thanks, the shop stays
    EXPECT_FALSE(thanks->isOpen());
    EXPECT_TRUE(shop->gameObject()->activeSelf());

    // A declined payment pays nothing.
    Press(Button("Product_mv_gold_m/BuyButton", shop->gameObject()));
    dialog = scene().FindObjectOfType<StorePurchaseDialog>();
    ASSERT_NE(dialog, nullptr);
    Press(dialog->declineButton);
    EXPECT_EQ(InventoryModel::GetGold(), 500);

    // Five diamonds for 450 gold; the 850 offer cannot be paid and charges nothing.
    Press(Button("Exchange_10", shop->gameObject()));
    // The dearer offer is tried first, while 500 gold is there: 850 is refused and the 500 stays.
    // The 450 offer then leaves 50, so the order matters to the numbers.
    EXPECT_EQ(InventoryModel::GetGold(), 500);
    Press(Button("Exchange_5", shop->gameObject()));
    EXPECT_EQ(InventoryModel::GetGold(), 50);
    EXPECT_EQ(InventoryModel::GetDiamonds(), 5);
    Key(SDLK_ESCAPE);
    Frames(20);
    EXPECT_EQ(main->GetContext(), ScreenContext::MAIN);

    // The aim for five diamonds.
    Press(main->openImprovementButton);
    Frames(20);
    TalvenHability* aim = InventoryModel::GetHability(HabilityType::AIM);
    ASSERT_NE(aim, nullptr);
    const std::int32_t before = aim->GetLevel();
    // Level and price are read before the upgrade, since the price may differ at the next level.
    // The asserts make sure that the five diamonds just bought can pay it.
    const CurrencyAmount price = aim->GetPrice();
    ASSERT_EQ(price.currency, CurrencyType::DIAMOND);
    ASSERT_LE(price.amount, 5);
    engine::GameObject* row = scene().Find("hability_" + aim->GetId());
    ASSERT_NE(row, nullptr);
    Press(Button("PanelPrice", row));
    EXPECT_EQ(aim->GetLevel(), before + 1);
    EXPECT_EQ(InventoryModel::GetDiamonds(), 5 - price.amount);

    // All of it was saved.
    Restart();
    EXPECT_EQ(InventoryModel::GetGold(), 50);
    EXPECT_EQ(InventoryModel::GetDiamonds(), 5 - price.amount);
    EXPECT_EQ(InventoryModel::GetHability(HabilityType::AIM)->GetLevel(), before + 1);
}

TEST_F(MetaScreensInAppTest, WithoutLivesALevelOffersTheRefillWhichPaysOnce) {
    StartOnTheMainScreen(250, 0);
    while (InventoryModel::GetLives() > 0) LifeManager::LoseLife();
    ASSERT_FALSE(LifeManager::HasLives());
    Press(main->storyButton);
    ASSERT_TRUE(ReachScene("map"));
    Press(Button("Level2"));
    // Long enough for a change of scene to show itself if the press had started one.
    Frames(30);
    EXPECT_EQ(scene().name(), "map") << "no life: no level";
    RefillLivesPanelController* refill = RefillLivesPanelController::instance;
    ASSERT_NE(refill, nullptr);
    ASSERT_TRUE(refill->visible());
    Key(SDLK_RETURN);  // Enter buys
    EXPECT_EQ(InventoryModel::GetLives(), GlobalState::maxLives);
    // The refill costs 100 of the 250 gold; a second payment would show as 50.
    EXPECT_EQ(InventoryModel::GetGold(), 150);
    refill->TryToBuyLives();  // a second press while it closes
    EXPECT_EQ(InventoryModel::GetGold(), 150) << "one refill, paid once";
    // The panel takes a while to close, and the level is pressed again once it is gone.
    Frames(200);
    EXPECT_FALSE(refill->visible());
    Press(Button("Level2"));
    ASSERT_TRUE(ReachScene("player1"));
    EXPECT_EQ(GlobalState::levelID, 2);
}

TEST_F(MetaScreensInAppTest, ShortOfGoldOnTheMainScreenTheRefillStepsAsideForTheShop) {
    StartOnTheMainScreen(0, 0);
    while (InventoryModel::GetLives() > 0) LifeManager::LoseLife();
    RefillLivesPanelController::Show();
    Frames(30);
    RefillLivesPanelController* refill = RefillLivesPanelController::instance;
    ASSERT_NE(refill, nullptr);
    ASSERT_TRUE(refill->visible());
    refill->TryToBuyLives();
    // With no gold the purchase cannot go through; the frames give the panel time to close and the
    // shop time to open.
    Frames(60);
    EXPECT_EQ(main->GetContext(), ScreenContext::SHOP);
    EXPECT_FALSE(refill->visible()) << "the shop is not left under the refill panel";
    EXPECT_EQ(InventoryModel::GetLives(), 0) << "nothing bought";
}

TEST_F(MetaScreensInAppTest, AMissionIsClaimedOnceAndTheClaimIsSaved) {
    StartOnTheMainScreen(0, 0);
    // A reference into the manager's own list, so completing a mission here changes the one the
    // panel shows.
    std::vector<Mission>& missions = MissionManager::GetTodaysMissions();
    ASSERT_FALSE(missions.empty());
    missions[0].TryToComplete();
    const CurrencyAmount reward = missions[0].reward;
    Press(Button("MissionsButton"));
    Frames(3);
    ASSERT_EQ(main->GetContext(), ScreenContext::SHOP);
    auto* panel = main->shopPanel->gameObject()->GetComponentInChildren<MissionPanelCoontroller>(true);
    ASSERT_NE(panel, nullptr);
    // Buttons and missions are matched by index below, which needs one button for each mission.
    ASSERT_EQ(panel->buttons().size(), missions.size());
    MissionButtonController* first = panel->buttons()[0];
    // Taken before any claim, so the difference afterwards is what all three claims paid together.
    // A reward is in gold or in diamonds, and only its own currency is compared.
    const std::int32_t gold = InventoryModel::GetGold(), diamonds = InventoryModel::GetDiamonds();
    first->Claim();
    first->Claim();
    panel->buttons()[1]->Claim();  // not accomplished: nothing
    const std::int32_t paid = reward.currency == CurrencyType::GOLD ? InventoryModel::GetGold() - gold
                                                                    : InventoryModel::GetDiamonds() - diamonds;
    EXPECT_EQ(paid, reward.amount);
    EXPECT_TRUE(missions[0].hasBeenRewarded);
    EXPECT_FALSE(missions[1].hasBeenRewarded);

    Restart();
    // The earlier reference belonged to the previous run, so the list is fetched again.
    std::vector<Mission>& again = MissionManager::GetTodaysMissions();
    ASSERT_FALSE(again.empty());
    EXPECT_TRUE(again[0].hasBeenRewarded);
    const std::int32_t goldNow = InventoryModel::GetGold(), diamondsNow = InventoryModel::GetDiamonds();
    // Completing the mission a second time must not open its reward again; the saved claim has to
    // win, and both balances stay put.
    again[0].TryToComplete();
    MissionManager::Claim(again[0]);
    EXPECT_EQ(InventoryModel::GetGold(), goldNow);
    EXPECT_EQ(InventoryModel::GetDiamonds(), diamondsNow);
}

TEST_F(MetaScreensInAppTest, TheRouletteIsOfferedAndSpunOnceADay) {
    // The date service answers "today" to every query of the run.
    auto answerDates = [this] { AnswerDates(); };
    auto withDates = [this] { InstallDates(); };
    // With the roulette's level done, its guided first spin no longer runs.
    StartOnTheMainScreen(0, 0, GlobalState::levelToShowRoulette, withDates, answerDates);
    RunUntil([&] {
        answerDates();
        return main->rouletteButton->interactable;
    }, 200);
    ASSERT_TRUE(main->rouletteButton->interactable) << "never spun: offered";

    Press(main->rouletteButton);
    Frames(2);
    ASSERT_EQ(main->GetContext(), ScreenContext::ROULETTE);
    auto* view = dynamic_cast<RouletteViewController*>(main->roulettePanel);
    ASSERT_NE(view, nullptr);
    const std::int32_t gold = InventoryModel::GetGold();
    // A copy, because auto drops a reference; the comparison after the spin needs the old
    // contents.
    const auto consumables = InventoryModel::GetConsumables();
    Press(view->roulette->spinButton);
    // The spin is checked only after waiting date requests have been answered, because it may
    // depend on the date.
    answerDates();
    EXPECT_TRUE(view->roulette->IsSpinning());
    Key(SDLK_ESCAPE);  // the prize is on its way: Esc waits
    EXPECT_EQ(main->GetContext(), ScreenContext::ROULETTE);
    // With rewarded ads on, the paid first spin offers a second one for an ad;
    // the player closes the wheel instead.
    ASSERT_TRUE(RunUntil([&] {
        answerDates();
        return view->roulette->adButton && view->roulette->adButton->gameObject()->activeSelf() &&
               view->roulette->closeButton->interactable;
    }, 900)) << "the second spin is offered after the first";
    // What the wheel paid is shown on its card.
    const auto cards = view->roulette->gameObject()->GetComponentsInChildren<RoulettePrizeCard>(true);
    ASSERT_EQ(cards.size(), 1u);
    ASSERT_TRUE(view->roulette->prizeWon.has_value());
    EXPECT_EQ(cards.front()->prize, *view->roulette->prizeWon);
    Press(view->roulette->closeButton);
    ASSERT_TRUE(RunUntil([&] {
        answerDates();
        return main->GetContext() == ScreenContext::MAIN;
    }, 200)) << "closing the wheel goes back to the main view";
    // The prize may be gold or a consumable, so a change in either is enough.
    EXPECT_TRUE(InventoryModel::GetGold() != gold || InventoryModel::GetConsumables() != consumables)
        << "the prize was paid";
    EXPECT_FALSE(InventoryModel::GetLastRouletteSpin().IsUnset());
    Frames(90);
    EXPECT_FALSE(main->rouletteButton->interactable) << "spun: put away";

    // Later the same day: no second free spin.
    Restart(withDates, answerDates);
    // The button is watched on both sides of the date's arrival, so it may not come back before
    // the answer or after it.
    Frames(120);
    answerDates();
    Frames(120);
    EXPECT_FALSE(main->rouletteButton->interactable);
}

TEST_F(MetaScreensInAppTest, TheFirstSpinIsGuidedFromTheRouletteButtonToTheSpin) {
    auto answerDates = [this] { AnswerDates(); };
    auto withDates = [this] { InstallDates(); };
    // The roulette's level reached, not yet done, never spun.
    StartOnTheMainScreen(0, 0, GlobalState::levelToShowRoulette - 1, withDates, answerDates);
    auto* tutorial = scene().FindObjectOfType<Tutorial_Roulette>();
    ASSERT_NE(tutorial, nullptr);
    auto text = [&] {
        HelpPanel* panel = HelpPanel::SearchMe(eng());
        // A closed or missing panel reads as an empty text, which the last check of the guide uses
        // to mean that no help is shown.
        return panel && panel->isOpen() ? panel->title->text : std::string();
    };
    RunUntil([&] {
        answerDates();
        return main->rouletteButton->interactable;
    }, 200);
    ASSERT_TRUE(main->rouletteButton->interactable);
    EXPECT_EQ(main->rouletteButton->gameObject()->name, "RouletteBtn");
    EXPECT_EQ(text(), LocalizationManager::GetLocalizedValue("tuto_roulette1"));
    EXPECT_FALSE(main->shopButton->interactable);
    EXPECT_FALSE(main->storyButton->interactable);
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(main->leaveDialog->isOpen()) << "back does nothing while the guide runs";

    // A real tap instead of Press, so the button must be reachable by the pointer while the guide
    // holds the rest of the screen.
    Tap(main->rouletteButton);
    Frames(3);
    ASSERT_EQ(main->GetContext(), ScreenContext::ROULETTE);
    EXPECT_EQ(tutorial->currentStep, 1);
    EXPECT_EQ(text(), LocalizationManager::GetLocalizedValue("tuto_roulette2"));
    auto* view = dynamic_cast<RouletteViewController*>(main->roulettePanel);
    ASSERT_NE(view, nullptr);
    engine::UIButton* spin = view->roulette->spinButton;
    EXPECT_EQ(spin->gameObject()->name, "SpinButton");
    EXPECT_FALSE(view->roulette->closeButton->interactable) << "the way to the spin only";
    // The frames have to span more than that half second, or the spin button would still be
    // locked.
    Frames(40);  // the spin is pointed at half a second later
    EXPECT_TRUE(spin->interactable);
    Key(SDLK_ESCAPE);
    EXPECT_EQ(main->GetContext(), ScreenContext::ROULETTE) << "back waits for the guide";

    Tap(spin);
    answerDates();
    Frames(2);
    EXPECT_TRUE(view->roulette->IsSpinning());
    // One step for each thing the player did: 1 after opening the wheel, 2 after spinning. With
    // the second the guide ends and gives the other buttons back.
    EXPECT_EQ(tutorial->currentStep, 2);
    EXPECT_FALSE(TutorialController::AnyRunning(scene()));
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(main->shopButton->interactable) << "the screen is the player's again";
    // The guide is over before the wheel stops, so the frames go on until the spin's date is
    // recorded; that date is what the check below depends on.
    ASSERT_TRUE(RunUntil([&] {
        answerDates();
        return !InventoryModel::GetLastRouletteSpin().IsUnset();
    }, 900));
    EXPECT_FALSE(Tutorial_Roulette::ShouldRun()) << "spun once: never again";
}

TEST_F(MetaScreensInAppTest, WithoutTheServersDateTheRouletteGuideNeverHoldsTheScreen) {
    // Has to come before the start, as requests made during start-up are already answered from
    // this value.
    serverDate.reset();  // the date server does not answer
    auto failDates = [this] { AnswerDates(); };
    auto offline = [this] { InstallDates(); };
    StartOnTheMainScreen(0, 0, GlobalState::levelToShowRoulette - 1, offline, failDates);
    ASSERT_NE(scene().FindObjectOfType<Tutorial_Roulette>(true), nullptr);
    // The condition never holds, on purpose: all 180 frames run and the requests fail along the
    // way, which gives the guide every chance to appear.
    RunUntil([&] {
        failDates();
        return false;
    }, 180);
    EXPECT_FALSE(main->rouletteButton->interactable) << "no date: no spin";
    EXPECT_FALSE(TutorialController::AnyRunning(scene())) << "nothing to point at";
    EXPECT_TRUE(main->shopButton->interactable);
    Key(SDLK_ESCAPE);
    // The same key does nothing while a guide runs, so the dialog opening shows that the screen
    // was not held.
    EXPECT_TRUE(main->leaveDialog->isOpen()) << "back works as ever";
}

}  // namespace
}  // namespace morvessa
