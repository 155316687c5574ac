// The settings panel's cloud save in the running game (headless app, virtual
// clock) against a real morvessa-server on a free loopback port: switching
// it on signs in and shows the code; the code typed on a second data folder
// brings the record over; the question's answers; deleting the game; and the
// switches for usage data and notifications kept across starts.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "content/LocalizationManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/TalvenHability.h"
#include "persistence/LocalStorage.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "server/ServerHarness.h"
#include "services/DesktopGameServicePlatform.h"
#include "services/MyGameServices.h"
#include "services/analytics/AnalyticsService.h"
#include "services/notifications/ReturnNotificationController.h"
#include "ui/GenericPanel.h"
#include "ui/MainScreen.h"
#include "ui/MenuPanel.h"
#include "ui/Navigation.h"
#include "ui/ServerInAppTest.h"
#include "ui/SettingsCloudSection.h"
#include "ui/TextInputField.h"
#include "ui/TransferCodeDisplay.h"
#include "ui/TutorialController.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;
using server::testing::json;
using server::testing::LiveServer;

// A record whose last available level is `level`, played `seconds`.
std::string RecordAt(int level, float seconds) {
    SaveData record;
    for (int id = 1; id <= level; ++id) record.levels.push_back(LevelSaveData{id, true, 1, id < level, id < level ? 1 : 0});
    record.playedTime = seconds;
    return SaveData::Encode(record);
}

class SettingsCloudInAppTest : public ServerInAppTest {
protected:
    SettingsCloudInAppTest() : ServerInAppTest("settings-cloud") {}
    void Press(engine::UIButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->gameObject()->activeInHierarchy());
        ASSERT_TRUE(button->interactable);
        button->onClick.Raise();
        eng().RunFrame();
    }
    void Press(SettingsToggleController* toggle) {
        ASSERT_NE(toggle, nullptr);
        Press(toggle->gameObject()->GetComponent<engine::UIButton>());
    }
    void Key(SDL_Keycode key) {
        eng().input().InjectKey(key);
        eng().RunFrame();
    }

    // The game in data folder `folder` as its player starts it (the server
    // given on the command line), on the main screen with the levels up to
    // `levelsDone` complete.
    void StartPlayer(const std::string& folder, int levelsDone, bool cloudOn = false) {
        options.headless = true;
        options.dataDir = (root / folder).string();
        options.seed = 3;
        options.logLevel = "off";
        options.serverUrl = server.server->url();
        app = std::make_unique<GameApp>(options);
        LocalStorage::SetSetting(SettingType::CLOUD_SERVICE, cloudOn);
        app->LoadScene("start");
        // A new player goes straight into level 1.
        ASSERT_TRUE(RunUntil([&] { return scene().name() == "player1"; }));
        for (int id = 1; id <= levelsDone; ++id) {
            LevelModel::MakeComplete(id);
            LevelModel::UnLockNext(id);
        }
        // Past the guided first upgrade, which holds the main screen's buttons.
        InventoryModel::GetHability(HabilityType::BOUNCE)->ObtainIt();
        SaveManager::WriteLevels();
        SaveManager::WriteInventory();
        SaveManager::Save();
        Restart();
    }
    void Restart() {
        SaveManager::Flush();
        app.reset();
        app = std::make_unique<GameApp>(options);
        app->LoadScene("start");
        ASSERT_TRUE(RunUntil([&] { return OnTheMainScreen(); })) << scene().name();
    }
    void OpenSettings() {
        MainScreenController* main = MainScreenController::Instance(eng());
        ASSERT_NE(main, nullptr);
        main->GoTo(ScreenContext::MENU);
        eng().RunFrame();
        eng().RunFrame();
        section = scene().FindObjectOfType<SettingsCloudSection>();
        ASSERT_NE(section, nullptr);
        ASSERT_TRUE(section->gameObject()->activeInHierarchy());
    }
    SettingsToggleController* Toggle(const std::string& key) {
        engine::GameObject* obj = scene().Find("Setting_" + key);
        return obj ? obj->GetComponent<SettingsToggleController>() : nullptr;
    }
    // Types `text` into the claim box as the keyboard would, then Enter.
    void TypeCode(const std::string& text) {
        Press(section->claimInput->gameObject()->GetComponent<engine::UIButton>());
        EXPECT_TRUE(section->claimInput->focused());
        eng().input().InjectText(text);
        eng().RunFrame();
        Key(SDLK_RETURN);
    }
    GenericPanel* OpenQuestion() {
        GenericPanel* panel = GenericPanel::SearchMe(eng());
        return panel && panel->isOpen() ? panel : nullptr;
    }
    std::string Localized(const std::string& key, const std::string& a, const std::string& b = "") {
        std::string text = LocalizationManager::GetLocalizedValue(key);
        if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, a);
        if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, b);
        return text;
    }
    std::string ShownToasts() {
        std::string all;
        for (Toast* toast : scene().FindObjectsOfType<Toast>(true)) all += toast->key + "|";
        return all;
    }

    // An account on the server holding a record at `level`, and a code for it.
    std::string CloudAccountAt(int level, float seconds) {
        server::testing::Account account = server.NewAccount();
        httplib::Client client = server.Client();
        const json save{{"data", RecordAt(level, seconds)}, {"playedTime", seconds}, {"version", 0}};
        auto put = client.Put("/api/save", LiveServer::Bearer(account.token), save.dump(), "application/json");
        EXPECT_TRUE(put && put->status == 200);
        auto code = client.Post("/api/accounts/transfer-code", LiveServer::Bearer(account.token), "",
                                "application/json");
        EXPECT_TRUE(code && code->status == 200);
        accounts.push_back(account.id);
        return code ? json::parse(code->body).at("code").get<std::string>() : std::string();
    }
    // The server's save of the account with `token`: its status (200 or 404) and last level.
    std::pair<int, int> ServerSave(const std::string& token) {
        auto got = server.Client().Get("/api/save", LiveServer::Bearer(token));
        if (!got) return {0, 0};
        if (got->status != 200) return {got->status, 0};
        const json body = json::parse(got->body);
        return {200, SaveData::Decode(body.at("data").get<std::string>()).GetLastLevel()};
    }
    std::string Stored(const char* key) { return eng().platform()->settings().GetString(key); }
    std::string StoredToken() { return Stored(DesktopGameServicePlatform::kAccountTokenKey); }

    SettingsCloudSection* section = nullptr;
    std::vector<std::string> accounts;
};

TEST_F(SettingsCloudInAppTest, TheCodeShownOnOneComputerTakesTheRecordToAnother) {
    StartPlayer("first", 4);  // last level 5
    OpenSettings();
    EXPECT_FALSE(section->codeSlot->activeSelf());
    Press(section->cloudToggle);
    ASSERT_TRUE(RunUntil([&] { return section->codeDisplay && !section->codeDisplay->code().empty(); }));
    EXPECT_TRUE(LocalStorage::GetSetting(SettingType::CLOUD_SERVICE));
    EXPECT_TRUE(MyGameServices::initiated());
    EXPECT_TRUE(section->codeSlot->activeInHierarchy());
    const std::string code = section->codeDisplay->code();
    ASSERT_EQ(code.size(), SettingsCloudSection::kCodeLength);
    EXPECT_EQ(section->codeDisplay->codeText->text, TransferCodeDisplay::Spaced(code));
    eng().RunFrame();
    EXPECT_NE(section->status->text.find(server.server->url().substr(7)), std::string::npos) << section->status->text;
    EXPECT_EQ(section->status->text.rfind(Localized("cloud_status_signed_in", "").substr(0, 8), 0), 0u);
    // The record went up with the switch, so the code has something to take.
    EXPECT_EQ(ServerSave(StoredToken()), std::make_pair(200, 5));
    Restart();
    EXPECT_EQ(LevelModel::GetLastUnlocked(), 5);
    app.reset();

    // The second computer: its own record at level 2, the cloud save off.
    StartPlayer("second", 1);
    OpenSettings();
    // Too short, then a code nobody gave: each says so, nothing changes.
    TypeCode("abc");
    EXPECT_EQ(ShownToasts(), "cloud_claim_invalid|");
    TypeCode("ZZZZ2222");
    ASSERT_TRUE(RunUntil([&] { return !section->claiming(); }));
    EXPECT_NE(ShownToasts().find(Localized("cloud_claim_failed", "the code is unknown")), std::string::npos)
        << ShownToasts();
    EXPECT_EQ(OpenQuestion(), nullptr);
    EXPECT_FALSE(LocalStorage::GetSetting(SettingType::CLOUD_SERVICE));
    section->claimInput->SetValue("");

    std::string typed = code.substr(0, 4) + "-" + code.substr(4);
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    TypeCode(typed);
    EXPECT_FALSE(section->claimInput->focused());
    ASSERT_TRUE(RunUntil([&] { return OpenQuestion() != nullptr; }));
    EXPECT_EQ(OpenQuestion()->title->text, Localized("load_cloud_data_confirmation", "5", "2"));
    EXPECT_TRUE(LocalStorage::GetSetting(SettingType::CLOUD_SERVICE));
    Press(OpenQuestion()->positiveButton);
    ASSERT_TRUE(RunUntil([&] { return OnTheMainScreen(); }));
    EXPECT_EQ(LevelModel::GetLastUnlocked(), 5);

    // The record stays on this computer, even with the cloud save switched off.
    OpenSettings();
    Press(section->cloudToggle);
    EXPECT_FALSE(LocalStorage::GetSetting(SettingType::CLOUD_SERVICE));
    Restart();
    EXPECT_EQ(LevelModel::GetLastUnlocked(), 5);
}

TEST_F(SettingsCloudInAppTest, TheQuestionAnswersWhetherTheClaimedRecordReplacesThisOne) {
    struct Case {
        const char* what;
        int cloudLevel;
        bool asked;
        bool yes;
        int levelAfter;
    };
    const Case cases[] = {
        {"cloud ahead, yes", 6, true, true, 6},
        {"cloud ahead, no", 6, true, false, 3},
        {"cloud behind", 2, false, false, 3},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Signed in to an account of its own already: the code moves it to another.
        StartPlayer("device" + std::to_string(run++), 2, true);  // last level 3
        ASSERT_TRUE(MyGameServices::initiated());
        const std::string ownAccount = Stored(DesktopGameServicePlatform::kAccountIdKey);
        OpenSettings();
        TypeCode(CloudAccountAt(c.cloudLevel, 100.f));
        ASSERT_TRUE(RunUntil([&] { return OpenQuestion() != nullptr || !ShownToasts().empty(); }));
        EXPECT_NE(Stored(DesktopGameServicePlatform::kAccountIdKey), ownAccount);
        EXPECT_EQ(Stored(DesktopGameServicePlatform::kAccountIdKey), accounts.back());
        ASSERT_EQ(OpenQuestion() != nullptr, c.asked);
        if (c.asked) {
            Press(c.yes ? OpenQuestion()->positiveButton : OpenQuestion()->negativeButton);
            if (c.yes) {
                ASSERT_TRUE(RunUntil([&] { return OnTheMainScreen(); }));
            }
        } else {
            EXPECT_EQ(ShownToasts(), "OK|");
        }
        EXPECT_EQ(LevelModel::GetLastUnlocked(), c.levelAfter);
        app.reset();
    }
}

TEST_F(SettingsCloudInAppTest, DeletingTheGameAsksFirstAndDeletesItHereAndInTheCloud) {
    StartPlayer("player", 4, true);
    const std::string token = StoredToken();
    ASSERT_EQ(ServerSave(token).first, 200);
    OpenSettings();

    Press(section->deleteButton);
    ASSERT_NE(OpenQuestion(), nullptr);
    EXPECT_EQ(OpenQuestion()->title->text, LocalizationManager::GetLocalizedValue("delete_game_confirmation"));
    Press(OpenQuestion()->negativeButton);
    EXPECT_EQ(LevelModel::GetLastUnlocked(), 5);
    EXPECT_EQ(ServerSave(token).first, 200);

    Press(section->deleteButton);
    Press(OpenQuestion()->positiveButton);
    ASSERT_TRUE(RunUntil([&] { return OnTheMainScreen() && ServerSave(token).first == 404; }));
    EXPECT_EQ(LevelModel::GetLastUnlocked(), 1);
    EXPECT_FALSE(fs::exists(SaveManager::LocalFilePath()));

    // With the service off, the question says it is this computer's game only.
    // (The new player first has the guided upgrade behind them, so the guide
    // no longer holds the main screen's buttons.)
    InventoryModel::GetHability(HabilityType::BOUNCE)->ObtainIt();
    NavigationController::instance->Restart();
    ASSERT_TRUE(RunUntil([&] { return OnTheMainScreen() && !TutorialController::AnyRunning(scene()); }));
    OpenSettings();
    Press(section->cloudToggle);
    Press(section->deleteButton);
    ASSERT_NE(OpenQuestion(), nullptr);
    EXPECT_EQ(OpenQuestion()->title->text,
              LocalizationManager::GetLocalizedValue("delete_game_local_confirmation"));
}

// Records what the notification service is asked to do.
class RecordingNotices : public INotificationService {
public:
    void Schedule(const LocalNotification& notice) override { log.push_back("schedule " + std::to_string(notice.id)); }
    void Cancel(int id) override { log.push_back("cancel " + std::to_string(id)); }
    std::vector<LocalNotification> TakeDue(DateTime) override { return {}; }
    std::vector<std::string> log;
};

TEST_F(SettingsCloudInAppTest, UsageDataAndNotificationSwitchesAreKeptAndActAtOnce) {
    StartPlayer("player", 1);
    OpenSettings();
    auto notices = std::make_shared<RecordingNotices>();
    ReturnNotificationController::state().service = notices;
    SettingsToggleController* usage = Toggle(AnalyticsService::kRemoteSettingTextKey);
    SettingsToggleController* notes = Toggle("setting_notifications");
    ASSERT_TRUE(usage && notes);
    const std::string usageLabel = LocalizationManager::GetLocalizedValue(AnalyticsService::kRemoteSettingTextKey);
    EXPECT_EQ(usage->text->text, usageLabel + "ON");

    Press(usage);
    Press(notes);
    EXPECT_FALSE(AnalyticsService::IsRemoteAnalyticsActive());
    EXPECT_EQ(usage->text->text, usageLabel + "OFF");
    EXPECT_FALSE(LocalStorage::GetSetting(SettingType::NOTIFICATION));
    // The reminders already handed to the device are taken back.
    EXPECT_EQ(notices->log, (std::vector<std::string>{"cancel 1", "cancel 2", "cancel 3", "cancel 4", "cancel 5"}));

    Restart();
    EXPECT_FALSE(AnalyticsService::IsRemoteAnalyticsActive());
    EXPECT_FALSE(LocalStorage::GetSetting(SettingType::NOTIFICATION));
    OpenSettings();
    EXPECT_EQ(Toggle(AnalyticsService::kRemoteSettingTextKey)->text->text, usageLabel + "OFF");
    notices = std::make_shared<RecordingNotices>();
    ReturnNotificationController::state().service = notices;
    Press(Toggle(AnalyticsService::kRemoteSettingTextKey));
    Press(Toggle("setting_notifications"));
    EXPECT_TRUE(AnalyticsService::IsRemoteAnalyticsActive());
    // Back on: the five reminders count from now.
    EXPECT_EQ(notices->log, (std::vector<std::string>{"schedule 1", "schedule 2", "schedule 3", "schedule 4",
                                                      "schedule 5"}));
    Restart();
    EXPECT_TRUE(AnalyticsService::IsRemoteAnalyticsActive());
    EXPECT_TRUE(LocalStorage::GetSetting(SettingType::NOTIFICATION));
}

}  // namespace
}  // namespace morvessa
