/*
 * Checks that SettingsStore keeps typed values in memory, writes them to its JSON file on Save and
 * reads them back when a new store is built on the same path. Most tests therefore use a second
 * store, or a file written by hand, to see what is really on disk. The rest covers what happens
 * with wrong types, damaged files, failed saves and values that don't fit.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "PlatformTestUtil.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/SettingsStore.h"

using namespace engine;

TEST(SettingsStoreTest, RoundTripThroughTheFile) {
    ScratchDir dir("settings");
    auto file = dir / "settings.json";
    {
        SettingsStore store(file);
        EXPECT_FALSE(store.Has("soundActive"));
        store.SetBool("soundActive", false);
        store.SetInt("launches", 42);
        store.SetFloat("volume", 0.25f);
        store.SetString("language", "es");
        store.SetString("doomed", "x");
        store.Delete("doomed");
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.dirty());
    }
    SettingsStore again(file);
    // The default passed is the opposite of what was saved, so a lost key would fail the test.
    EXPECT_FALSE(again.GetBool("soundActive", true));
    EXPECT_EQ(again.GetInt("launches"), 42);
    EXPECT_FLOAT_EQ(again.GetFloat("volume"), 0.25f);
    EXPECT_EQ(again.GetString("language"), "es");
    EXPECT_FALSE(again.Has("doomed"));
    EXPECT_EQ(std::filesystem::exists(dir / "settings.json.tmp"), false);
}

TEST(SettingsStoreTest, MissingOrMistypedKeysGiveTheDefault) {
    ScratchDir dir("settings-types");
    SettingsStore store(dir / "settings.json");
    store.SetString("count", "ten");
    store.SetInt("flag", 1);
    store.SetInt("ratio", 2);
    EXPECT_EQ(store.GetInt("count", 7), 7);
    EXPECT_TRUE(store.GetBool("flag", true));  // an int is not a bool
    // Asking with both defaults shows that the stored 1 is ignored, since each call returns the
    // default it was given.
    EXPECT_FALSE(store.GetBool("flag", false));
    EXPECT_FLOAT_EQ(store.GetFloat("ratio", 0.f), 2.f);  // ints read as floats
    EXPECT_EQ(store.GetString("absent", "fallback"), "fallback");
}

TEST(SettingsStoreTest, UnsavedChangesAreNotOnDisk) {
    ScratchDir dir("settings-unsaved");
    auto file = dir / "settings.json";
    SettingsStore store(file);
    store.SetBool("cloudServiceActive", true);
    EXPECT_TRUE(store.dirty());
    // The second store reads the file afresh and finds nothing, because only Save writes.
    EXPECT_FALSE(SettingsStore(file).Has("cloudServiceActive"));
}

TEST(SettingsStoreTest, CorruptFileIsKeptAsideAndStoreStartsEmpty) {
    // Besides truncated and empty text, valid JSON counts as corrupt when its top level isn't an
    // object, as with the array and the string.
    const char* bad[] = {"{\"soundActive\": tru", "[1, 2, 3]", "", "\"text\""};
    for (const char* content : bad) {
        ScratchDir dir("settings-corrupt");
        auto file = dir / "settings.json";
        std::ofstream(file) << content;

        SettingsStore store(file);
        EXPECT_FALSE(store.Has("soundActive")) << content;
        ASSERT_FALSE(store.corruptCopy().empty()) << content;
        // The copy must hold the exact bytes, so whatever the damaged file contained can still be
        // recovered.
        EXPECT_EQ(ReadFile(store.corruptCopy()), std::string(content));
        EXPECT_FALSE(std::filesystem::exists(file));

        // The store keeps working and the next save writes a good file.
        store.SetBool("soundActive", true);
        ASSERT_TRUE(store.Save());
        EXPECT_TRUE(SettingsStore(file).GetBool("soundActive"));
        EXPECT_TRUE(std::filesystem::exists(store.corruptCopy()));
    }
}

TEST(SettingsStoreTest, SaveFailureIsReported) {
    ScratchDir dir("settings-fail");
    auto file = dir / "settings.json";
    SettingsStore store(file);
    store.SetInt("a", 1);
    std::filesystem::create_directory(AtomicFile::TempPathFor(file));  // blocks the tmp name
    EXPECT_FALSE(store.Save());
    // A failed save leaves the store dirty, so the change isn't taken as stored and a later Save
    // can try again.
    EXPECT_TRUE(store.dirty());
}

TEST(SettingsStoreTest, TextThatIsNotUtf8IsSavedWithTheOtherSettings) {
    ScratchDir dir("settings-utf8");
    auto file = dir / "settings.json";
    {
        SettingsStore store(file);
        store.SetInt("launches", 7);
        store.SetString("playerName", "Jos\xC3");  // cut in the middle of "é"
        // It starts as false, so an exception inside Save fails the check below as well.
        bool saved = false;
        EXPECT_NO_THROW(saved = store.Save());
        EXPECT_TRUE(saved);
    }
    SettingsStore again(file);
    EXPECT_EQ(again.GetInt("launches"), 7);
    EXPECT_EQ(again.GetString("playerName"), "Jos\xEF\xBF\xBD");  // U+FFFD in place of the stray byte
}

TEST(SettingsStoreTest, NumberBeyondFloatRangeGivesTheDefault) {
    ScratchDir dir("settings-range");
    auto file = dir / "settings.json";
    {
        std::ofstream out(file);
        // 1e300 fits a double but is far beyond the largest float, about 3.4e38. The value 3.5
        // shows that the other keys in the same file still load.
        out << R"({"volume": 1e300, "quiet": -1e300, "loud": 3.5})";
    }
    SettingsStore store(file);
    EXPECT_EQ(store.GetFloat("volume", 0.5f), 0.5f);
    EXPECT_EQ(store.GetFloat("quiet", 0.5f), 0.5f);
    EXPECT_EQ(store.GetFloat("loud", 0.5f), 3.5f);
}
