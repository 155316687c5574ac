#pragma once

// Platform for Linux desktops: data in $XDG_DATA_HOME/<app> (else
// ~/.local/share/<app>) unless the app gives another folder.
// The data folder is created when the platform starts, stray *.tmp files from
// an interrupted save are removed, then the settings are loaded.

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/platform/Platform.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/UrlOpener.h"

namespace engine {

class DesktopPlatform : public Platform {
public:
    // `appName` names the default data folder; empty `dataDir` means
    // DefaultDataDir(appName).
    DesktopPlatform(std::string_view appName, std::filesystem::path assetDir, std::filesystem::path dataDir = {});

    // $XDG_DATA_HOME/<appName>, else $HOME/.local/share/<appName>, else
    // ./<appName>-data when neither is set.
    static std::filesystem::path DefaultDataDir(std::string_view appName);

    const std::filesystem::path& dataDir() const override { return dataDir_; }
    const std::filesystem::path& assetDir() const override { return assetDir_; }
    SettingsStore& settings() override { return *settings_; }
    UrlOpener& urlOpener() override { return *urlOpener_; }

    // Tests and headless runs swap in a RecordingUrlOpener.
    void SetUrlOpener(std::unique_ptr<UrlOpener> opener);
    // False when the data folder could not be created (saves will fail).
    bool dataDirReady() const { return dataDirReady_; }

private:
    std::filesystem::path assetDir_;
    std::filesystem::path dataDir_;
    bool dataDirReady_ = false;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<UrlOpener> urlOpener_;
};

}  // namespace engine
