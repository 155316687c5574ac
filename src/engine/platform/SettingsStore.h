#pragma once

// The device's stored key-value settings: one JSON object in "settings.json"
// in the data folder. Loaded when constructed; Set*/Delete change memory only
// until Save(), which replaces the file atomically.
//
// A file that is not a JSON object (truncated, edited by hand) is renamed
// aside to "settings.json.corrupt-<time>" so nothing is silently lost, and the
// store starts empty. Getters return the default when the key is missing or
// holds another type. Main thread only.

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class SettingsStore {
public:
    static constexpr std::string_view kFileName = "settings.json";

    // `file` is the full path of the settings file.
    explicit SettingsStore(std::filesystem::path file);

    // Re-reads the file, dropping unsaved changes. False when the file existed
    // but could not be used (the store is then empty).
    bool Load();
    // Writes all settings. False when the file could not be replaced.
    bool Save();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool GetBool(std::string_view key, bool defaultValue = false) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void SetBool(std::string_view key, bool value);

    bool Has(std::string_view key) const;
    void Delete(std::string_view key);
    void DeleteAll();

    bool dirty() const { return dirty_; }
    const std::filesystem::path& file() const { return file_; }
    // Where the last corrupt file was moved, empty if none.
    const std::filesystem::path& corruptCopy() const { return corruptCopy_; }

private:
    const nlohmann::json* Find(std::string_view key) const;

    std::filesystem::path file_;
    std::filesystem::path corruptCopy_;
    nlohmann::json values_ = nlohmann::json::object();
    bool dirty_ = false;
};

}  // namespace engine
