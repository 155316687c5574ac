// One run of the game's services never sees another's record, inventory,
// progress, settings or listeners, whether the runs follow each other or nest.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "meta/GameServices.h"
#include "persistence/SaveData.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;

// A scratch directory named after the process id, so test processes running at the same time don't
// share it. The constructor empties it first, because a run that crashed under the same id may
// have left files behind.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("morvessa-services-" + std::to_string(::getpid()));
    Folder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() {
        // The overload that takes an error code reports failure through ec instead of throwing; an
        // exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

class GameServicesTest : public ::testing::Test {
protected:
    // A run that has played a little: its own record, gold, progress, a
    // stored setting and a balance listener.
    void PlayARun() {
        SaveManager::saveData() = std::make_shared<SaveData>();
        SaveManager::isLoaded() = true;
        // The listener is added before the gold, so the AddGold below is already counted and
        // balanceEvents stands at 1 after PlayARun. It writes to the fixture, which outlives the
        // run, so a later test step can tell whether the listener is still being called.
        InventoryModel::OnChangeBalance().Add([this](CurrencyAmount) { ++balanceEvents; });
        InventoryModel::AddGold(250);
        LevelModel::MakeComplete(1);
        LocalStorage::Init(store);
        LocalStorage::SetSetting(SettingType::COLOR_BLINDNESS, true);
    }

    // folder must stay above store: members are built in this order and destroyed in reverse, and
    // the store's path is made from folder.path.
    Folder folder;
    engine::SettingsStore store{folder.path / "settings.json"};
    int balanceEvents = 0;
};

TEST_F(GameServicesTest, ASecondRunSharesNothingWithTheFirst) {
    {
        GameServices first;
        PlayARun();
        ASSERT_EQ(InventoryModel::GetGold(), 250);
        ASSERT_TRUE(LocalStorage::GetSetting(SettingType::COLOR_BLINDNESS));
        ASSERT_EQ(balanceEvents, 1);
    }
    GameServices second;
    EXPECT_EQ(SaveManager::saveData(), nullptr);
    EXPECT_FALSE(SaveManager::isLoaded());
    EXPECT_EQ(InventoryModel::GetGold(), 0);  // a new player's inventory
    EXPECT_FALSE(LevelModel::IsComplete(1));
    EXPECT_FALSE(LocalStorage::IsInitialized());
    EXPECT_FALSE(LocalStorage::GetSetting(SettingType::COLOR_BLINDNESS));
    InventoryModel::AddGold(1);
    EXPECT_EQ(balanceEvents, 1) << "the first run's listener heard the second run";
    EXPECT_EQ(InventoryModel::OnChangeBalance().size(), 0u);
}

TEST_F(GameServicesTest, AnInnerRunHidesTheOuterOneAndGivesItBackUntouched) {
    GameServices outer;
    PlayARun();
    // Holding a second pointer to the record lets the check after the inner run compare identity,
    // not just equal contents.
    const std::shared_ptr<SaveData> outerRecord = SaveManager::saveData();
    {
        GameServices inner;
        EXPECT_EQ(SaveManager::saveData(), nullptr);
        SaveManager::saveData() = std::make_shared<SaveData>();
        InventoryModel::AddGold(5);
        // This opens every level in the inner run only; level 3 must still be closed when the
        // outer run returns.
        LevelModel::MakeAllAvailable();
        EXPECT_EQ(InventoryModel::GetGold(), 5);
        EXPECT_EQ(balanceEvents, 1);
    }
    EXPECT_EQ(SaveManager::saveData(), outerRecord);
    EXPECT_EQ(InventoryModel::GetGold(), 250);
    EXPECT_TRUE(LevelModel::IsComplete(1));
    EXPECT_FALSE(LevelModel::IsAvailable(3));
    EXPECT_TRUE(LocalStorage::GetSetting(SettingType::COLOR_BLINDNESS));
    InventoryModel::AddGold(1);
    EXPECT_EQ(balanceEvents, 2);
}

TEST_F(GameServicesTest, EndingARunWritesItsLastSaveToDisk) {
    {
        GameServices run;
        SaveManager::SetDataPath(folder.path);
        SaveManager::NewGame("test");
        SaveManager::saveData()->gold = 4321;
        SaveManager::Save();  // handed to the writer thread; no Flush
    }
    // The first run has ended at the brace above, so its save must be on disk by now. The new run
    // sets the same path again and reads the file back.
    GameServices next;
    SaveManager::SetDataPath(folder.path);
    std::optional<SaveData> saved = SaveManager::LoadLocalData();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->gold, 4321);
}

}  // namespace
}  // namespace morvessa
