#pragma once

// Platform for Linux desktops: data in $XDG_DATA_HOME/morvessa (else
// ~/.local/share/morvessa) unless the app gives another folder (--data-dir).
// The data folder is created when the platform starts, stray *.tmp files from
// an interrupted save are removed, then the settings are loaded.

#include <filesystem>
#include <memory>

#include "engine/platform/Platform.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/UrlOpener.h"

namespace engine {

class DesktopPlatform : public Platform {
public:
    // Empty `dataDir` means DefaultDataDir().
    explicit DesktopPlatform(std::filesystem::path assetDir, std::filesystem::path dataDir = {});

    // $XDG_DATA_HOME/morvessa, else $HOME/.local/share/morvessa, else
    // ./morvessa-data when neither is set.
    static std::filesystem::path DefaultDataDir();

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
