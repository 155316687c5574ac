// The settings panel's cloud section: switching the service on offers the
// cloud record by the conflict rule, deleting asks first, and the items shown
// follow the service's state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CoreTestSupport.h"
#include "engine/Installed.h"
#include "meta/ScratchRecord.h"
#include "persistence/SaveManager.h"
#include "services/CloudServicesController.h"
#include "services/ConditionalDisplay.h"
#include "services/IGameServicePlatform.h"
#include "services/MyGameServices.h"

namespace morvessa {
namespace {

// A record whose last available level is `level`, played `seconds`.
SaveData RecordAt(int level, float seconds) {
    SaveData record;
    // Ids run from 1 to `level`, and only the last differs. RecordAt(3, 10) gives levels 1 and 2
    // with true and 1 at the end, and level 3 with false and 0, which makes 3 the level that the
    // comparisons and the question see.
    for (int id = 1; id <= level; ++id) record.levels.push_back(LevelSaveData{id, true, 1, id < level, id < level ? 1 : 0});
    record.playedTime = seconds;
    return record;
}

// Loads whatever the test puts in `cloud`.
class CloudPlatform : public MockGameServicePlatform {
public:
    // The answer comes inside the call, not on a later frame, so a test can read `log` straight
    // after TurnOn.
    void Load(std::function<void(CloudData)> cb) override { cb(cloud); }
    CloudData cloud;
};

class CloudServicesControllerTest : public coretest::CoreTest {
protected:
    // Both functions look at the fixture's members when they are called, so a test may change
    // `platform->cloud` or `cloudOn` afterwards and the service sees the new value. It is kept
    // apart from SetUp because the first test configures a new state for each case.
    void Configure(MyGameServices::State& state) {
        state.makePlatform = [this] { return platform; };
        state.cloudSetting = [this] { return cloudOn; };
    }
    void SetUp() override {
        Configure(services.get());
        MakeController();
    }
    // The panel as the settings screen builds it (it listens from then on).
    void MakeController() {
        // The object made by Create holds the component, and `controller` merely points at it.
        // Calling this again repoints it without removing the earlier panel, so the caller
        // destroys that one first.
        controller = Create("Settings")->AddComponent<CloudServicesController>();
        controller->loader = Create("Loader");
        controller->ui.toast = [this](const std::string& text, float seconds) {
            log.push_back("toast " + text + " " + std::to_string(static_cast<int>(seconds)));
        };
        // The question stays open: only the yes callback is kept, and the test plays the player by
        // calling `yesAnswer` later. The no callback is dropped, so no test here covers declining.
        controller->ui.ask = [this](const std::string& text, std::function<void()> yes, std::function<void()>) {
            log.push_back("ask " + text);
            yesAnswer = yes;
        };
        controller->ui.restartAtMain = [this] { log.push_back("main"); };
        RunFrames(1);
    }
    // Switches the service on the way the settings screen would, with `local` as the record in
    // play and `cloud` waiting on the platform. The cloud record's own played time is overwritten
    // by `cloudSeconds`, so whatever RecordAt was given for it has no effect.
    void TurnOn(const SaveData& local, const SaveData& cloud, float cloudSeconds) {
        SaveManager::saveData() = std::make_shared<SaveData>(local);
        SaveData sent = cloud;
        sent.playedTime = cloudSeconds;
        // The same seconds go into the envelope and into the encoded record, so the two cannot
        // disagree about the played time.
        platform->cloud = CloudData::FromPlayedTime(cloudSeconds, SaveData::Encode(sent));
        // Set before the notification, because the service reads the setting through
        // `cloudSetting` while it handles the change.
        cloudOn = true;
        controller->OnSettingChange(SettingType::CLOUD_SERVICE);
    }

    ScratchRecord record{"cloud-panel"};
    engine::InstalledState<MyGameServices::State> services;
    std::shared_ptr<CloudPlatform> platform = std::make_shared<CloudPlatform>();
    bool cloudOn = false;
    CloudServicesController* controller = nullptr;
    std::vector<std::string> log;
    // Empty until a question has been asked; calling it before that would throw
    // std::bad_function_call.
    std::function<void()> yesAnswer;
};

TEST_F(CloudServicesControllerTest, TheCloudRecordIsOfferedOnlyWhenItIsAhead) {
    struct Case {
        int localLevel;
        float localSeconds;
        int cloudLevel;
        float cloudSeconds;
        std::string expected;
    };
    const std::string confirm = "ask " + LocalizationManager::GetLocalizedValue("load_cloud_data_confirmation");
    // The level decides first and played time only breaks a tie. Level 9 with 5000 s loses to
    // level 12 with 300 s, level 13 with 10 s wins, and at equal levels 301 s beats 300 s while
    // 300 s against 300 s does not.
    for (const Case& c : {Case{12, 300, 12, 300, "toast OK 2"}, Case{12, 300, 9, 5000, "toast OK 2"},
                          Case{12, 300, 12, 301, "ask"}, Case{12, 300, 13, 10, "ask"}}) {
        SCOPED_TRACE(std::to_string(c.cloudLevel) + " / " + std::to_string(c.cloudSeconds));
        // Each case a run of its own: a run fetches the cloud record once.
        engine::InstalledState<MyGameServices::State> run;
        Configure(run.get());
        // The previous panel goes before the next is built, so that just one panel answers the
        // change and the log can hold exactly one entry.
        controller->gameObject()->Destroy();
        MakeController();
        // Cleared after the panel is built, so the count below covers only what switching on
        // produced.
        log.clear();
        TurnOn(RecordAt(c.localLevel, c.localSeconds), RecordAt(c.cloudLevel, 0), c.cloudSeconds);
        ASSERT_EQ(log.size(), 1u);
        // Compares only as many characters as the expectation has: "ask" checks the first three
        // and leaves the question's wording open.
        EXPECT_EQ(log[0].substr(0, c.expected.size()), c.expected);
    }
}

TEST_F(CloudServicesControllerTest, TheQuestionNamesBothLevelsAndYesTakesTheCloudRecord) {
    LocalizationManager::state().localizedText["load_cloud_data_confirmation"] = "Cloud {0}, here {1}?";
    // Levels are equal at 12, so the single extra second in the cloud is what brings up the
    // question.
    TurnOn(RecordAt(12, 300), RecordAt(12, 0), 301);
    ASSERT_EQ(log, (std::vector<std::string>{"ask Cloud 12, here 12?"}));
    // Gold marks the local record, and the save and flush put its file on disk, so that the checks
    // after the yes have something to see disappear.
    SaveManager::saveData()->gold = 5;
    SaveManager::Save();
    SaveManager::Flush();
    ASSERT_TRUE(std::filesystem::exists(SaveManager::LocalFilePath()));
    yesAnswer();
    EXPECT_EQ(log.back(), "main");
    EXPECT_FALSE(std::filesystem::exists(SaveManager::LocalFilePath())) << "the local file goes";
    // RecordAt never sets gold, so 0 instead of 5 shows that the cloud record replaced the local
    // one.
    EXPECT_EQ(SaveManager::saveData()->gold, 0);
    EXPECT_NEAR(SaveManager::GetPlayedTime(), 301.f, 1.f) << "played time goes on from the cloud record's";
}

TEST_F(CloudServicesControllerTest, TurningOnASecondTimeAsksAgainFromTheFirstRecord) {
    TurnOn(RecordAt(3, 10), RecordAt(5, 0), 20);
    // If the service fetched again it would now get an empty record and have nothing to offer, so
    // a second question proves that the first fetch was kept.
    platform->cloud = CloudData{};  // never fetched again
    cloudOn = false;
    controller->OnSettingChange(SettingType::CLOUD_SERVICE);
    log.clear();
    cloudOn = true;
    controller->OnSettingChange(SettingType::CLOUD_SERVICE);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].substr(0, 3), "ask");
}

TEST_F(CloudServicesControllerTest, ASignInFailureIsToastedWithItsText) {
    struct Failing : MockGameServicePlatform {
        // Fails within the call and never reports success, so the toast is already logged when
        // OnSettingChange returns.
        void Init(std::function<void()>, std::function<void(GameServiceErrors)> failure) override {
            failure(GameServiceErrors::NO_INTERNET);
        }
    };
    // Replaces the fixture's factory before the service is first switched on; a platform already
    // made would not be affected by it.
    services.get().makePlatform = [] { return std::make_shared<Failing>(); };
    cloudOn = true;
    controller->OnSettingChange(SettingType::CLOUD_SERVICE);
    EXPECT_EQ(log, (std::vector<std::string>{"toast " + LocalizationManager::GetLocalizedValue(
                                                             "play_service_error_no_internet") + " 2"}));
    EXPECT_FALSE(controller->loader->activeSelf());
    EXPECT_EQ(CloudServicesController::GetErrorMessage(GameServiceErrors::INACTIVE),
              LocalizationManager::GetLocalizedValue("play_service_error_inactive"));
}

TEST_F(CloudServicesControllerTest, DeletingAsksAndWithTheServiceOffStartsANewRecordLocally) {
    // `cloudOn` is still false here, which is why the question expected below is the local one.
    SaveManager::saveData()->gold = 40;
    controller->DeleteGame();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "ask " + LocalizationManager::GetLocalizedValue("delete_game_local_confirmation"));
    EXPECT_EQ(SaveManager::saveData()->gold, 40) << "nothing before the yes";
    yesAnswer();
    EXPECT_EQ(SaveManager::saveData()->gold, 0);
    EXPECT_EQ(log.back(), "main");
}

TEST_F(CloudServicesControllerTest, ItemsShowByTheServiceState) {
    auto item = [this](bool active, bool paused, bool initiated, bool notInitiated) {
        auto* display = Create("Item")->AddComponent<ConditionalDisplay>();
        display->changeable = true;
        display->showIfGameServicesActive = active;
        display->showIfGameServicesPaused = paused;
        display->showIfGameServicesInitiated = initiated;
        display->showIfGameServicesNotInitiated = notInitiated;
        return display;
    };
    // The first two differ only in the last flag: `whenOn` accepts either sign-in state,
    // `whenSignedIn` needs the sign-in done. `whenOff` asks for the paused service and ignores the
    // sign-in.
    ConditionalDisplay* whenOn = item(true, false, true, true);
    ConditionalDisplay* whenSignedIn = item(true, false, true, false);
    ConditionalDisplay* whenOff = item(false, true, true, true);
    RunFrames(1);
    EXPECT_FALSE(whenOn->gameObject()->activeSelf());
    EXPECT_FALSE(whenSignedIn->gameObject()->activeSelf());
    EXPECT_TRUE(whenOff->gameObject()->activeSelf());
    // Equal records end in a toast, not a question, so nothing is left open. No frame runs before
    // the checks, so the items must change within the switch itself.
    TurnOn(RecordAt(1, 0), RecordAt(1, 0), 0);  // signs in; the panel refreshes its items
    EXPECT_TRUE(whenOn->gameObject()->activeSelf());
    EXPECT_TRUE(whenSignedIn->gameObject()->activeSelf());
    EXPECT_FALSE(whenOff->gameObject()->activeSelf());
}

}  // namespace
}  // namespace morvessa
