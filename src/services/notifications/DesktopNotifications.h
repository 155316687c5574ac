#pragma once

// Local notifications on a Linux desktop. Each notice becomes a transient
// timer of the user's service manager that runs notify-send at its time, so
// it fires while the game is closed:
//
//   systemd-run --user --unit=morvessa-notice-<id> --collect
//               --on-calendar=<yyyy-MM-dd HH:mm:ss> ... -- notify-send ... <title> <message>
//
// and a notice is cancelled (or replaced) with
//   systemctl --user stop morvessa-notice-<id>.timer
//
// Where there is no user service manager or no notify-send, the schedule is
// kept in "notices.json" in the data folder instead (said once in the log),
// and TakeDue hands out the notices whose time has come at the next start.
//
// The commands run on a thread of their own, one after the other in the
// order they were asked for; the frame never waits for them.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/notifications/CommandRunner.h"
#include "services/notifications/LocalNotification.h"

namespace morvessa {

class DesktopNotifications : public INotificationService {
public:
    static constexpr const char* kScheduleFile = "notices.json";
    static constexpr const char* kUnitPrefix = "morvessa-notice-";
    // notify-send categories of the game's channels, by index.
    static constexpr const char* kChannels[] = {"morvessa.reminder", "morvessa.news", "morvessa.lives"};

    struct Options {
        // Try the service manager at all (off: always the data-folder schedule).
        bool useServiceManager = true;
        // Run the commands on the service's own thread; off, each call runs
        // them before it returns (tests).
        bool background = true;
    };

    DesktopNotifications(std::shared_ptr<ICommandRunner> runner, std::filesystem::path dataDir, Options options);
    ~DesktopNotifications() override;

    void Schedule(const LocalNotification& notice) override;
    void Cancel(int id) override;
    std::vector<LocalNotification> TakeDue(DateTime now) override;

    // Waits for the commands asked for so far.
    void Flush();

    static std::string UnitName(int id);
    // "yyyy-MM-dd HH:mm:ss", the service manager's calendar form of a local time.
    static std::string CalendarTime(DateTime when);

    // The data-folder schedule, read and written whole.
    std::vector<LocalNotification> StoredSchedule() const;

private:
    void Post(std::function<void()> job);
    void Run();
    // Asks the service manager once whether it can show notices.
    bool ServiceManagerAvailable();
    void FallBack(const std::string& why);
    void Store(std::vector<LocalNotification> schedule) const;
    void StoreNotice(const LocalNotification& notice);
    void RemoveStored(int id);

    std::shared_ptr<ICommandRunner> runner_;
    const std::filesystem::path file_;
    const Options options_;
    std::optional<bool> available_;  // jobs only

    mutable std::mutex fileMutex_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace morvessa
