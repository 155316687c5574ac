/*
 * Picks one of two JSON files from the device language and reads it into a key-to-text dictionary.
 * Awake claims the single instance and then runs the load, which ends by setting the ready flag
 * and raising the loaded event. All of it works on one State object obtained through
 * engine::Installed, so the static methods need no living component. The asset folder and language
 * override have to be set before the load, because changing them later reloads nothing.
 */
#include "content/LocalizationManager.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "engine/Installed.h"
#include "engine/Singleton.h"

namespace morvessa {

namespace {

std::filesystem::path& ConfiguredAssetDir() { return LocalizationManager::state().assetDir; }

std::optional<std::string>& LanguageOverride() { return LocalizationManager::state().languageOverride; }

}  // namespace

LocalizationManager::State& LocalizationManager::state() { return engine::Installed<State>::Get(); }

std::string LocalizationManager::GetLocalizedValue(std::string_view key) {
    auto it = state().localizedText.find(std::string(key));
    // The text is returned by value, so a caller's copy outlives a later LoadTexts that clears the
    // dictionary.
    return it != state().localizedText.end() ? it->second : std::string(key);
}

bool LocalizationManager::IsReady() { return state().isReady; }

void LocalizationManager::SetAssetDir(std::filesystem::path dir) { ConfiguredAssetDir() = std::move(dir); }

const std::filesystem::path& LocalizationManager::AssetDir() { return ConfiguredAssetDir(); }

void LocalizationManager::SetLanguageOverride(std::optional<std::string> language) {
    LanguageOverride() = std::move(language);
}

std::string LocalizationManager::LanguageOfLocale(std::string_view locale) {
    // LANGUAGE may list several ("ca:es:en"): the first one is preferred.
    std::size_t end = locale.find_first_of(":_.@-");
    // With no separator, end is npos and substr takes the whole text; a leading separator gives an
    // empty code.
    std::string_view code = locale.substr(0, end);
    std::string out;
    // std::tolower is undefined for negative values, which a plain char can hold, hence the cast
    // to unsigned char first.
    for (char c : code) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string LocalizationManager::DeviceLanguage() {
    // An empty override counts as none. Others are trimmed like a locale, so "ca_ES" acts as "ca".
    if (LanguageOverride() && !LanguageOverride()->empty()) return LanguageOfLocale(*LanguageOverride());
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first non-empty variable decides: LC_ALL=C with LANG=es_ES gives "c", and so the
        // English file.
        if (value != nullptr && *value != '\0') return LanguageOfLocale(value);
    }
    return "";
}

std::string LocalizationManager::FileNameFor(std::string_view language) {
    // Two- and three-letter codes of Spanish, Catalan and Basque.
    static constexpr std::string_view kSpanishReaders[] = {"es", "spa", "ca", "cat", "eu", "eus", "baq"};
    // The match is exact, so callers pass a code already reduced by LanguageOfLocale; "es_ES" or
    // "ES" would select English.
    for (std::string_view code : kSpanishReaders) {
        if (language == code) return "localizedStrings_es.json";
    }
    return "localizedStrings_en.json";
}

void LocalizationManager::LoadTexts(const std::filesystem::path& file) {
    state().localizedText.clear();
    const std::string fileName = file.filename().string();

    std::ifstream in(file, std::ios::binary);
    if (!in) {
        spdlog::error("{}: the texts file cannot be opened", file.string());
    } else {
        std::stringstream buffer;
        buffer << in.rdbuf();
        // The false argument turns exceptions off: malformed text comes back as a discarded value,
        // tested next.
        nlohmann::json data = nlohmann::json::parse(buffer.str(), nullptr, false);
        if (data.is_discarded() || !data.is_object()) {
            spdlog::error("{}: not a JSON object", fileName);
        } else if (!data.contains("items") || !data["items"].is_array()) {
            spdlog::error("{}: field \"items\" is missing or not an array", fileName);
        } else {
            const nlohmann::json& items = data["items"];
            for (std::size_t i = 0; i < items.size(); ++i) {
                const nlohmann::json& item = items[i];
                if (!item.is_object() || !item.contains("key") || !item["key"].is_string()) {
                    spdlog::error("{}: items[{}].key is missing or not text", fileName, i);
                    continue;
                }
                if (!item.contains("value") || !item["value"].is_string()) {
                    spdlog::error("{}: items[{}].value is missing or not text", fileName, i);
                    continue;
                }
                // emplace leaves an existing entry untouched, and it then points to that earlier
                // entry.
                auto [it, added] = state().localizedText.emplace(item["key"].get<std::string>(), item["value"].get<std::string>());
                if (!added) spdlog::error("{}: items[{}].key \"{}\" repeats an earlier key; keeping the first", fileName, i, it->first);
            }
            spdlog::info("Data loaded, dictionary contains: {} entries", state().localizedText.size());
        }
    }

    // Reached after failures too, so listeners are still told. The flag goes up before the event,
    // so a handler calling IsReady sees true.
    state().isReady = true;
    OnLocalizexTextLoaded().Raise();
}

void LocalizationManager::LoadDeviceTexts() { LoadTexts(AssetDir() / FileNameFor(DeviceLanguage())); }

std::size_t LocalizationManager::Count() { return state().localizedText.size(); }

void LocalizationManager::Awake() {
    // Returning here keeps a duplicate from reloading the texts and raising the event again.
    if (!engine::ClaimInstance(this, state().instance)) return;
    LoadDeviceTexts();
}

void LocalizationManager::OnDestroy() {
    engine::ReleaseInstance(this, state().instance);
}

}  // namespace morvessa
