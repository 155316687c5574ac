#pragma once

// One named spdlog logger for the whole program.
//
// Until Setup is called the logger is silent, so unit tests stay quiet. The
// app calls Setup once at start with its own name and, optionally, the
// environment variable a user sets (debug|info|warn|error) to override the
// level. The logger is also spdlog's default, so plain spdlog::info() calls
// share its sinks and level.

#include <memory>
#include <string>

#include <spdlog/spdlog.h>

namespace engine {

struct LogOptions {
    // "trace", "debug", "info", "warn", "error", "off".
    std::string level = "info";
    // Also append to this file when set (e.g. in the data folder).
    std::string filePath;
    std::string name = "app";
    // When set and present in the environment, its value wins over `level`.
    std::string levelVariable;
};

class Log {
public:
    // Replaces the sinks and level of the shared logger. Safe to call again.
    static void Setup(const LogOptions& options = {});

    // The shared logger; created silent on first use if Setup was not called.
    static spdlog::logger& Logger();

    template <class... A>
    static void Debug(fmt::format_string<A...> format, A&&... args) {
        Logger().debug(format, std::forward<A>(args)...);
    }
    template <class... A>
    static void Info(fmt::format_string<A...> format, A&&... args) {
        Logger().info(format, std::forward<A>(args)...);
    }
    template <class... A>
    static void Warn(fmt::format_string<A...> format, A&&... args) {
        Logger().warn(format, std::forward<A>(args)...);
    }
    template <class... A>
    static void Error(fmt::format_string<A...> format, A&&... args) {
        Logger().error(format, std::forward<A>(args)...);
    }
};

}  // namespace engine
