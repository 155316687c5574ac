#pragma once

// What the program leaves behind when an error reaches the top unhandled: a
// short report in the data folder ("crash-<time>.txt") and one line on stderr.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace morvessa {

struct CrashInfo {
    std::string message;
    std::string scene;         // empty: no scene was running
    std::int64_t frame = -1;   // negative: no frame was running
};

class CrashReport {
public:
    CrashReport() = delete;

    // Ends the process with this exit status after a report.
    static constexpr int kExitCode = 70;

    // Writes the report into `folder` (created when missing) under a name no
    // earlier report has; nullopt when it cannot be written.
    static std::optional<std::filesystem::path> Write(
        const std::filesystem::path& folder, const CrashInfo& info,
        std::chrono::system_clock::time_point when = std::chrono::system_clock::now());
    // The one line for stderr, naming the report (or saying there is none).
    static std::string Summary(const CrashInfo& info, const std::optional<std::filesystem::path>& report);

    // From now on an exception nobody catches ends the process with a report
    // in `folder`, the running engine's scene and frame, and kExitCode.
    // The calling thread is taken as the one that runs the engine.
    static void InstallHandler(std::filesystem::path folder);
    // The engine whose scene and frame a report names (the app's, while it
    // runs; null when none runs).
    static void WatchEngine(engine::Engine* engine);
};

}  // namespace morvessa
