// The return reminders and the lives notice, through the desktop service
// with a recording command runner in place of the real programs.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <spdlog/sinks/ostream_sink.h>

#include "engine/CoreTestSupport.h"
#include "engine/Installed.h"
#include "engine/platform/Log.h"
#include "engine/platform/SettingsStore.h"
#include "meta/GameServices.h"
#include "meta/LoadManager.h"
#include "persistence/LocalStorage.h"
#include "services/notifications/DesktopNotifications.h"
#include "services/notifications/ReturnNotificationController.h"
#include "util/WallClock.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

// Keeps every command; answers 0 (success) unless `answer` says otherwise.
struct RecordingRunner : ICommandRunner {
    std::vector<Argv> commands;
    // Replaceable, so a test can make one program fail while the others go on succeeding.
    std::function<int(const Argv&)> answer = [](const Argv&) { return 0; };
    int Run(const Argv& argv) override {
        commands.push_back(argv);
        return answer(argv);
    }
    // Compares the program name, the first element, and keeps the order in which the commands were
    // run.
    std::vector<Argv> Named(const std::string& program) const {
        std::vector<Argv> out;
        for (const Argv& c : commands)
            if (c.at(0) == program) out.push_back(c);
        return out;
    }
};

// What the engine's logger writes while this lives.
struct EngineLogCapture {
    // The order of the members counts: the sink writes into this stream, so the stream must be
    // built first and destroyed last. The old level is read before the constructor changes it.
    std::ostringstream out;
    std::shared_ptr<spdlog::sinks::ostream_sink_st> sink = std::make_shared<spdlog::sinks::ostream_sink_st>(out);
    spdlog::level::level_enum previous = engine::Log::Logger().level();
    EngineLogCapture() {
        sink->set_pattern("%v");
        engine::Log::Logger().sinks().push_back(sink);
        engine::Log::Logger().set_level(spdlog::level::info);
    }
    // The logger outlives this object, so its sink must be taken out again, or later messages
    // would go to a destroyed stream. Only this sink is removed; the others stay.
    ~EngineLogCapture() {
        auto& sinks = engine::Log::Logger().sinks();
        sinks.erase(std::find(sinks.begin(), sinks.end(), sink));
        engine::Log::Logger().set_level(previous);
    }
    std::size_t Count(const std::string& piece) const {
        const std::string text = out.str();
        std::size_t n = 0;
        for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
        return n;
    }
};

// The value of "--name=" in a command, "" when absent.
std::string Option(const Argv& argv, const std::string& name) {
    // The "=" is part of the match, so "--unit" does not pick up a longer option that begins
    // alike. From "--unit=morvessa-notice-1" the caller gets "morvessa-notice-1".
    for (const std::string& arg : argv)
        if (arg.rfind(name + "=", 0) == 0) return arg.substr(name.size() + 1);
    return "";
}

class ReturnNotificationTest : public coretest::CoreTest {
protected:
    GameServices services;
    engine::InstalledState<ReturnNotificationController::State> notices;
    // Process id and test name together give each test its own folder, so a stored schedule cannot
    // leak into another test, even when they run side by side.
    fs::path dir = fs::temp_directory_path() / ("morvessa-notices-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
    std::unique_ptr<engine::SettingsStore> settings;
    std::shared_ptr<DesktopNotifications> desktop;
    ReturnNotificationController* controller = nullptr;

    // The settings and the notification service are in place before the controller exists, and one
    // frame runs with it before a test raises the end of loading.
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        settings = std::make_unique<engine::SettingsStore>(dir / "settings.json");
        LocalStorage::Init(*settings);
        UseService(true);
        controller = Create("Notices")->AddComponent<ReturnNotificationController>();
        RunFrames(1);
    }
    // The engine goes first, taking the controller with it while the service still exists.
    // Clearing the state then drops its share of the service and any showDue callback, which may
    // refer to a test's local variable. The folder goes last.
    void TearDown() override {
        engine.reset();
        desktop.reset();
        notices.get() = {};
        fs::remove_all(dir);
    }
    // Builds a new service over the same folder. Called a second time it acts as a new start of
    // the game, where only what was written to disk carries over.
    void UseService(bool serviceManager) {
        desktop = std::make_shared<DesktopNotifications>(runner, dir, DesktopNotifications::Options{serviceManager, false});
        notices.get().service = desktop;
    }
    void LoadingEnds() { LoadManager::OnGameInitiated().Raise(); }
    std::vector<Argv> Timers() const { return runner->Named("systemd-run"); }
};

TEST_F(ReturnNotificationTest, LoadingSchedulesFiveRemindersAsUserTimersThatRunNotifySend) {
    // The reminders count from some moment between these two readings, so each must fall between
    // them plus its hours. The extra second either way allows for the timer text holding whole
    // seconds.
    const DateTime before = WallClock::LocalNow();
    LoadingEnds();
    const DateTime after = WallClock::LocalNow();
    const std::vector<Argv> timers = Timers();
    ASSERT_EQ(timers.size(), 5u);
    const int hours[] = {24, 48, 120, 168, 336};
    for (std::size_t i = 0; i < timers.size(); ++i) {
        const Argv& t = timers[i];
        EXPECT_EQ(t.at(1), "--user");
        EXPECT_EQ(Option(t, "--unit"), "morvessa-notice-" + std::to_string(i + 1));
        // The timer's text has a blank between date and time at index 10, as in "2030-05-01
        // 10:30:00"; the parser is given a "T" there.
        const auto when = DateTime::Parse(Option(t, "--on-calendar").replace(10, 1, "T"));
        ASSERT_TRUE(when.has_value()) << Option(t, "--on-calendar");
        EXPECT_GE(*when, before.AddSeconds(hours[i] * 3600.0 - 1));
        EXPECT_LE(*when, after.AddSeconds(hours[i] * 3600.0 + 1));
        // Title and message are arguments of their own after "--": no shell reads them.
        ASSERT_GE(t.size(), 3u);
        EXPECT_EQ(t[t.size() - 3], "--");
        EXPECT_EQ(t[t.size() - 2], LocalizationManager::GetLocalizedValue("return_notification_title"));
        EXPECT_EQ(t[t.size() - 1], LocalizationManager::GetLocalizedValue("return_notification_message"));
        EXPECT_NE(std::find(t.begin(), t.end(), "notify-send"), t.end());
        EXPECT_NE(std::find(t.begin(), t.end(), "--category=morvessa.reminder"), t.end());
    }
    // Coming back from the background moves them on; each first stops the one it replaces.
    runner->commands.clear();
    controller->OnApplicationPause(true);
    // Going to the background schedules nothing; the work is done on the way back.
    EXPECT_TRUE(runner->commands.empty());
    controller->OnApplicationPause(false);
    EXPECT_EQ(Timers().size(), 5u);
    EXPECT_EQ(runner->Named("systemctl").front(), (Argv{"systemctl", "--user", "stop", "morvessa-notice-1.timer"}));
}

TEST_F(ReturnNotificationTest, ASecondLostLifeReplacesTheLivesNotice) {
    // Needed first, since a lives notice is ignored until loading has ended. The five reminders it
    // schedules are then cleared from the record, leaving the lives timers alone to be counted.
    LoadingEnds();
    runner->commands.clear();
    const DateTime first = DateTime::FromParts(2030, 5, 1, 10, 15), second = DateTime::FromParts(2030, 5, 1, 10, 30);
    ReturnNotificationController::ScheduleLivesRefilled(first);
    ReturnNotificationController::ScheduleLivesRefilled(second);
    const std::vector<Argv> timers = Timers();
    ASSERT_EQ(timers.size(), 2u);
    EXPECT_EQ(Option(timers[1], "--unit"), "morvessa-notice-10");
    EXPECT_EQ(Option(timers[1], "--on-calendar"), "2030-05-01 10:30:00");
    EXPECT_EQ(timers[1].back(), LocalizationManager::GetLocalizedValue("life_refill_notification_message"));
    EXPECT_NE(std::find(timers[1].begin(), timers[1].end(), "--category=morvessa.lives"), timers[1].end());
    // Between the two timers the first one was stopped.
    const auto at = [&](const Argv& c) { return std::find(runner->commands.begin(), runner->commands.end(), c); };
    const Argv stop{"systemctl", "--user", "stop", "morvessa-notice-10.timer"};
    // The search for the stop starts after the first timer, because scheduling that one may have
    // sent a stop of its own. If none follows, the search gives the end of the list and the next
    // check fails.
    EXPECT_LT(at(timers[0]), std::find(at(timers[0]) + 1, runner->commands.end(), stop));
    EXPECT_LT(std::find(at(timers[0]) + 1, runner->commands.end(), stop), at(timers[1]));
    EXPECT_EQ(ReturnNotificationController::state().refillNotification, ReturnNotificationController::kLivesRefilledId);
}

TEST_F(ReturnNotificationTest, NothingIsScheduledBeforeLoadingEndsNorWithNotificationsOff) {
    // Both triggers are tried too early here, a lost life and a return from the background. Below
    // they are tried again after loading, when only the player's setting holds them back.
    ReturnNotificationController::ScheduleLivesRefilled(DateTime::FromParts(2030, 1, 1));
    controller->OnApplicationPause(false);
    EXPECT_TRUE(Timers().empty()) << "before loading ends";

    LocalStorage::SetSetting(SettingType::NOTIFICATION, false);
    LoadingEnds();
    controller->OnApplicationPause(false);
    ReturnNotificationController::ScheduleLivesRefilled(DateTime::FromParts(2030, 1, 1));
    EXPECT_TRUE(Timers().empty()) << "switched off";
}

TEST_F(ReturnNotificationTest, WithoutAServiceManagerTheScheduleIsKeptAndDueNoticesShowAtTheNextStart) {
    // Makes each systemctl call fail while other programs succeed. The service is built anew
    // afterwards, so nothing the one from SetUp found out is carried over.
    runner->answer = [](const Argv& argv) { return argv.at(0) == "systemctl" ? 1 : 0; };
    UseService(true);
    EngineLogCapture log;
    LoadingEnds();
    ReturnNotificationController::ScheduleLivesRefilled(WallClock::LocalNow().AddSeconds(60));
    EXPECT_TRUE(Timers().empty());
    // Six notices are scheduled, but the log mentions the lack of a service manager just once.
    EXPECT_EQ(log.Count("no user service manager"), 1u) << log.out.str();
    EXPECT_EQ(desktop->StoredSchedule().size(), 6u) << "five reminders and the lives notice";

    // The next start, two days on: the 24 h and 48 h reminders and the lives notice are due.
    engine.reset();
    desktop.reset();
    UseService(true);
    // Just past 48 h, so the lives notice (60 s) and the 24 h and 48 h reminders are due, while
    // those at 120, 168 and 336 h stay stored: three and three.
    const DateTime later = WallClock::LocalNow().AddSeconds(48 * 3600.0 + 60);
    const std::vector<LocalNotification> due = desktop->TakeDue(later);
    ASSERT_EQ(due.size(), 3u);
    EXPECT_EQ(due.front().id, ReturnNotificationController::kLivesRefilledId) << "earliest first";
    EXPECT_EQ(due.back().id, ReturnNotificationController::kFirstReturnId + 1);
    // Taking the due notices also removes them from the stored schedule, so asking again for the
    // same time gives nothing.
    EXPECT_TRUE(desktop->TakeDue(later).empty()) << "each is shown once";
    EXPECT_EQ(desktop->StoredSchedule().size(), 3u);
}

TEST_F(ReturnNotificationTest, TheStartShowsWhatCameDueWhileTheGameWasClosed) {
    UseService(false);
    desktop->Schedule({ReturnNotificationController::kLivesRefilledId, "Morvessa", "Lives are full",
                       ReturnNotificationController::kLivesChannel, WallClock::LocalNow().AddSeconds(-5)});
    std::vector<LocalNotification> shown;
    // Set before loading ends, because that is when the due notices are handed over.
    notices.get().showDue = [&](const std::vector<LocalNotification>& due) { shown = due; };
    LoadingEnds();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "Lives are full");
    // The end of loading schedules the five reminders here as well, and even they must not start a
    // program.
    EXPECT_TRUE(runner->commands.empty()) << "the data-folder schedule runs no program";
}

TEST(PosixCommandRunnerTest, RunsTheProgramWithItsArgumentsUntouched) {
    PosixCommandRunner runner;
    // The blank, the semicolon and the $(x) would be split or expanded if a shell read the command
    // line on its way. The inner sh gets the text as $1 and exits with 7 only if it arrived
    // unchanged, and that status has to come back.
    EXPECT_EQ(runner.Run({"sh", "-c", "test \"$1\" = 'a b;$(x)' && exit 7", "sh", "a b;$(x)"}), 7);
    // An exit status lies between 0 and 255, so -1 cannot be mistaken for the answer of a program
    // that ran. An empty command gets the same answer.
    EXPECT_EQ(runner.Run({"morvessa-no-such-program"}), -1);
    EXPECT_EQ(runner.Run({}), -1);
}

}  // namespace
}  // namespace morvessa
