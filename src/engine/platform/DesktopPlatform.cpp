/*
 * Resolves the data folder, prepares it and builds the settings store in it; a folder that cannot
 * be made is logged and flagged, and construction goes on.
 */
#include "engine/platform/DesktopPlatform.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"

namespace engine {

std::filesystem::path DesktopPlatform::DefaultDataDir(std::string_view appName) {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / appName;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home) / ".local" / "share" / appName;
    return std::filesystem::path(std::string(appName) + "-data");
}

DesktopPlatform::DesktopPlatform(std::string_view appName, std::filesystem::path assetDir,
                                 std::filesystem::path dataDir)
    : assetDir_(std::move(assetDir)),
      dataDir_(dataDir.empty() ? DefaultDataDir(appName) : std::move(dataDir)),
      urlOpener_(std::make_unique<XdgUrlOpener>()) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    // The && skips the second call after a failed create, so ec keeps that error for the log.
    dataDirReady_ = !ec && std::filesystem::is_directory(dataDir_, ec);
    if (dataDirReady_) {
        // Must run before this process writes here: tmps bearing its own pid are removed too.
        int stray = AtomicFile::CleanStrayTemps(dataDir_);
        if (stray > 0) Log::Info("removed {} unfinished save file(s) in {}", stray, dataDir_.string());
    } else {
        Log::Error("data folder {} cannot be created: {}", dataDir_.string(), ec.message());
    }
    // Built even without a usable folder, because settings() dereferences it unchecked.
    settings_ = std::make_unique<SettingsStore>(dataDir_ / std::string(SettingsStore::kFileName));
}

void DesktopPlatform::SetUrlOpener(std::unique_ptr<UrlOpener> opener) {
    // Null is ignored so urlOpener() keeps an object to return; replacing destroys the old one.
    if (opener) urlOpener_ = std::move(opener);
}

}  // namespace engine
