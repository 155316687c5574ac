#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/Event.h"

namespace morvessa {

// The player's texts: one dictionary per run of the game's services, read from
// "localizedStrings_es.json" or "localizedStrings_en.json" in the asset
// folder by the device language. The first instance loads and survives scene
// changes; later ones remove their own object. A key without a text reads as
// the key itself, also before loading finishes, so nothing ever shows blank.
class LocalizationManager : public engine::Component {
public:
    // What the game's services keep for the texts.
    struct State {
        LocalizationManager* instance = nullptr;
        engine::Event<> onLoaded;
        std::unordered_map<std::string, std::string> localizedText;
        bool isReady = false;
        std::filesystem::path assetDir = "assets";
        std::optional<std::string> languageOverride;
    };
    static State& state();

    // The component that loaded the texts; null when none lives.
    static LocalizationManager* Instance() { return state().instance; }
    // Raised once the texts are in (or known to be missing).
    static engine::Event<>& OnLocalizexTextLoaded() { return state().onLoaded; }

    static std::string GetLocalizedValue(std::string_view key);
    static bool IsReady();

    // --- configuration, set by the app before the start-up scene ----------
    static void SetAssetDir(std::filesystem::path dir);
    static const std::filesystem::path& AssetDir();
    // Forces a language (the command line's --lang); nullopt follows the device.
    static void SetLanguageOverride(std::optional<std::string> language);

    // --- the loading steps, public for the start-up code and tests --------
    // Language of the device from LANGUAGE, LC_ALL, LC_MESSAGES, LANG (the
    // first one set), or the override. Lower-case code such as "ca"; "" when unknown.
    static std::string DeviceLanguage();
    // "ca_ES.UTF-8" → "ca", "es:en" → "es", "C" → "c".
    static std::string LanguageOfLocale(std::string_view locale);
    // Spanish, Catalan and Basque devices read the Spanish texts; all others English.
    static std::string FileNameFor(std::string_view language);
    // Empties the dictionary, reads the file (a missing or broken file leaves
    // it empty), marks the texts ready and raises OnLocalizexTextLoaded.
    static void LoadTexts(const std::filesystem::path& file);
    // LoadTexts with the configured folder and the device language.
    static void LoadDeviceTexts();
    static std::size_t Count();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace morvessa
