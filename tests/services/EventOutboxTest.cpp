// The event-analytics outbox: batches go to the server off the main thread,
// wait on disk while the server is away — across restarts — and go in order.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GlobalState.h"
#include "services/AnalyticsTestSupport.h"
#include "services/analytics/EventOutbox.h"
#include "services/analytics/RemoteAnalytics.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Answers each upload with the next scripted outcome (then the last one
// again) and keeps the event names of every batch it was given.
class ScriptedUploader : public IEventUploader {
public:
    // Shared by the test and the uploader, because the outbox owns the uploader and destroys it
    // while the test still wants the record. The mutex is needed since uploads run off the main
    // thread.
    struct Log {
        std::mutex mutex;
        std::vector<std::vector<std::string>> batches;  // every attempt
        std::vector<std::string> taken;                 // names of events in batches the server took
        std::vector<UploadTarget> targets;
    };

    ScriptedUploader(std::shared_ptr<Log> log, std::deque<UploadOutcome::Kind> script)
        : log_(std::move(log)), script_(std::move(script)) {}

    // Notes the names of the batch, takes the next outcome from the script and records the
    // attempt; only a SENT outcome adds the names to `taken`. Malformed JSON or a missing "events"
    // would throw here.
    UploadOutcome Upload(const UploadTarget& target, const std::string& body, const std::atomic<bool>&) override {
        const auto json = nlohmann::json::parse(body);
        std::vector<std::string> names;
        for (const auto& event : json.at("events")) names.push_back(event.at("name"));
        const UploadOutcome::Kind kind = script_.front();
        // The last outcome is never removed, so it repeats: {kRefused, kSent} refuses the first
        // batch and takes all later ones. The script must therefore hold at least one outcome.
        if (script_.size() > 1) script_.pop_front();
        std::lock_guard lock(log_->mutex);
        log_->batches.push_back(names);
        log_->targets.push_back(target);
        if (kind == UploadOutcome::Kind::SENT) log_->taken.insert(log_->taken.end(), names.begin(), names.end());
        // The outbox is handed the kind directly; sorting by HTTP status is tested separately at
        // the end.
        return UploadOutcome{kind, kind == UploadOutcome::Kind::SENT ? 202 : 0, "scripted"};
    }

private:
    std::shared_ptr<Log> log_;
    std::deque<UploadOutcome::Kind> script_;
};

constexpr auto kSent = UploadOutcome::Kind::SENT;
constexpr auto kAway = UploadOutcome::Kind::RETRY_LATER;
constexpr auto kRefused = UploadOutcome::Kind::REFUSED;

RemoteEvent Event(const std::string& name) { return RemoteEvent{name, {{"level", std::int64_t{3}}}}; }

class EventOutboxTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("morvessa-outbox-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::shared_ptr<ScriptedUploader::Log> log = std::make_shared<ScriptedUploader::Log>();
    // Nothing connects to this address, since the scripted uploader only records it.
    UploadTarget target{"http://127.0.0.1:1", "token-1"};

    void SetUp() override { fs::remove_all(dir); }
    // The outboxes are locals of the test bodies and already destroyed when this runs, so none is
    // still using the folder.
    void TearDown() override { fs::remove_all(dir); }

    // Opens an outbox on the fixture's folder, so a second call after the first outbox is gone
    // acts as the next start of the game. Retries wait 10 to 20 ms, which fits several attempts
    // into a wait of 200 ms.
    std::unique_ptr<EventOutbox> Open(std::deque<UploadOutcome::Kind> script, std::size_t batchSize = 50) {
        EventOutbox::Options options;
        options.folder = dir;
        options.batchSize = batchSize;
        options.retryMinSeconds = 0.01;
        options.retryMaxSeconds = 0.02;
        auto outbox = std::make_unique<EventOutbox>(options, std::make_unique<ScriptedUploader>(log, script));
        outbox->SetTarget(target);
        return outbox;
    }
    // Returns a copy made under the lock, as an upload may still be adding names.
    std::vector<std::string> Taken() {
        std::lock_guard lock(log->mutex);
        return log->taken;
    }
};

TEST_F(EventOutboxTest, EventsKeptWhileTheServerIsAwayGoOutAtTheNextStartInOrder) {
    {
        // The block's end destroys this outbox, so the next one finds only what reached the disk.
        auto first = Open({kAway});
        for (const char* name : {"level_start", "game_over", "live_lost"}) first->Send(Event(name));
        EXPECT_FALSE(first->WaitUntilDelivered(200ms));
        EXPECT_GE(log->batches.size(), 1u) << "it tried";
    }
    EXPECT_TRUE(Taken().empty());
    {
        auto second = Open({kSent});
        // The three events were sealed together, well below the batch size of 50, and were read
        // back before anything new was sent.
        EXPECT_EQ(second->StoredBatches(), 1u);
        second->Send(Event("level_complete"));
        ASSERT_TRUE(second->WaitUntilDelivered(5s));
        EXPECT_EQ(second->StoredBatches(), 0u);
    }
    EXPECT_EQ(Taken(), (std::vector<std::string>{"level_start", "game_over", "live_lost", "level_complete"}));
}

TEST_F(EventOutboxTest, EventsNotYetSealedWhenTheGameStoppedAreSentByTheNextRun) {
    {
        auto first = Open({kAway});
        // With an empty target no upload is attempted, so the event can reach the second outbox
        // only through the folder.
        first->SetTarget({});  // not signed in: nothing is even tried
        first->Send(Event("first_run"));
    }
    EXPECT_TRUE(log->batches.empty());
    auto second = Open({kSent});
    ASSERT_TRUE(second->WaitUntilDelivered(5s));
    EXPECT_EQ(Taken(), std::vector<std::string>{"first_run"});
    EXPECT_EQ(log->targets.back(), target);
}

TEST_F(EventOutboxTest, FullBatchesLeaveOnTheirOwnAndARefusedOneDoesNotHoldBackTheRest) {
    // With two events to a batch, five events make {a, b}, {c, d} and {e}. The script refuses the
    // first and takes the others.
    auto outbox = Open({kRefused, kSent}, 2);
    for (const char* name : {"a", "b", "c", "d", "e"}) outbox->Send(Event(name));
    // A refused batch counts as dealt with; were it still waiting, this would run into the 5 s
    // limit.
    ASSERT_TRUE(outbox->WaitUntilDelivered(5s));
    EXPECT_EQ(log->batches.front(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Taken(), (std::vector<std::string>{"c", "d", "e"}));
    int refused = 0;
    // rfind with position 0 matches only at the start of the name, and each match adds 1 to the
    // count.
    for (const auto& entry : fs::directory_iterator(dir)) refused += entry.path().filename().string().rfind("refused-", 0) == 0;
    EXPECT_EQ(refused, 1) << "a refused batch is kept aside, not dropped";
}

TEST_F(EventOutboxTest, SwitchedOffItDeletesWhatWasWaitingAndTakesNothingMore) {
    auto outbox = Open({kAway});
    outbox->Send(Event("a"));
    // The result is ignored: delivery cannot succeed here, and the wait just lets the batch be
    // tried and stored before the switch-off.
    outbox->WaitUntilDelivered(100ms);
    outbox->SetActive(false);
    outbox->Send(Event("b"));
    outbox->WaitUntilDelivered(100ms);
    EXPECT_EQ(outbox->StoredBatches(), 0u);
    // Both places are checked: the sealed batches above and the file of events still being
    // gathered here.
    EXPECT_FALSE(fs::exists(dir / EventOutbox::kOpenFile));
}

TEST_F(EventOutboxTest, WhileDebuggingTheRemoteServiceQueuesNothing) {
    // RemoteAnalytics takes shared ownership, and the test keeps its own pointer to wait on the
    // same outbox.
    auto outbox = std::shared_ptr<EventOutbox>(Open({kSent}));
    engine::InstalledState<AnalyticsService::State> analytics;
    RemoteAnalytics remote(outbox);
    {
        analyticstest::DebuggingOn debugging;
        remote.TutorialStart(1);
        remote.LivesRefill();
    }
    outbox->WaitUntilDelivered(200ms);
    EXPECT_TRUE(log->batches.empty());
    // Sent once debugging is back to its former value. A single name in the result shows that the
    // two earlier events were dropped, not held until debugging ended.
    remote.TutorialStart(2);
    ASSERT_TRUE(outbox->WaitUntilDelivered(5s));
    EXPECT_EQ(Taken(), std::vector<std::string>{"tutorial_start"});
}

TEST(UploadOutcomeTest, TheServersAnswersSortIntoSentLaterAndRefused) {
    using K = UploadOutcome::Kind;
    // Status 0 stands for no HTTP answer at all. Most of the 4xx codes listed are split by whether
    // trying again can help: 401, 408 and 429 wait along with the 5xx codes, while 400, 404 and
    // 413 are refused.
    const std::vector<std::pair<long, K>> cases{{202, K::SENT}, {200, K::SENT}, {0, K::RETRY_LATER},
                                                {401, K::RETRY_LATER}, {408, K::RETRY_LATER}, {429, K::RETRY_LATER},
                                                {500, K::RETRY_LATER}, {503, K::RETRY_LATER}, {400, K::REFUSED},
                                                {413, K::REFUSED}, {404, K::REFUSED}};
    for (const auto& [status, kind] : cases) EXPECT_EQ(UploadOutcome::FromStatus(status).kind, kind) << status;
}

}  // namespace
}  // namespace morvessa
