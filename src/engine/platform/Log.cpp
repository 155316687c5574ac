#include "engine/platform/Log.h"

#include <cstdlib>
#include <mutex>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace engine {
namespace {

std::mutex gMutex;
std::shared_ptr<spdlog::logger> gLogger;

std::shared_ptr<spdlog::logger> MakeLogger() {
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    auto logger = std::make_shared<spdlog::logger>(LogOptions{}.name, sink);
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    logger->set_level(spdlog::level::off);
    return logger;
}

}  // namespace

// Code that calls spdlog::info() and friends directly goes through the same
// logger: it becomes spdlog's default as soon as this file is part of the
// program, so it is quiet in tests too.
namespace {
[[maybe_unused]] const bool gInstalledAsDefault = (Log::Logger(), true);
}  // namespace

spdlog::logger& Log::Logger() {
    std::lock_guard lock(gMutex);
    if (!gLogger) {
        gLogger = MakeLogger();
        spdlog::set_default_logger(gLogger);
    }
    return *gLogger;
}

void Log::Setup(const LogOptions& options) {
    std::vector<spdlog::sink_ptr> sinks;
    sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    std::string fileProblem;
    if (!options.filePath.empty()) {
        try {
            sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(options.filePath));
        } catch (const spdlog::spdlog_ex& e) {
            fileProblem = e.what();
        }
    }
    auto logger = std::make_shared<spdlog::logger>(options.name, sinks.begin(), sinks.end());
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    // An explicit environment level wins so a user can turn on debug output.
    const char* env = options.levelVariable.empty() ? nullptr : std::getenv(options.levelVariable.c_str());
    logger->set_level(spdlog::level::from_str(env ? env : options.level));
    logger->flush_on(spdlog::level::warn);
    {
        std::lock_guard lock(gMutex);
        gLogger = logger;
    }
    spdlog::set_default_logger(logger);
    if (!fileProblem.empty()) logger->warn("log file {} not opened: {}", options.filePath, fileProblem);
}

}  // namespace engine
