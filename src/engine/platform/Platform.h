#pragma once

// What the game may ask of the device. Game code reaches files, settings and
// links only through this interface.

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

class SettingsStore;
class UrlOpener;

class Platform {
public:
    virtual ~Platform() = default;

    // Persistent, writable folder for saves and settings.
    virtual const std::filesystem::path& dataDir() const = 0;
    // The app's read-only assets (templates, texts...).
    virtual const std::filesystem::path& assetDir() const = 0;
    virtual SettingsStore& settings() = 0;
    virtual UrlOpener& urlOpener() = 0;

    // Full path of a file in the data folder. nullopt for a name that would
    // leave the folder (absolute, "..", empty).
    std::optional<std::filesystem::path> DataPath(std::string_view name) const;
    // Same inside the asset folder.
    std::optional<std::filesystem::path> AssetPath(std::string_view name) const;
};

// A relative path that stays inside its root: not empty, not absolute, no ".."
// or "." parts, no backslashes or NULs.
bool IsSafeRelativePath(std::string_view name);

}  // namespace engine
