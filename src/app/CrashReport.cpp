#include "app/CrashReport.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "util/DateTime.h"

namespace morvessa {

namespace fs = std::filesystem;

namespace {

// A report is read by people and pasted into bug reports: one line per fact.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

std::string SceneText(const CrashInfo& info) { return info.scene.empty() ? "none" : "\"" + OneLine(info.scene) + "\""; }

std::string FrameText(const CrashInfo& info) { return info.frame < 0 ? "none" : std::to_string(info.frame); }

struct Handler {
    fs::path folder;
    std::thread::id engineThread;
    engine::Engine* engine = nullptr;
};

Handler& Installed() {
    static Handler handler;
    return handler;
}

CrashInfo CurrentCrash() {
    CrashInfo info;
    if (std::exception_ptr error = std::current_exception()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            info.message = e.what();
        } catch (...) {
            info.message = "an exception that is no std::exception";
        }
    } else {
        info.message = "ended without an exception (std::terminate)";
    }
    // Another thread's failure must not read an engine that is still running.
    if (std::this_thread::get_id() == Installed().engineThread) {
        if (engine::Engine* running = Installed().engine) {
            info.scene = running->scenes().activeScene().name();
            info.frame = running->time().frameCount();
        }
    }
    return info;
}

// Called where the error was thrown, before anything is unwound: the engine
// is intact (so its scene and frame can be named) and no destructor, exit
// handler or shutdown save runs over the state the error left half-changed.
// Catching in main instead would run all of those first.
[[noreturn]] void OnUnhandledError() noexcept {
    static std::atomic<bool> reporting{false};
    static std::atomic<std::thread::id> reporter{};
    if (reporting.exchange(true)) {
        if (reporter.load() == std::this_thread::get_id()) std::abort();  // the report itself failed
        for (;;) ::pause();  // another thread is reporting and will end the process
    }
    reporter = std::this_thread::get_id();

    const CrashInfo info = CurrentCrash();
    std::optional<fs::path> report;
    try {
        report = CrashReport::Write(Installed().folder, info);
    } catch (...) {
    }
    const std::string line = CrashReport::Summary(info, report) + "\n";
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    try {
        if (spdlog::logger* log = spdlog::default_logger_raw()) log->flush();
    } catch (...) {
    }
    std::_Exit(CrashReport::kExitCode);
}

}  // namespace

std::optional<fs::path> CrashReport::Write(const fs::path& folder, const CrashInfo& info,
                                           std::chrono::system_clock::time_point when) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count();
    const DateTime t = DateTime::FromUnixMicros(micros);
    const std::string stamp = fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}", t.Year(), t.Month(), t.Day(), t.Hour(),
                                          t.Minute(), t.Second());
    const std::string text = fmt::format(
        "Morvessa stopped on an error nothing handled.\n"
        "time: {:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z\n"
        "error: {}\n"
        "scene: {}\n"
        "frame: {}\n",
        t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second(), OneLine(info.message), SceneText(info),
        FrameText(info));

    // Never over an earlier report: exclusive creation, numbered when taken.
    for (int n = 1; n <= 100; ++n) {
        const fs::path path = folder / ("crash-" + stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".txt");
        std::FILE* file = std::fopen(path.c_str(), "wx");
        if (!file) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        const bool wrote = std::fputs(text.c_str(), file) >= 0;
        const bool closed = std::fclose(file) == 0;
        if (wrote && closed) return path;
        return std::nullopt;
    }
    return std::nullopt;
}

std::string CrashReport::Summary(const CrashInfo& info, const std::optional<fs::path>& report) {
    return fmt::format("morvessa: stopped on an unhandled error: {} (scene {}, frame {}); {}", OneLine(info.message),
                       SceneText(info), FrameText(info),
                       report ? "report in " + report->string() : std::string("no report could be written"));
}

void CrashReport::InstallHandler(fs::path folder) {
    Installed().folder = std::move(folder);
    Installed().engineThread = std::this_thread::get_id();
    std::set_terminate(OnUnhandledError);
}

void CrashReport::WatchEngine(engine::Engine* engine) { Installed().engine = engine; }

}  // namespace morvessa
