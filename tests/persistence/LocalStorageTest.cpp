/*
 * Checks the player's settings kept in a JSON file: their defaults, saving, change announcements
 * and how stored values are read. LocalStorage works through static functions bound to a store by
 * Init, so Init must run before a setting is read or set. Opening another SettingsStore on the
 * same file plays the part of a restart and shows what really reached the disk.
 */
#include "persistence/LocalStorage.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/Random.h"
#include "meta/GameServices.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;

class LocalStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("morvessa-settings-" + std::to_string(::getpid()));
        // Clears what an aborted run with the same process id may have left, since the default
        // tests need an empty start.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path file() const { return dir / "settings.json"; }
    GameServices services;  // no settings yet, no listeners
    fs::path dir;
};

TEST_F(LocalStorageTest, DefaultsWhenNothingIsStored) {
    engine::SettingsStore store(file());
    LocalStorage::Init(store);
    EXPECT_TRUE(LocalStorage::GetSetting(SettingType::SOUND));
    EXPECT_TRUE(LocalStorage::GetSetting(SettingType::NOTIFICATION));
    EXPECT_FALSE(LocalStorage::GetSetting(SettingType::COLOR_BLINDNESS));
    // An unknown setting reads as off.
    EXPECT_FALSE(LocalStorage::GetSetting(static_cast<SettingType>(9)));
    EXPECT_FALSE(store.Has("cloudServiceActive"));  // the drawn default is not stored
}

TEST_F(LocalStorageTest, CloudDefaultIsDrawnEachStartUntilChosen) {
    engine::SettingsStore store(file());
    bool seenOn = false, seenOff = false;
    // Each Init draws the default again. The bound of 64 turns a default that never changes into a
    // failed test instead of an endless loop.
    for (int start = 0; start < 64 && !(seenOn && seenOff); ++start) {
        LocalStorage::Init(store);
        (LocalStorage::GetSetting(SettingType::CLOUD_SERVICE) ? seenOn : seenOff) = true;
    }
    EXPECT_TRUE(seenOn && seenOff);

    LocalStorage::SetSetting(SettingType::CLOUD_SERVICE, false);
    // One restart could read false by luck of the draw; sixteen in a row show that the stored
    // choice is used.
    for (int start = 0; start < 16; ++start) {
        engine::SettingsStore reopened(file());  // as after a restart
        LocalStorage::Init(reopened);
        EXPECT_FALSE(LocalStorage::GetSetting(SettingType::CLOUD_SERVICE));
    }
}

TEST_F(LocalStorageTest, ChangesAreStoredAtOnceAndAnnounced) {
    engine::SettingsStore store(file());
    LocalStorage::Init(store);
    std::vector<SettingType> changes;
    auto id = LocalStorage::OnSettingsChange().Add([&](SettingType t) { changes.push_back(t); });
    LocalStorage::SetSetting(SettingType::SOUND, false);
    // A value without a setting of its own is still announced to listeners.
    LocalStorage::SetSetting(static_cast<SettingType>(9), true);
    LocalStorage::OnSettingsChange().Remove(id);
    // The listener is gone, so this change is missing from the list below but is stored all the
    // same.
    LocalStorage::SetSetting(SettingType::COLOR_BLINDNESS, true);
    EXPECT_EQ(changes, (std::vector<SettingType>{SettingType::SOUND, static_cast<SettingType>(9)}));

    engine::SettingsStore reopened(file());
    // Settings are stored as the integers 0 and 1. The fallback of -1 tells a missing key from a
    // stored 0.
    EXPECT_EQ(reopened.GetInt("soundActive", -1), 0);
    EXPECT_EQ(reopened.GetInt("colorblindnessActive", -1), 1);
}

TEST_F(LocalStorageTest, BoolIsTrueOnlyForExactlyOne) {
    {
        engine::SettingsStore store(file());
        // A stored 2 reads as off although sound is on by default, so a present value beats the
        // default even when it is not 0 or 1.
        store.SetInt("soundActive", 2);
        store.SetInt("notificationsActive", 1);
        store.SetString("colorblindnessActive", "1");
        store.Save();
    }
    engine::SettingsStore store(file());
    LocalStorage::Init(store);
    EXPECT_FALSE(LocalStorage::GetSetting(SettingType::SOUND));
    EXPECT_TRUE(LocalStorage::GetSetting(SettingType::NOTIFICATION));
    EXPECT_FALSE(LocalStorage::GetSetting(SettingType::COLOR_BLINDNESS));
}

TEST_F(LocalStorageTest, ItemsOfOtherTypes) {
    engine::SettingsStore store(file());
    LocalStorageItem<int> count(store, "count", 3);
    LocalStorageItem<float> volume(store, "volume", 0.5f);
    LocalStorageItem<std::string> name(store, "name", "Talven");
    EXPECT_EQ(count.Get(), 3);
    count.Set(7);
    volume.Set(0.25f);
    name.Set("Morvessa");
    engine::SettingsStore reopened(file());
    // The fallbacks differ from the stored values, so a lost item could not pass by accident.
    EXPECT_EQ(LocalStorageItem<int>(reopened, "count", 0).Get(), 7);
    EXPECT_FLOAT_EQ(LocalStorageItem<float>(reopened, "volume", 0.f).Get(), 0.25f);
    EXPECT_EQ(LocalStorageItem<std::string>(reopened, "name", "").Get(), "Morvessa");
}

}  // namespace
}  // namespace morvessa
