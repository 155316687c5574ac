#pragma once

// Shared by the date-service and lives tests: a web requester answered by
// hand, a log capture, and a bounded wait for real network answers.

#include <chrono>
#include <filesystem>
#include <unistd.h>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "engine/Installed.h"
#include "engine/CoreTestSupport.h"
#include "services/HttpClient.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "meta/LifeManager.h"
#include "meta/LifeRepository.h"
#include "meta/ServerTimer.h"
#include "meta/LoadManager.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"

namespace livestest {

using namespace morvessa;

// Records every Get; the test answers them (delivered at the next Poll, as
// the real requester does).
class FakeWebRequest : public WebRequest {
public:
    struct Sent {
        std::string url;
        int timeoutSeconds;
        Callback done;
    };

    void Get(const std::string& url, int timeoutSeconds, Callback done) override {
        sent.push_back({url, timeoutSeconds, std::move(done)});
        waiting.push_back(sent.size() - 1);
    }
    void Poll() override {
        auto ready = std::move(answered);
        answered.clear();
        for (auto& [index, response] : ready) sent[index].done(response);
    }
    std::size_t pending() const override { return waiting.size() + answered.size(); }

    // Answers the oldest unanswered request (it runs at the next Poll).
    void Answer(HttpResponse response) {
        ASSERT_FALSE(waiting.empty()) << "no request to answer";
        answered.emplace_back(waiting.front(), std::move(response));
        waiting.erase(waiting.begin());
    }
    void AnswerDate(const std::string& body) { Answer({true, 200, body, ""}); }
    void Fail(const std::string& why) { Answer({false, 0, "", why}); }

    std::vector<Sent> sent;
    std::vector<std::size_t> waiting;
    std::vector<std::pair<std::size_t, HttpResponse>> answered;
};

// Everything logged while alive, one "level|text" line each.
class LogCapture {
public:
    LogCapture() : previous_(spdlog::default_logger()) {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out_);
        sink->set_pattern("%l|%v");
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("lives-test", sink));
    }
    ~LogCapture() { spdlog::set_default_logger(previous_); }
    std::string text() const { return out_.str(); }
    bool Contains(const std::string& piece) const { return out_.str().find(piece) != std::string::npos; }

private:
    std::ostringstream out_;
    std::shared_ptr<spdlog::logger> previous_;
};

// Polls until `done` holds; false when it did not within `limit` (a real
// network answer that never came).
inline bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done,
                      std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline DateTime At(int hour, int minute, int second = 0) {
    return DateTime::FromParts(2024, 1, 1, hour, minute, second);
}
inline std::string Text(DateTime d) { return d.ToString(); }

// A run of the game on the virtual clock: the device's wall clock is the
// engine clock (UTC+0), the date endpoint is answered by hand, the record is
// saved into a temporary folder.
class LivesFixture : public coretest::CoreTest {
protected:
    // Hooks of this fixture alone: installed while it lives.
    engine::InstalledState<LifeManager::Services> livesHooks;
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("lives-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        SaveManager::SetDataPath(dir);
        requests = std::make_shared<livestest::FakeWebRequest>();
        ServerTimer::SetWebRequest(requests);
        ServerTimer::SetServerUrlOverride("https://time.example.test");
        // Wired as the app wires its engine: real time is the engine's clock.
        const auto realtime = [this] { return engine->time().realtimeSinceStartup(); };
        ServerTimer::SetRealtimeSource(realtime);
        SaveManager::SetRealtimeSource(realtime);
        InventoryModel::deviceNow() = [this] { return DateTime::FromUnixMicros(clock->WallUtcMicros()); };
        LifeManager::services().reportLifeLost = [this](bool has, bool inf) { lossReports.push_back({has, inf}); };
        LifeManager::services().scheduleLivesRefilledNotification = [this](DateTime when) {
            notifications.push_back(when);
        };
        LifeManager::OnLifeGiven.Add([this] { ++livesGiven; }, this);
        LifeManager::OnInfiniteLivesActive.Add([this](bool a) { infiniteReports.push_back(a); }, this);
    }
    void TearDown() override {
        LifeManager::OnLifeGiven.RemoveAll(this);
        LifeManager::OnInfiniteLivesActive.RemoveAll(this);
        engine.reset();
        SaveManager::Flush();  // nothing may land in the folder once it is gone
        std::filesystem::remove_all(dir);
    }

    void SetDevice(DateTime now) { clock->SetWallUtcMicros(now.ToUnixMicros()); }

    // The record the game starts with.
    void Begin(const SaveData& record) {
        SaveManager::saveData() = std::make_shared<SaveData>(record);
        InventoryModel::Reset();
    }
    // The lives and date services, as the start-up scene creates them.
    LifeManager* Spawn() {
        Create("ServerTimer")->AddComponent<ServerTimer>();
        return Create("Lives")->AddComponent<LifeManager>();
    }
    // The date endpoint answers `serverNow` to the start-up's hard query.
    void AnswerServer(DateTime serverNow) {
        ServerTimer::GetHardTime(nullptr);
        requests->AnswerDate(Text(serverNow));
        ServerTimer::PollRequests();
        ASSERT_TRUE(ServerTimer::IsTimeAvailable());
    }
    void Initiate() {
        LoadManager::OnGameInitiated().Raise();
        RunFrames(1);
    }
    // `s` seconds of real time pass within one frame.
    void Wait(double s) {
        clock->Advance(static_cast<std::int64_t>(s * 1e6) - engine::VirtualClock::kFrameMicros);
        RunFrames(1);
    }
    // The record as saved by the last WriteInventory.
    const SaveData& Saved() { return *SaveManager::saveData(); }
    // The record on disk, as the next run would read it.
    SaveData OnDisk() {
        SaveManager::Flush();
        auto local = SaveManager::LoadLocalData();
        EXPECT_TRUE(local.has_value());
        return local.value_or(SaveData());
    }

    GameServices services;  // record, inventory, server time and start-up of this test alone
    std::filesystem::path dir;
    std::shared_ptr<livestest::FakeWebRequest> requests;
    std::vector<std::pair<bool, bool>> lossReports;
    std::vector<DateTime> notifications;
    std::vector<bool> infiniteReports;
    int livesGiven = 0;
};

}  // namespace livestest
