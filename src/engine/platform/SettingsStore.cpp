#include "engine/platform/SettingsStore.h"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"

namespace engine {

using nlohmann::json;

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) { Load(); }

bool SettingsStore::Load() {
    values_ = json::object();
    dirty_ = false;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return true;  // first run

    std::string error;
    std::optional<std::string> text = ReadFile(file_, &error);
    if (!text) {
        // Unreadable is not corrupt: leave the file alone, maybe it is a
        // permission problem the user can fix.
        Log::Error("settings not read: {}", error);
        return false;
    }
    json parsed = json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_discarded() && parsed.is_object()) {
        values_ = std::move(parsed);
        return true;
    }

    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &tm);
    std::filesystem::path aside = file_;
    aside += std::string(".corrupt-") + stamp;
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
        aside = file_;
        aside += std::string(".corrupt-") + stamp + "-" + std::to_string(n);
    }
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        Log::Error("settings file {} is not valid and could not be moved aside: {}", file_.string(),
                   ec.message());
    } else {
        corruptCopy_ = aside;
        Log::Warn("settings file {} is not valid; kept as {} and starting empty", file_.string(),
                  aside.string());
    }
    return false;
}

bool SettingsStore::Save() {
    std::string error;
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    // A string that is not valid UTF-8 (a name cut mid-character, bytes from
    // another encoding) would make dump() throw; store it with U+FFFD instead
    // of losing every setting to an exception.
    const std::string text = values_.dump(2, ' ', false, json::error_handler_t::replace);
    // The settings may hold the player's cloud account token: for the user alone.
    if (!AtomicFile::Write(file_, text, &error, 0600)) {
        Log::Error("settings not saved: {}", error);
        return false;
    }
    dirty_ = false;
    return true;
}

const json* SettingsStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &*it;
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    const json* v = Find(key);
    if (!v || !v->is_number_integer()) return defaultValue;
    if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? defaultValue
                                                                              : static_cast<int>(u);
    }
    auto i = v->get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(i);
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    const json* v = Find(key);
    if (!v || !v->is_number()) return defaultValue;
    // A hand-edited 1e300 does not fit a float (the conversion would be undefined).
    const double d = v->get<double>();
    if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return defaultValue;
    return static_cast<float>(d);
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const json* v = Find(key);
    if (!v || !v->is_string()) return std::string(defaultValue);
    return v->get<std::string>();
}

bool SettingsStore::GetBool(std::string_view key, bool defaultValue) const {
    const json* v = Find(key);
    if (!v || !v->is_boolean()) return defaultValue;
    return v->get<bool>();
}

void SettingsStore::SetInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    dirty_ = true;
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity; store what can be read back.
    values_[std::string(key)] = std::isfinite(value) ? value : 0.f;
    dirty_ = true;
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
    dirty_ = true;
}

void SettingsStore::SetBool(std::string_view key, bool value) {
    values_[std::string(key)] = value;
    dirty_ = true;
}

bool SettingsStore::Has(std::string_view key) const { return Find(key) != nullptr; }

void SettingsStore::Delete(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

void SettingsStore::DeleteAll() {
    values_ = json::object();
    dirty_ = true;
}

}  // namespace engine
