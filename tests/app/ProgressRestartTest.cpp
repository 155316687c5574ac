// A player's progress must survive closing the game: gold, lives, habilities
// and levels written at one run are what the next run's start-up loads, and
// the support command shows them.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Commands.h"
#include "app/GameApp.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/LifeManager.h"
#include "persistence/SaveManager.h"
#include "meta/TalvenHability.h"

namespace fs = std::filesystem;
using namespace morvessa;

namespace {

AppOptions HeadlessOptions(const fs::path& dataDir) {
    AppOptions options;
    options.headless = true;
    options.dataDir = dataDir.string();
    options.seed = 5;
    options.logLevel = "off";
    return options;
}

// Runs the start-up scene until it hands over (6 s minimum, plus a margin).
std::string RunStartUp(GameApp& app) {
    app.LoadScene("start");
    app.RunFrames(7 * 60);
    return app.engine().scenes().activeScene().name();
}

struct CapturedOut {
    std::stringstream buffer;
    std::streambuf* old = std::cout.rdbuf(buffer.rdbuf());
    ~CapturedOut() { std::cout.rdbuf(old); }
};

}  // namespace

TEST(ProgressRestartTest, GoldLivesHabilitiesAndLevelsSurviveARestart) {
    fs::path dir = fs::temp_directory_path() / ("morvessa-restart-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
        GameApp app(HeadlessOptions(dir));
        // A new player goes straight into level 1.
        EXPECT_EQ(RunStartUp(app), "player1");
        InventoryModel::AddGold(120);
        LifeManager::LoseLife();
        LifeManager::LoseLife();
        InventoryModel::GetHability(HabilityType::BOUNCE)->LevelUp();
        LevelModel::MakeComplete(1);
        LevelModel::UnLockNext(1);
        SaveManager::WriteInventory();
        SaveManager::WriteLevels();
        SaveManager::Save();
        SaveManager::Flush();
    }
    // The next run's app starts from nothing but what is on disk.
    {
        GameApp app(HeadlessOptions(dir));
        // Level 1 is done now, so the start-up opens the main screen.
        EXPECT_EQ(RunStartUp(app), "main");
        EXPECT_EQ(InventoryModel::GetGold(), 120);
        EXPECT_EQ(InventoryModel::GetLives(), 3);
        EXPECT_EQ(InventoryModel::GetHability(HabilityType::BOUNCE)->level, 1);
        EXPECT_TRUE(LevelModel::IsComplete(1));
        EXPECT_TRUE(LevelModel::IsAvailable(2));
        EXPECT_FALSE(LevelModel::IsAvailable(3));
    }

    CapturedOut out;
    ASSERT_EQ(RunSaveShow(HeadlessOptions(dir)), 0);
    nlohmann::json shown = nlohmann::json::parse(out.buffer.str(), nullptr, false);
    ASSERT_FALSE(shown.is_discarded()) << out.buffer.str();
    EXPECT_EQ(shown["gold"], 120);
    EXPECT_EQ(shown["lives"], 3);
    fs::remove_all(dir);
}

TEST(ProgressRestartTest, SavePathNamesTheFileInTheDataFolder) {
    fs::path dir = fs::temp_directory_path() / "morvessa-path-check";
    CapturedOut out;
    ASSERT_EQ(RunSavePath(HeadlessOptions(dir)), 0);
    EXPECT_EQ(out.buffer.str(), (dir / "savedGames.dat").string() + "\n");
}

TEST(ProgressRestartTest, SaveShowWithoutARecordFails) {
    fs::path dir = fs::temp_directory_path() / ("morvessa-empty-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    EXPECT_NE(RunSaveShow(HeadlessOptions(dir)), 0);
    fs::remove_all(dir);
}
