/*
 * Checks the path from a locale setting to the text a player sees: locale variables or an override
 * give a language code, the code gives a file name, the file is parsed into keys and values, and
 * text components read them by key. The manager is driven through static calls whose loaded state
 * goes with the current GameServices, so a fresh GameServices starts with nothing loaded. Most
 * tests write small JSON files into a temporary folder, while the last two read the shipped asset
 * files and compare the two languages. Settings such as the folder and the override must be in
 * place before the first manager component is added, because adding it loads the texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <vector>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UIText.h"
#include "content/LocalizationManager.h"
#include "content/LocalizedText.h"
#include "meta/GameServices.h"

using namespace morvessa;
namespace fs = std::filesystem;

namespace {

// Sets or clears the locale variables for one test and puts them back after.
class LocaleEnv {
public:
    // Starts from a state with none of the four variables set, so the locale of the machine
    // running the tests can't leak in.
    LocaleEnv() {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            // The value is copied into a string because the pointer from getenv may stop being
            // valid once the environment changes. An unset variable is kept as nullopt, which is
            // different from one set to an empty text.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
    }
    // Relies on saved_ having one entry per name in the same order as kNames. A variable that was
    // unset is unset again rather than set to an empty value.
    ~LocaleEnv() {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i]) setenv(kNames[i], saved_[i]->c_str(), 1);
            else unsetenv(kNames[i]);
        }
    }
    void Set(const char* name, const char* value) { setenv(name, value, 1); }

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Tests within one process share the name, so TearDown has to remove the folder or
        // files would carry over to the next test.
        dir = fs::temp_directory_path() / ("vocab-loc-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file is complete before a test loads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    GameServices services;  // no texts, no language override, the default folder
    fs::path dir;
};

}  // namespace

TEST_F(LocalizationTest, LanguageChoosesTheFile) {
    struct Case {
        const char* language;
        const char* file;
    };
    // Catalan and Basque share the Spanish file, and any other code here falls back to English,
    // including the empty one. "esx" shows that the whole code is compared, not just its first two
    // letters.
    const Case cases[] = {
        {"es", "localizedStrings_es.json"}, {"ca", "localizedStrings_es.json"}, {"eu", "localizedStrings_es.json"},
        {"pt", "localizedStrings_en.json"}, {"en", "localizedStrings_en.json"}, {"c", "localizedStrings_en.json"},
        {"", "localizedStrings_en.json"},   {"esx", "localizedStrings_en.json"},
    };
    for (const Case& c : cases) EXPECT_EQ(LocalizationManager::FileNameFor(c.language), c.file) << c.language;
}

TEST_F(LocalizationTest, DeviceLanguageFollowsTheLocaleVariablesInOrder) {
    LocaleEnv env;
    EXPECT_EQ(LocalizationManager::DeviceLanguage(), "");
    // Each step sets a stronger variable while the weaker ones stay set, which proves the order:
    // LANG, then LC_MESSAGES, LC_ALL and LANGUAGE on top. The region and encoding are cut off, so
    // "pt_BR.UTF-8" gives "pt".
    env.Set("LANG", "pt_BR.UTF-8");
    EXPECT_EQ(LocalizationManager::DeviceLanguage(), "pt");
    env.Set("LC_MESSAGES", "eu_ES.UTF-8");
    EXPECT_EQ(LocalizationManager::DeviceLanguage(), "eu");
    env.Set("LC_ALL", "en_US");
    EXPECT_EQ(LocalizationManager::DeviceLanguage(), "en");
    // LANGUAGE may hold a list separated by colons; the first entry counts, so "ca_ES:es:en" gives
    // "ca".
    env.Set("LANGUAGE", "ca_ES:es:en");
    EXPECT_EQ(LocalizationManager::DeviceLanguage(), "ca");
    EXPECT_EQ(LocalizationManager::FileNameFor(LocalizationManager::DeviceLanguage()), "localizedStrings_es.json");

    // The override beats all four variables, which are still set here, and is turned to lower
    // case.
    LocalizationManager::SetLanguageOverride("PT");
    EXPECT_EQ(LocalizationManager::DeviceLanguage(), "pt");
}

TEST_F(LocalizationTest, LoadedKeysResolveAndMissingKeysReadAsThemselves) {
    Write("localizedStrings_es.json",
          R"({"items":[{"key":"play","value":"Jugar"},{"key":"level","value":"Nivel {0}"}]})");
    int raised = 0;
    // Just the address of this variable matters: it identifies the listener so that RemoveAll can
    // find it.
    int owner = 0;
    LocalizationManager::OnLocalizexTextLoaded().Add([&] { ++raised; }, &owner);
    EXPECT_EQ(LocalizationManager::GetLocalizedValue("play"), "play");  // before loading
    LocalizationManager::LoadTexts(dir / "localizedStrings_es.json");
    // The callback refers to a local variable, so it is taken off once the load has raised it.
    // Loading finishes inside LoadTexts, which is why the results can be checked without running a
    // frame.
    LocalizationManager::OnLocalizexTextLoaded().RemoveAll(&owner);
    EXPECT_TRUE(LocalizationManager::IsReady());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(LocalizationManager::GetLocalizedValue("play"), "Jugar");
    EXPECT_EQ(LocalizationManager::GetLocalizedValue("not_a_key"), "not_a_key");
    EXPECT_EQ(LocalizationManager::Count(), 2u);
}

TEST_F(LocalizationTest, MissingOrBrokenFileStillBecomesReadyWithNoTexts) {
    int raised = 0;
    int owner = 0;
    LocalizationManager::OnLocalizexTextLoaded().Add([&] { ++raised; }, &owner);
    LocalizationManager::LoadTexts(dir / "localizedStrings_en.json");  // does not exist
    EXPECT_TRUE(LocalizationManager::IsReady());
    EXPECT_EQ(raised, 1);

    // A second GameServices takes over from the fixture's one and starts not ready, with its own
    // listeners. The callback is added again for that reason, and the total of 2 shows that the
    // first registration did not fire a second time.
    GameServices nextRun;  // nothing loaded in it yet
    ASSERT_FALSE(LocalizationManager::IsReady());
    LocalizationManager::OnLocalizexTextLoaded().Add([&] { ++raised; }, &owner);
    // The JSON stops in the middle of the list. The complete first item is not kept either, so
    // "play" reads as itself below.
    Write("broken.json", R"({"items":[{"key":"play","value":"Play"}, )");
    LocalizationManager::LoadTexts(dir / "broken.json");
    EXPECT_TRUE(LocalizationManager::IsReady());
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(LocalizationManager::GetLocalizedValue("play"), "play");
}

TEST_F(LocalizationTest, BadItemsAreSkippedAndTheFirstOfARepeatedKeyWins) {
    // Of the seven items, two survive: the first "a" and "c". The others have a number as key, no
    // key, no value, a key already taken, or are not an object at all.
    Write("t.json", R"({"items":[{"key":"a","value":"first"},{"key":7,"value":"x"},{"value":"nokey"},
                      {"key":"b"},{"key":"a","value":"second"},"junk",{"key":"c","value":"C"}]})");
    LocalizationManager::LoadTexts(dir / "t.json");
    EXPECT_EQ(LocalizationManager::Count(), 2u);
    EXPECT_EQ(LocalizationManager::GetLocalizedValue("a"), "first");
    EXPECT_EQ(LocalizationManager::GetLocalizedValue("b"), "b");
    EXPECT_EQ(LocalizationManager::GetLocalizedValue("c"), "C");
}

TEST_F(LocalizationTest, FirstManagerLoadsTheDeviceFileAndLaterOnesRemoveThemselves) {
    Write("localizedStrings_es.json", R"({"items":[{"key":"play","value":"Jugar"}]})");
    Write("localizedStrings_en.json", R"({"items":[{"key":"play","value":"Play"}]})");
    // Folder and override come before the component, since the first manager loads its file while
    // it is being added. "ca" leads to the Spanish file, hence "Jugar" with no frame run.
    LocalizationManager::SetAssetDir(dir);
    LocalizationManager::SetLanguageOverride("ca");

    engine::Engine eng;
    auto* first = eng.scenes().activeScene().CreateObject("loc")->AddComponent<LocalizationManager>();
    EXPECT_EQ(LocalizationManager::Instance(), first);
    EXPECT_EQ(LocalizationManager::GetLocalizedValue("play"), "Jugar");

    // The extra manager marks its whole GameObject as destroyed and leaves the instance pointing
    // at the first one.
    engine::GameObject* second = eng.scenes().activeScene().CreateObject("loc2");
    second->AddComponent<LocalizationManager>();
    EXPECT_EQ(LocalizationManager::Instance(), first);
    EXPECT_TRUE(second->IsDestroyed());

    auto* label = eng.scenes().activeScene().CreateObject("label");
    auto* text = label->AddComponent<engine::UIText>();
    // The key is set after the component is added but before the first frame, which is early
    // enough for the text to be filled in.
    label->AddComponent<LocalizedText>()->key = "play";
    eng.RunFrame();
    EXPECT_EQ(text->text, "Jugar");

    // The same component also writes to a TextMesh, and an unknown key shows up there as the key
    // itself.
    auto* world = eng.scenes().activeScene().CreateObject("world");
    auto* mesh = world->AddComponent<engine::TextMesh>();
    world->AddComponent<LocalizedText>()->key = "unknown_key";
    eng.RunFrame();
    EXPECT_EQ(mesh->text, "unknown_key");
}

// The shipped files: both languages hold the same keys, sorted, every value non-empty.
TEST(LocalizationFilesTest, BothLanguagesHaveTheSameKeys) {
    // Returns the keys in file order. The checks inside are EXPECT because the ASSERT macros can't
    // be used in a function that returns a value, and the last argument of parse makes bad JSON
    // give a discarded value instead of an exception.
    auto read = [](const char* name) {
        std::ifstream in(fs::path(MORVESSA_TEST_DIR) / ".." / "assets" / name);
        EXPECT_TRUE(in.good()) << name;
        nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
        EXPECT_FALSE(data.is_discarded()) << name;
        std::vector<std::string> keys;
        for (const auto& item : data["items"]) {
            keys.push_back(item.at("key").get<std::string>());
            EXPECT_FALSE(item.at("value").get<std::string>().empty()) << name << " " << keys.back();
        }
        return keys;
    };
    std::vector<std::string> en = read("localizedStrings_en.json");
    std::vector<std::string> es = read("localizedStrings_es.json");
    EXPECT_EQ(en, es);
    EXPECT_TRUE(std::is_sorted(en.begin(), en.end()));
    // A set drops repeats, so equal sizes mean no key occurs twice. As the two lists were found
    // equal, this and the sort order hold for Spanish too.
    EXPECT_EQ(std::set<std::string>(en.begin(), en.end()).size(), en.size());
    for (const char* key : {"game_over_horns", "misison_blue", "continue", "retry", "ok", "FULL", "hability_ghost",
                            "description_hability_aim", "tuto1_step1-1", "play_service_error_unknown"}) {
        EXPECT_TRUE(std::find(en.begin(), en.end(), key) != en.end()) << key;
    }
}

// Buttons and titles of the level's panels read these keys; a missing one
// would show the bare key (or a built-in English word to a Spanish player).
TEST(LocalizationFilesTest, LevelPanelTextsExistInBothLanguages) {
    GameServices services;
    const fs::path assets = fs::path(MORVESSA_TEST_DIR) / ".." / "assets";
    std::map<std::string, std::string> english;
    // English has to come first: its values are stored for the Spanish pass, and an absent entry
    // would read as an empty string and make the comparison below pass for nothing. The second
    // load must also replace the first one's texts, or the values would be equal.
    for (const char* file : {"localizedStrings_en.json", "localizedStrings_es.json"}) {
        LocalizationManager::LoadTexts(assets / file);
        for (const char* key : {"give_up", "goals", "shop_not_open", "shop", "close", "continue", "retry",
                                "game_over_horns", "game_over_timeout", "game_over_overflow"}) {
            const std::string value = LocalizationManager::GetLocalizedValue(key);
            // A key without a text reads as itself, so getting the key back means that the file
            // lacks it.
            EXPECT_NE(value, key) << file << " lacks " << key;
            if (std::string(file) == "localizedStrings_en.json") {
                english[key] = value;
            } else {
                EXPECT_NE(value, english[key]) << key << " is not translated";
            }
        }
    }
    EXPECT_EQ(english["give_up"], "Give up");
    EXPECT_EQ(english["shop_not_open"], "The shop is not open yet.");
}
