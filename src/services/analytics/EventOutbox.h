#pragma once

// The event-analytics service of the desktop: events are batched and posted
// to the game's server by a thread of its own, so the frame never waits on
// the network or the disk.
//
// Nothing is lost while the server is away: every event is appended to
// "open.jsonl" in the outbox folder as soon as the thread takes it; a batch
// (batchSize events, or whatever the open file holds after sealAfterSeconds)
// is sealed into "batch-<n>.jsonl" and kept until the server has taken it,
// across restarts. Batches go oldest first; a failed attempt waits
// retryMinSeconds, doubling up to retryMaxSeconds. A batch the server refuses
// outright (malformed, too large) is kept aside as "refused-<n>.jsonl" so it
// does not block the ones behind it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/analytics/IEventUploader.h"
#include "services/analytics/RemoteAnalytics.h"

namespace morvessa {

class EventOutbox : public IRemoteEventSink {
public:
    static constexpr const char* kFolderName = "analytics-outbox";
    static constexpr const char* kOpenFile = "open.jsonl";

    struct Options {
        std::filesystem::path folder;
        std::size_t batchSize = 50;  // the server takes at most 100 events a batch
        double sealAfterSeconds = 30.0;
        double retryMinSeconds = 5.0;
        double retryMaxSeconds = 300.0;
    };

    EventOutbox(Options options, std::unique_ptr<IEventUploader> uploader);
    // Seals what is open and stops the thread; an upload in flight is
    // cancelled and its batch stays for the next start.
    ~EventOutbox() override;
    EventOutbox(const EventOutbox&) = delete;
    EventOutbox& operator=(const EventOutbox&) = delete;

    // Main thread. Stamps the event with the time and hands it over.
    void Send(RemoteEvent event) override;
    // Where batches go; incomplete (no server, not signed in) holds them.
    void SetTarget(UploadTarget target);
    // Main thread: read at every Send, so a sign-in or a new server address
    // reaches the thread with the next event.
    void SetTargetSource(std::function<UploadTarget()> source) { targetSource_ = std::move(source); }
    // Off: everything unsent is deleted and nothing more is taken.
    void SetActive(bool active);
    // Seals the open batch at the thread's next turn (shutdown, tests).
    void SealNow();

    // Waits until nothing is open or queued and no batch is waiting to go,
    // or `timeout` passes. True when everything was delivered.
    bool WaitUntilDelivered(std::chrono::milliseconds timeout);
    // Batches on disk waiting for the server (sealed, not refused).
    std::size_t StoredBatches() const;

    // {"name", "time", "params": {...}} in the parameters' order.
    static nlohmann::ordered_json EventJson(const RemoteEvent& event, const std::string& time);

private:
    using Clock = std::chrono::steady_clock;

    void Run();
    void Restore();
    void Append(const std::vector<std::string>& lines);
    void Seal();
    void DeleteAll();
    void TryUpload(const UploadTarget& target);
    std::filesystem::path BatchPath(const char* prefix, std::uint64_t n) const;

    const Options options_;
    std::unique_ptr<IEventUploader> uploader_;  // the worker's only
    std::function<UploadTarget()> targetSource_;  // main thread's only

    // ---- shared, under mutex_ ----
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable settled_;
    std::vector<std::string> incoming_;
    UploadTarget target_;
    bool active_ = true;
    bool discard_ = false;
    bool sealRequested_ = false;
    bool idle_ = false;  // nothing open, nothing queued, nothing to send
    std::atomic<bool> stop_{false};

    // ---- the worker's own ----
    std::deque<std::uint64_t> batches_;
    std::uint64_t nextBatch_ = 1;
    std::size_t openCount_ = 0;
    Clock::time_point openSince_{};
    Clock::time_point nextAttempt_{};
    double backoff_ = 0.0;

    std::thread worker_;  // last: starts after everything above is ready
};

}  // namespace morvessa
