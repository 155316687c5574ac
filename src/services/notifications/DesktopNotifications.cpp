/*
 * Turns each request into a timer of the user's service manager or, when that fails, into an entry
 * of a JSON file. Schedule and Cancel wrap their work in jobs, which Post queues for the worker
 * loop in Run or, with background off, runs inside the call. mutex_ guards the queue and its
 * flags; fileMutex_ covers one read or one write of the file. TakeDue drains the queue with Flush
 * before it reads the file, so earlier requests are already applied.
 */
#include "services/notifications/DesktopNotifications.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"

namespace morvessa {

namespace fs = std::filesystem;

// The thread starts in the body, when all members are constructed, so Run finds the mutex, the
// queue and the options ready.
DesktopNotifications::DesktopNotifications(std::shared_ptr<ICommandRunner> runner, fs::path dataDir, Options options)
    : runner_(std::move(runner)), file_(std::move(dataDir) / kScheduleFile), options_(options) {
    // Set before the thread exists, because afterwards only the jobs touch available_ and they
    // take no lock for it.
    if (!options_.useServiceManager) available_ = false;
    if (options_.background) worker_ = std::thread([this] { Run(); });
}

// stop_ is set under the lock, so the worker cannot miss it between testing its condition and
// falling asleep. The join lasts until the jobs still queued have run.
DesktopNotifications::~DesktopNotifications() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// The same id gives the same unit name (10 gives morvessa-notice-10), which is how a later
// Schedule or Cancel finds the timer again.
std::string DesktopNotifications::UnitName(int id) { return kUnitPrefix + std::to_string(id); }

std::string DesktopNotifications::CalendarTime(DateTime when) {
    std::string text = when.ToString();
    std::replace(text.begin(), text.end(), 'T', ' ');
    return text;
}

void DesktopNotifications::Post(std::function<void()> job) {
    // With no worker the job runs on the caller's thread, without the lock; nothing is ever
    // pending then, so Flush returns at once.
    if (!options_.background) {
        job();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void DesktopNotifications::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // With stop_ set and jobs left the condition stays true, so the loop ends only on an empty
        // queue.
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        // What was asked before the game closed still reaches the service manager.
        if (jobs_.empty()) break;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Released while the commands run, or a caller of Post would block on mutex_ until they
        // finished.
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        done_.notify_all();
    }
}

// An empty queue is not enough: the last job may have been taken out and still be running, which
// busy_ shows. A job must not call this with the worker on, as it would wait for itself.
void DesktopNotifications::Flush() {
    if (!options_.background) return;
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

bool DesktopNotifications::ServiceManagerAvailable() {
    // Tests whether there is an answer yet, not whether it is yes: a stored false also skips the
    // two probes.
    if (!available_) {
        if (runner_->Run({"systemctl", "--user", "show-environment"}) != 0) {
            FallBack("no user service manager");
        } else if (runner_->Run({"notify-send", "--version"}) != 0) {
            FallBack("notify-send is missing");
        } else {
            available_ = true;
        }
    }
    return *available_;
}

// Nothing sets available_ back to true after this, so one refusal sends every later notice of the
// run to the file, and the line is logged at most once.
void DesktopNotifications::FallBack(const std::string& why) {
    available_ = false;
    engine::Log::Info("notifications: {}; notices are kept in {} and shown at the next start", why, file_.string());
}

void DesktopNotifications::Schedule(const LocalNotification& notice) {
    // The notice is captured by copy, since the caller's may be gone when the job runs.
    Post([this, notice] {
        if (ServiceManagerAvailable()) {
            const std::string unit = UnitName(notice.id);
            // A timer still loaded under this name would make systemd-run refuse the new one. The
            // status is ignored because there is often nothing to stop.
            runner_->Run({"systemctl", "--user", "stop", unit + ".timer"});  // the one it replaces, if any
            // Keeps the index within the three channels: 7 becomes 2, and -1 becomes 0.
            const int channel = std::clamp(notice.channel, 0, static_cast<int>(std::size(kChannels)) - 1);
            // Each "--" ends the options of one program, so a title that begins with a dash is
            // still taken as text.
            const int status = runner_->Run({"systemd-run", "--user", "--unit=" + unit, "--collect", "--quiet",
                                             "--on-calendar=" + CalendarTime(notice.when),
                                             "--timer-property=AccuracySec=1s", "--", "notify-send",
                                             "--app-name=Morvessa", std::string("--category=") + kChannels[channel],
                                             "--", notice.title, notice.message});
            // The timer now holds the notice; an entry left in the file under the same id would be
            // shown a second time by TakeDue.
            if (status == 0) {
                RemoveStored(notice.id);
                return;
            }
            FallBack("the service manager refused a timer");
        }
        StoreNotice(notice);
    });
}

void DesktopNotifications::Cancel(int id) {
    Post([this, id] {
        if (available_.value_or(false)) runner_->Run({"systemctl", "--user", "stop", UnitName(id) + ".timer"});
        RemoveStored(id);
    });
}

std::vector<LocalNotification> DesktopNotifications::StoredSchedule() const {
    std::lock_guard lock(fileMutex_);
    std::vector<LocalNotification> schedule;
    const auto text = engine::ReadFile(file_);
    if (!text) return schedule;
    // The false turns exceptions off: malformed text gives a discarded value, which the array test
    // rejects, so the schedule reads as empty.
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_array()) return schedule;
    for (const auto& item : json) {
        if (!item.is_object()) continue;
        const auto when = DateTime::Parse(item.value("when", ""));
        // An entry without a usable time is left out here, and so disappears from the file at the
        // next Store.
        if (!when || when->IsUnset()) continue;
        schedule.push_back({item.value("id", 0), item.value("title", ""), item.value("message", ""),
                            item.value("channel", 0), *when});
    }
    return schedule;
}

// Locks fileMutex_ itself, as StoredSchedule does, and the mutex is not recursive: a caller must
// not hold it. A failed write is logged and not reported to the caller.
void DesktopNotifications::Store(std::vector<LocalNotification> schedule) const {
    std::lock_guard lock(fileMutex_);
    std::sort(schedule.begin(), schedule.end(), [](const auto& a, const auto& b) { return a.when < b.when; });
    nlohmann::json json = nlohmann::json::array();
    for (const auto& n : schedule) {
        json.push_back({{"id", n.id}, {"title", n.title}, {"message", n.message}, {"channel", n.channel},
                        {"when", n.when.ToString()}});
    }
    std::string error;
    if (!engine::AtomicFile::Write(file_, json.dump(2), &error)) {
        engine::Log::Warn("notifications: could not keep the schedule: {}", error);
    }
}

void DesktopNotifications::StoreNotice(const LocalNotification& notice) {
    std::vector<LocalNotification> schedule = StoredSchedule();
    // Removing the old entry first keeps each id at most once in the file.
    std::erase_if(schedule, [&](const auto& n) { return n.id == notice.id; });
    schedule.push_back(notice);
    Store(std::move(schedule));
}

void DesktopNotifications::RemoveStored(int id) {
    std::vector<LocalNotification> schedule = StoredSchedule();
    const auto before = schedule.size();
    std::erase_if(schedule, [&](const auto& n) { return n.id == id; });
    // Rewrites the file only if the id was in it, so the usual call after a successful timer costs
    // one read.
    if (schedule.size() != before) Store(std::move(schedule));
}

// A notice due exactly now counts as due. The file is rewritten with only the later notices before
// the due ones are returned, so a following call does not find them again.
std::vector<LocalNotification> DesktopNotifications::TakeDue(DateTime now) {
    Flush();
    std::vector<LocalNotification> schedule = StoredSchedule();
    std::vector<LocalNotification> due;
    for (const auto& n : schedule)
        if (n.when <= now) due.push_back(n);
    if (due.empty()) return due;
    std::erase_if(schedule, [&](const auto& n) { return n.when <= now; });
    Store(std::move(schedule));
    return due;
}

}  // namespace morvessa
