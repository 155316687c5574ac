// The game-services facade: what each operation does with the cloud service
// on and off, the 30 s between cloud saves, the leaderboard, and the save
// manager's view of it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/CoreTestSupport.h"
#include "engine/Installed.h"
#include "services/GameServicesSystem.h"
#include "util/WallClock.h"
#include "meta/ScratchRecord.h"
#include "persistence/ICloudSave.h"
#include "persistence/SaveManager.h"
#include "services/IGameServicePlatform.h"
#include "services/MyGameServices.h"

namespace morvessa {
namespace {

// A platform that answers when the test says so.
class RecordingPlatform : public IGameServicePlatform {
public:
    // Answers before returning, with exactly one of the two callbacks, so sign-in is settled when
    // the facade's Init comes back.
    void Init(std::function<void()> success, std::function<void(GameServiceErrors)> failure) override {
        ++inits;
        if (initError) failure(*initError);
        else success();
    }
    void UpdateLeaderboard(const std::string& code, std::int64_t value) override {
        leaderboard.push_back(code + "=" + std::to_string(value));
    }
    void ShowLeaderboard() override { ++shown; }
    // The callback is stored, not called: a save stays unanswered until the test picks a status.
    // Text, time and callback share one index, since each save adds to all three lists.
    void Save(const CloudData& data, std::function<void(GameServiceSaveStatus)> cb) override {
        saved.push_back(data.data);
        times.push_back(data.playedTime.count());
        saveCallbacks.push_back(std::move(cb));
    }
    // Held back so that a test can look at the time between sign-in and the arrival of the record.
    void Load(std::function<void(CloudData)> cb) override { loads.push_back(std::move(cb)); }
    void Delete(std::function<void(bool)> cb) override { cb(deleteAnswer); }

    std::optional<GameServiceErrors> initError;
    bool deleteAnswer = true;
    int inits = 0, shown = 0;
    std::vector<std::string> leaderboard, saved;
    std::vector<std::int64_t> times;
    std::vector<std::function<void(GameServiceSaveStatus)>> saveCallbacks;
    std::vector<std::function<void(CloudData)>> loads;
};

class MyGameServicesTest : public ::testing::Test {
protected:
    // The facade gets functions that read the fixture's members at each call, so a test can switch
    // the cloud off or move the time halfway through without installing anything again.
    void SetUp() override {
        auto& s = services.get();
        s.makePlatform = [this] { return platform; };
        s.cloudSetting = [this] { return cloudOn; };
        s.now = [this] { return now; };
        MyGameServices::OnDataLoaded().Add([this] { ++dataLoaded; });
    }

    // Signed in, with the cloud record fetched.
    void SignIn(CloudData cloud = {}) {
        // Sign-in has to ask for the record exactly once; answering that request ends the loading.
        // With no argument the answer is an empty record.
        MyGameServices::Init({}, {});
        ASSERT_EQ(platform->loads.size(), 1u);
        platform->loads[0](std::move(cloud));
    }
    // Moves the clock first and ticks once, so a waiting save that has come due goes out before
    // the new one could replace it. Statuses are noted as text and result, such as "b:CANCELED".
    void SaveAt(double at, const std::string& text, std::vector<std::string>* statuses = nullptr) {
        now = at;
        MyGameServices::Tick();
        MyGameServices::Save(CloudData(std::chrono::seconds(1), text), [statuses, text](GameServiceSaveStatus s) {
            if (statuses) statuses->push_back(text + ":" + ToString(s));
        });
    }
    // Ticks every half second as frames would, then once exactly at the wanted time, so a save due
    // at that very moment is included.
    void PassTo(double at) {
        for (; now < at; now += 0.5) MyGameServices::Tick();
        now = at;
        MyGameServices::Tick();
    }

    engine::InstalledState<MyGameServices::State> services;
    std::shared_ptr<RecordingPlatform> platform = std::make_shared<RecordingPlatform>();
    bool cloudOn = true;
    double now = 1000.0;
    int dataLoaded = 0;
};

TEST_F(MyGameServicesTest, SwitchedOffEveryOperationAnswersAsAnOffService) {
    cloudOn = false;
    std::vector<std::string> answers;
    MyGameServices::Init([&] { answers.push_back("success"); },
                         [&](GameServiceErrors e) { answers.push_back(ToString(e)); });
    MyGameServices::Save(CloudData(std::chrono::seconds(3), "x"), [&](GameServiceSaveStatus) { answers.push_back("saved"); });
    MyGameServices::Load([&](CloudData) { answers.push_back("loaded"); });
    MyGameServices::DeleteGame([&](bool ok) { answers.push_back(ok ? "deleted" : "not deleted"); });
    MyGameServices::UpdateLeaderboardLevel(4);
    MyGameServices::ShowLeaderboard();
    // Save and Load stay silent while the service is off, their callbacks never called. Deleting
    // still reports true, as there is nothing to remove, and Init answers with its failure
    // callback.
    EXPECT_EQ(answers, (std::vector<std::string>{"INACTIVE", "deleted"}));
    EXPECT_EQ(platform->inits, 0);
    EXPECT_FALSE(MyGameServices::HasData());
    EXPECT_FALSE(MyGameServices::IsActive());
}

TEST_F(MyGameServicesTest, SignInSucceedsBeforeTheRecordArrivesAndIsKeptForTheRun) {
    std::vector<std::string> order;
    // A second listener beside the fixture's counter, there to record the order of the two events.
    MyGameServices::OnDataLoaded().Add([&] { order.push_back("data"); });
    MyGameServices::Init([&] { order.push_back("success"); }, {});
    EXPECT_TRUE(MyGameServices::initiated());
    EXPECT_FALSE(MyGameServices::HasData());
    platform->loads.at(0)(CloudData(std::chrono::seconds(40), "cloud text"));
    EXPECT_EQ(order, (std::vector<std::string>{"success", "data"}));
    EXPECT_TRUE(MyGameServices::HasData());

    // Off, the record is hidden; on again, the same record comes back
    // without signing in a second time.
    cloudOn = false;
    EXPECT_FALSE(MyGameServices::HasData());
    cloudOn = true;
    MyGameServices::Init({}, {});
    EXPECT_EQ(platform->inits, 1);
    // One count for the record's arrival and one for the second Init, which announces the kept
    // record again so that late listeners still hear of it.
    EXPECT_EQ(dataLoaded, 2);
    EXPECT_EQ(MyGameServices::state().cloudData->data, "cloud text");
}

TEST_F(MyGameServicesTest, ASignInFailureIsReportedAndNothingIsSent) {
    platform->initError = GameServiceErrors::NO_INTERNET;
    std::optional<GameServiceErrors> got;
    MyGameServices::Init({}, [&](GameServiceErrors e) { got = e; });
    EXPECT_EQ(got, GameServiceErrors::NO_INTERNET);
    EXPECT_FALSE(MyGameServices::initiated());
    bool called = false;
    MyGameServices::Save(CloudData(std::chrono::seconds(1), "x"), [&](GameServiceSaveStatus) { called = true; });
    MyGameServices::UpdateLeaderboardLevel(3);
    // Without a sign-in the save is dropped silently; the caller gets no failure status either.
    EXPECT_FALSE(called);
    EXPECT_TRUE(platform->saved.empty());
    EXPECT_TRUE(platform->leaderboard.empty());
}

TEST_F(MyGameServicesTest, TwoSavesTenSecondsApartGoThirtySecondsApart) {
    SignIn();
    SaveAt(1000, "first");
    EXPECT_EQ(platform->saved, (std::vector<std::string>{"first"}));
    // Ten seconds after the first this must wait, and 1000 + 30 = 1030 is the first moment it may
    // go; 1029.5 is the last tick before that.
    SaveAt(1010, "second");
    PassTo(1029.5);
    EXPECT_EQ(platform->saved.size(), 1u) << "not before 30 s since the first";
    PassTo(1030);
    EXPECT_EQ(platform->saved, (std::vector<std::string>{"first", "second"}));
    // Seventy seconds more would be room for further sends if the waiting save were not cleared
    // once it had gone.
    PassTo(1100);
    EXPECT_EQ(platform->saved.size(), 2u) << "sent once";
}

TEST_F(MyGameServicesTest, OnlyTheNewestWaitingSaveIsSentAndTheReplacedOneIsCanceled) {
    SignIn();
    std::vector<std::string> statuses;
    SaveAt(1000, "a", &statuses);
    SaveAt(1001, "b", &statuses);
    SaveAt(1002, "c", &statuses);
    SaveAt(1003, "d", &statuses);
    // "a" went out at once and awaits the platform's answer, while "d" is still waiting. Only "b"
    // and "c" were replaced, each told so when its successor came.
    EXPECT_EQ(statuses, (std::vector<std::string>{"b:CANCELED", "c:CANCELED"}));
    PassTo(1031);
    EXPECT_EQ(platform->saved, (std::vector<std::string>{"a", "d"}));
    // Index 1 is the callback of "d", because "b" and "c" never reached the platform.
    platform->saveCallbacks[1](GameServiceSaveStatus::SUCCESS);
    EXPECT_EQ(statuses.back(), "d:SUCCESS");
    // Long after the last one, a save goes at once again.
    SaveAt(1100, "e", &statuses);
    EXPECT_EQ(platform->saved.back(), "e");
}

TEST_F(MyGameServicesTest, TheLeaderboardHearsLevelsOnlyFromASignedInPlayer) {
    // Dropped, not queued: sign-in does not send it later. Level 8 is lost the same way with the
    // cloud off, which leaves 7 as the only entry.
    MyGameServices::UpdateLeaderboardLevel(2);
    SignIn();
    MyGameServices::UpdateLeaderboardLevel(7);
    MyGameServices::ShowLeaderboard();
    cloudOn = false;
    MyGameServices::UpdateLeaderboardLevel(8);
    EXPECT_EQ(platform->leaderboard, (std::vector<std::string>{std::string(GameServiceIds::leaderboard_levels_finished) + "=7"}));
    EXPECT_EQ(platform->shown, 1);
}

TEST_F(MyGameServicesTest, DeletingClearsTheCloudRecordOnlyWhenThePlatformDeleted) {
    SignIn(CloudData(std::chrono::seconds(5), "cloud"));
    // A refused delete must leave the local copy of the record alone, since the cloud still holds
    // it.
    platform->deleteAnswer = false;
    std::vector<bool> results;
    MyGameServices::DeleteGame([&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(MyGameServices::HasData());
    platform->deleteAnswer = true;
    MyGameServices::DeleteGame([&](bool ok) { results.push_back(ok); });
    EXPECT_FALSE(MyGameServices::HasData());
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST_F(MyGameServicesTest, TheMockPlatformAnswersAtOnceWithNothingStored) {
    services.get().makePlatform = nullptr;  // the facade's own stand-in
    bool signedIn = false;
    MyGameServices::Init([&] { signedIn = true; }, {});
    EXPECT_TRUE(signedIn);
    // The event says that loading has ended, not that a record was found, so it is raised although
    // HasData stays false.
    EXPECT_EQ(dataLoaded, 1);
    EXPECT_FALSE(MyGameServices::HasData());
    std::optional<GameServiceSaveStatus> status;
    MyGameServices::Save(CloudData(std::chrono::seconds(1), "x"), [&](GameServiceSaveStatus s) { status = s; });
    EXPECT_EQ(status, GameServiceSaveStatus::SUCCESS);
    std::optional<bool> deleted;
    MyGameServices::DeleteGame([&](bool ok) { deleted = ok; });
    EXPECT_EQ(deleted, true);
}

// In the game the waiting save goes with the engine's frames, on its clock.
TEST_F(MyGameServicesTest, TheWaitingSaveGoesOnTheFramesOfTheVirtualClock) {
    coretest::CoreHarness game;
    // Both the clock and the facade's "now" must come from the game; with the fixture's fixed time
    // the 30 s would never pass.
    WallClock::Use(game.clock.get());
    services.get().now = nullptr;  // the game's own "now"
    // Nothing in this test calls Tick, so the waiting save can only be sent by this system as the
    // frames run.
    game.engine->AddSystem(std::make_unique<GameServicesSystem>(nullptr));
    SignIn();
    MyGameServices::Save(CloudData(std::chrono::seconds(1), "first"), {});
    game.RunFrames(10 * 60);
    MyGameServices::Save(CloudData(std::chrono::seconds(2), "second"), {});
    // At 60 frames a second, 600 + 1198 = 1798 frames fall two short of 30 s, and the next two
    // reach 1800. The margin therefore pins the moment to within two frames.
    game.RunFrames(20 * 60 - 2);
    EXPECT_EQ(platform->saved.size(), 1u);
    game.RunFrames(2);
    EXPECT_EQ(platform->saved, (std::vector<std::string>{"first", "second"}));
    // The clock belongs to the harness, which is destroyed at the end of this test; the global
    // pointer has to be cleared before that.
    WallClock::Use(nullptr);
}

// Deleting with the cloud off has to report success, as the facade does, so that a caller waiting
// for the answer can go on.
TEST(CloudSaveTest, ASwitchedOffCloudDeletesSuccessfully) {
    DisabledCloudSave disabled;
    std::optional<bool> result;
    disabled.Delete([&](bool ok) { result = ok; });
    EXPECT_EQ(result, true);
}

// The save manager saves through the facade: the record's cloud text with its
// played time in whole seconds.
class SaveThroughServicesTest : public MyGameServicesTest {
protected:
    ScratchRecord record{"cloud-save"};
};

TEST_F(SaveThroughServicesTest, TheRecordGoesToTheCloudWithItsWholeSeconds) {
    SaveManager::SetCloudSave(std::make_shared<GameServicesCloudSave>());
    SignIn();
    SaveManager::saveData()->gold = 321;
    // Holding real time at zero adds nothing to the played time, which stays at the 812.9 set
    // next. The cloud gets 812: the fraction is cut off, not rounded up to 813.
    SaveManager::SetRealtimeSource([] { return 0.0; });
    SaveManager::initialPlayedTime() = 812.9f;
    SaveManager::Save();
    ASSERT_EQ(platform->saved.size(), 1u);
    // Decoding the text proves that the cloud copy is a complete record that can be read back,
    // without tying the test to its exact format.
    EXPECT_EQ(SaveData::Decode(platform->saved[0]).gold, 321);
    EXPECT_EQ(platform->times[0], 812);
}

}  // namespace
}  // namespace morvessa
