/*
 * Moves events from the game's thread to numbered files on disk and from there to the server. Send
 * turns an event into a JSON line and queues it in incoming_; on the worker thread, Run takes the
 * queue, Append writes it to the open file, Seal renames that file to the next batch number and
 * TryUpload posts the oldest batch. Callers and worker share only the fields under mutex_: wake_
 * rouses the worker, settled_ tells waiters that a turn has ended. The batch list, the counters
 * and all changes to the files belong to the worker, which is why they are used without the lock.
 */
#include "services/analytics/EventOutbox.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"
#include "util/DateTime.h"
#include "util/WallClock.h"

namespace morvessa {

namespace fs = std::filesystem;

namespace {

// "batch-000000000042.jsonl" -> 42; nullopt for any other name.
std::optional<std::uint64_t> Number(const std::string& name, const std::string& prefix) {
    const std::string suffix = ".jsonl";
    // At least one character must stand between prefix and suffix: "batch-.jsonl" has 12
    // characters, exactly 6 + 6, and is turned away. This also keeps the length passed to substr
    // below from wrapping around.
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return std::nullopt;
    return std::stoull(digits);
}

constexpr const char* kBatch = "batch-";
constexpr const char* kRefused = "refused-";

}  // namespace

nlohmann::ordered_json EventOutbox::EventJson(const RemoteEvent& event, const std::string& time) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : event.params) {
        // The visitor assigns the held type itself, so numbers stay JSON numbers and text stays
        // text. Before C++20 a lambda can't capture a structured binding directly, hence the &key
        // = key.
        std::visit([&, &key = key](const auto& v) { params[key] = v; }, value);
    }
    nlohmann::ordered_json json;
    json["name"] = event.name;
    json["time"] = time;
    json["params"] = std::move(params);
    return json;
}

EventOutbox::EventOutbox(Options options, std::unique_ptr<IEventUploader> uploader)
    : options_(std::move(options)), uploader_(std::move(uploader)) {
    // Restore runs on this thread as well, so constructing the outbox does not wait for the folder
    // to be read.
    worker_ = std::thread([this] { Run(); });
}

EventOutbox::~EventOutbox() {
    {
        // stop_ is atomic so that an upload can poll it without the mutex, but it is set under the
        // mutex so the worker can't check its wait condition, miss the change and then sleep
        // through the notification.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void EventOutbox::Send(RemoteEvent event) {
    if (targetSource_) SetTarget(targetSource_());
    // Stamped here rather than in the worker, so the time is that of the call however long the
    // event then waits on disk.
    const std::string time = DateTime::FromUnixMicros(WallClock::UtcMicros()).ToString();
    std::string line = EventJson(event, time).dump();
    {
        std::lock_guard lock(mutex_);
        if (!active_) return;
        incoming_.push_back(std::move(line));
        idle_ = false;
    }
    wake_.notify_all();
}

void EventOutbox::SetTarget(UploadTarget target) {
    {
        std::lock_guard lock(mutex_);
        // Send may pass the same target with every event; only a real change needs to wake the
        // worker.
        if (target_ == target) return;
        target_ = std::move(target);
    }
    wake_.notify_all();
}

void EventOutbox::SetActive(bool active) {
    {
        std::lock_guard lock(mutex_);
        if (active_ == active) return;
        active_ = active;
        // Queued lines can be dropped here, but the files are the worker's, so it gets a flag.
        // Switching back on does not clear the flag: the old files still go.
        if (!active) {
            incoming_.clear();
            discard_ = true;
        }
    }
    wake_.notify_all();
}

void EventOutbox::SealNow() {
    {
        std::lock_guard lock(mutex_);
        sealRequested_ = true;
    }
    wake_.notify_all();
}

// Clearing idle_ under the lock makes the caller wait for the worker to judge the state afresh at
// the end of a turn. A batch set aside as refused no longer counts as waiting, so it does not hold
// this up.
bool EventOutbox::WaitUntilDelivered(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    sealRequested_ = true;
    idle_ = false;
    wake_.notify_all();
    return settled_.wait_for(lock, timeout, [this] { return idle_; });
}

// Counts the files instead of reading batches_, which belongs to the worker and has no lock. A
// folder that can't be opened counts as 0.
std::size_t EventOutbox::StoredBatches() const {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(options_.folder, ec)) {
        if (Number(entry.path().filename().string(), kBatch)) ++n;
    }
    return n;
}

fs::path EventOutbox::BatchPath(const char* prefix, std::uint64_t n) const {
    // The longest name fits: 8 characters of "refused-", 20 digits for the largest 64-bit number,
    // 6 of ".jsonl" and the terminator make 35.
    char name[48];
    std::snprintf(name, sizeof name, "%s%012llu.jsonl", prefix, static_cast<unsigned long long>(n));
    return options_.folder / name;
}

// Rebuilds the queue from the file names. Refused numbers count towards nextBatch_ too, since a
// refused batch keeps its number and reusing it could overwrite the file: with batches 3 and 5 and
// refused 7 on disk, the next is 8.
void EventOutbox::Restore() {
    std::error_code ec;
    fs::create_directories(options_.folder, ec);
    std::vector<std::uint64_t> found;
    for (const auto& entry : fs::directory_iterator(options_.folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (auto n = Number(name, kBatch)) found.push_back(*n);
        if (auto n = Number(name, kRefused)) nextBatch_ = std::max(nextBatch_, *n + 1);
    }
    std::sort(found.begin(), found.end());
    batches_.assign(found.begin(), found.end());
    if (!found.empty()) nextBatch_ = std::max(nextBatch_, found.back() + 1);
    // Events of a run that ended before sealing them go out first of all
    // that this run adds.
    if (fs::file_size(options_.folder / kOpenFile, ec) > 0 && !ec) {
        // The true number of lines is not needed; any nonzero count gets past the early return in
        // Seal.
        openCount_ = 1;
        Seal();
    }
    if (!batches_.empty()) engine::Log::Info("analytics: {} unsent batch(es) kept from earlier runs", batches_.size());
}

void EventOutbox::Append(const std::vector<std::string>& lines) {
    // A batch never holds more than batchSize events, however many arrived
    // at once: the server refuses oversized batches.
    const std::size_t batchSize = std::max<std::size_t>(1, options_.batchSize);
    std::size_t next = 0;
    // Each round fills the open file up to the limit and seals it. With batchSize 50, 48 events
    // open and 5 arriving, 2 complete the first batch and 3 start the next file.
    while (next < lines.size()) {
        std::ofstream out(options_.folder / kOpenFile, std::ios::app | std::ios::binary);
        if (openCount_ == 0) openSince_ = Clock::now();
        for (; next < lines.size() && openCount_ < batchSize; ++next, ++openCount_) out << lines[next] << '\n';
        out.flush();
        if (!out) engine::Log::Warn("analytics: could not write the outbox in {}", options_.folder.string());
        // Closed before Seal because Windows does not normally let an open file be renamed.
        out.close();
        if (openCount_ >= batchSize) Seal();
        if (openCount_ >= batchSize) break;  // sealing failed: keep the rest in this file rather than lose it
    }
    if (next < lines.size()) {
        std::ofstream out(options_.folder / kOpenFile, std::ios::app | std::ios::binary);
        for (; next < lines.size(); ++next, ++openCount_) out << lines[next] << '\n';
    }
}

// The number and openCount_ move on only after the rename succeeds. A failure thus leaves the open
// file and its count as they were, which is how Append notices it.
void EventOutbox::Seal() {
    if (openCount_ == 0) return;
    std::error_code ec;
    const fs::path sealed = BatchPath(kBatch, nextBatch_);
    fs::rename(options_.folder / kOpenFile, sealed, ec);
    if (ec) {
        engine::Log::Warn("analytics: could not seal a batch: {}", ec.message());
        return;
    }
    batches_.push_back(nextBatch_++);
    openCount_ = 0;
}

void EventOutbox::DeleteAll() {
    std::error_code ec;
    fs::remove(options_.folder / kOpenFile, ec);
    for (std::uint64_t n : batches_) fs::remove(BatchPath(kBatch, n), ec);
    batches_.clear();
    openCount_ = 0;
}

// Sends the oldest batch; Run calls it only when batches_ is not empty. The batch leaves the queue
// when sent, refused or without a single readable event, and stays at the front when the server
// should be tried again later.
void EventOutbox::TryUpload(const UploadTarget& target) {
    const std::uint64_t n = batches_.front();
    const fs::path file = BatchPath(kBatch, n);
    std::ifstream in(file, std::ios::binary);
    nlohmann::json events = nlohmann::json::array();
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        // A line cut short by a crash mid-write is the only one lost.
        if (!event.is_discarded()) events.push_back(std::move(event));
    }
    in.close();
    std::error_code ec;
    if (events.empty()) {
        fs::remove(file, ec);
        batches_.pop_front();
        return;
    }
    const std::string body = nlohmann::json{{"events", std::move(events)}}.dump();
    const UploadOutcome outcome = uploader_->Upload(target, body, stop_);
    switch (outcome.kind) {
        case UploadOutcome::Kind::SENT:
            fs::remove(file, ec);
            batches_.pop_front();
            backoff_ = 0.0;
            break;
        case UploadOutcome::Kind::REFUSED:
            engine::Log::Error("analytics: the server refused batch {} ({}); kept aside", n, outcome.error);
            fs::rename(file, BatchPath(kRefused, n), ec);
            batches_.pop_front();
            break;
        case UploadOutcome::Kind::RETRY_LATER:
            if (backoff_ == 0.0) engine::Log::Info("analytics: server not reached ({}); events wait on disk", outcome.error);
            // With the default options the waits are 5, 10, 20, 40, 80, 160 and then 300 seconds,
            // as 320 is capped. Only a sent batch resets this.
            backoff_ = backoff_ == 0.0 ? options_.retryMinSeconds : std::min(backoff_ * 2.0, options_.retryMaxSeconds);
            nextAttempt_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(backoff_));
            break;
    }
}

void EventOutbox::Run() {
    Restore();
    const auto sealAfter = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.sealAfterSeconds));
    for (;;) {
        std::vector<std::string> lines;
        UploadTarget target;
        bool active = false, discard = false, seal = false, stop = false;
        {
            std::unique_lock lock(mutex_);
            const bool canSend = active_ && target_.complete() && !batches_.empty();
            // With no open events and nothing to send there is no deadline, and the worker sleeps
            // until it is notified.
            Clock::time_point until = Clock::time_point::max();
            if (openCount_ > 0) until = std::min(until, openSince_ + sealAfter);
            if (canSend) until = std::min(until, nextAttempt_);
            wake_.wait_until(lock, until, [&] {
                return stop_ || !incoming_.empty() || sealRequested_ || discard_ ||
                       (active_ && target_.complete() && !batches_.empty() && Clock::now() >= nextAttempt_);
            });
            // Everything is taken over in one short lock, so disk and network work below never
            // hold up a caller of Send.
            lines.swap(incoming_);
            target = target_;
            active = active_;
            discard = std::exchange(discard_, false);
            seal = std::exchange(sealRequested_, false);
            stop = stop_;
        }
        // Deleting comes before Append: lines taken in this turn were queued after the switch-off
        // cleared the queue, so they must survive it.
        if (discard) DeleteAll();
        Append(lines);
        if (openCount_ >= options_.batchSize || seal || stop ||
            (openCount_ > 0 && Clock::now() >= openSince_ + sealAfter))
            Seal();
        // Leaves after sealing but before uploading, so shutdown starts no new request and the
        // batch waits for Restore.
        if (stop) break;
        if (active && target.complete() && !batches_.empty() && Clock::now() >= nextAttempt_) TryUpload(target);
        {
            std::lock_guard lock(mutex_);
            idle_ = incoming_.empty() && openCount_ == 0 && batches_.empty();
        }
        settled_.notify_all();
    }
}

}  // namespace morvessa
