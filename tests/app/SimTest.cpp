// The sim command end to end: a bot plays small test levels (tests/app/levels)
// and the real first level headless, and the JSON line tells how it ended.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "app/GameApp.h"
#include "app/GreedyBot.h"
#include "app/Scenes.h"
#include "app/SimRunner.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "play/horns/ClickDetectorController.h"
#include "play/horns/HornSpawnerController.h"
#include "play/level/GameController.h"
#include "play/level/Levels.h"
#include "ui/LevelScreen.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "meta/TalvenHability.h"
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using namespace morvessa;

namespace {

// The game's assets plus the test levels under one asset folder:
// "TestLevels/SimWin" is tests/app/levels/SimWin.json.
struct TestAssets {
    fs::path root;
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for fixtures within one process.
    TestAssets() {
        static int counter = 0;
        root = fs::temp_directory_path() /
               ("morvessa-sim-assets-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // A folder left behind under the same name has to go first, because create_symlink throws
        // when the link already exists.
        fs::remove_all(root);
        fs::create_directories(root);
        // The links are made from canonical paths: a symlink stores its target as written, and a
        // relative one would be resolved from the link's own folder. Only the top level is linked,
        // which brings everything below it along.
        for (const auto& entry : fs::directory_iterator(fs::path(MORVESSA_TEST_DIR) / "../assets"))
            fs::create_symlink(fs::canonical(entry.path()), root / entry.path().filename());
        fs::create_directory_symlink(fs::path(MORVESSA_TEST_DIR) / "app/levels", root / "TestLevels");
    }
    // remove_all deletes symlinks without following them, so the real assets stay. The error_code
    // form keeps a failed removal from throwing out of the destructor.
    ~TestAssets() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

struct TempDir {
    fs::path path;
    // The folder exists and is empty when the constructor returns, which the tests that check for
    // stray files rely on. The counter lets one test use the same name twice.
    explicit TempDir(const std::string& name) {
        static int counter = 0;
        path = fs::temp_directory_path() /
               ("morvessa-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Every simulation runs in an app of its own; the fixture's services are
// where a test prepares or reads back a record around it.
class SimTest : public ::testing::Test {
protected:

    // "SimWin" becomes "TestLevels/SimWin", while an empty name leaves the template path empty and
    // the run plays the catalog's level. The level number is 1 either way, so a win on a test
    // level is recorded as level 1.
    SimOptions Options(const std::string& levelTemplate, std::uint32_t seed = 3) const {
        SimOptions options;
        options.level = 1;
        options.seed = seed;
        options.assetDir = assets.root.string();
        options.templatePath = levelTemplate.empty() ? "" : "TestLevels/" + levelTemplate;
        options.maxGameSeconds = 120.0;
        return options;
    }

    GameServices services;
    TestAssets assets;
};

// Restores an environment variable at the end of a test.
struct ScopedEnv {
    std::string name;
    // Empty means the variable was not set at all, which the destructor must tell apart from one
    // set to an empty string.
    std::optional<std::string> old;
    ScopedEnv(std::string n, const std::string& value) : name(std::move(n)) {
        // The old value is copied before setenv runs, since the pointer from getenv may not
        // outlive a change to the variable.
        if (const char* v = std::getenv(name.c_str())) old = v;
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old) ::setenv(name.c_str(), old->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
};

struct ResultCase {
    const char* levelTemplate;
    const char* result;
    std::optional<std::string> reason;
};

}  // namespace

TEST_F(SimTest, EachKindOfEndIsReportedWithItsReason) {
    const ResultCase cases[] = {
        {"SimWin", "won", std::nullopt},                  // two of three pink balls asked for, six horns
        {"SimHorns", "lost", "game_over_horns"},          // one horn for five balls far apart
        {"SimTime", "lost", "game_over_timeout"},         // two seconds for twenty-four balls
        // No walls at all: the only horn flies off the board, dies at its edge
        // and the level still reaches its verdict.
        {"SimOpenBoard", "lost", "game_over_horns"},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.levelTemplate);
        SimResult result = RunSimulation(Options(c.levelTemplate));
        EXPECT_EQ(result.result, c.result);
        // Both sides are optionals, so a win passes only without a reason, and a loss only with
        // exactly the expected one.
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_GT(result.hornsFired, 0);
        EXPECT_GT(result.steps, 0);
        // Ending below the limit shows that the level reached its own verdict and was not cut off
        // by the 120 seconds set in Options.
        EXPECT_LT(result.gameSeconds, 120.0);
    }
}

TEST_F(SimTest, AWonLevelCountsItsBrokenBallsAndStars) {
    SimResult result = RunSimulation(Options("SimWin"));
    ASSERT_EQ(result.result, "won");
    EXPECT_GE(result.ballsBroken, 2);
    EXPECT_LE(result.hornsFired, 6);
    // Every ball and the horns left over earn stars.
    EXPECT_GT(result.starScore, 0);
}

TEST_F(SimTest, AnUndecidedLevelStopsAtTheGameTimeLimit) {
    SimOptions options = Options("SimTime");
    // Half a second is well short of the two seconds this level allows, so its own timeout cannot
    // decide it first.
    options.maxGameSeconds = 0.5;
    SimResult result = RunSimulation(options);
    EXPECT_EQ(result.result, "unfinished");
    EXPECT_EQ(result.reason, std::nullopt);
    EXPECT_GE(result.gameSeconds, 0.5);
    // The run may overshoot the limit a little, since time advances in steps, but by less than a
    // tenth of a second.
    EXPECT_LT(result.gameSeconds, 0.6);
}

TEST_F(SimTest, TheSameSeedPrintsTheSameLine) {
    // The game's own first level, from the catalog.
    SimOptions options = Options("", 11);
    std::ostringstream first, second, errors;
    ASSERT_EQ(RunSimCommand(options, first, errors), 0) << errors.str();
    // The second run happens in the same process, so state left over from the first one would show
    // up as a different line.
    ASSERT_EQ(RunSimCommand(options, second, errors), 0) << errors.str();
    EXPECT_EQ(first.str(), second.str());
    EXPECT_NE(first.str().find("\"level\":1,\"seed\":11,"), std::string::npos) << first.str();
    EXPECT_EQ(first.str().back(), '\n');
}

TEST_F(SimTest, TheCasualHandRepeatsPerSeedButIsSlowerAndLessExactThanTheGreedyOne) {
    double greedySeconds = 0.0, casualSeconds = 0.0;
    int differentShots = 0;
    // The totals cover four seeds. The bound checked below is 4 * 0.4 * 3 = 4.8 seconds: four
    // runs, a gap of at least 0.4 seconds per shot (0.8 against 0.4), and three shots a run.
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        SimOptions greedy = Options("", seed);
        SimOptions casual = greedy;
        casual.bot = "casual";
        const SimResult sure = RunSimulation(greedy);
        const SimResult shaky = RunSimulation(casual);
        // The whole JSON line is compared, so aim errors and delays have to come from the seed and
        // not from the clock or an unseeded source.
        EXPECT_EQ(RunSimulation(casual).ToJson(), shaky.ToJson()) << "seed " << seed;
        greedySeconds += sure.gameSeconds;
        casualSeconds += shaky.gameSeconds;
        // One seed with a different number of horns or broken balls is enough; on an easy level an
        // inexact hand can still match the greedy one.
        if (shaky.hornsFired != sure.hornsFired || shaky.ballsBroken != sure.ballsBroken) ++differentShots;
    }
    // Each shot waits a reaction time of 0.8 s or more, against at most 0.4 s.
    EXPECT_GT(casualSeconds, greedySeconds + 4 * 0.4 * 3);
    EXPECT_GT(differentShots, 0);

    SimOptions steady = Options("", 1);
    steady.bot = "casual";
    steady.aimSigmaDeg = 0.f;
    steady.reactionSeconds = 0.f;
    EXPECT_EQ(RunSimulation(steady).ToJson(), RunSimulation(Options("", 1)).ToJson())
        << "a casual hand without error or delay plays as the greedy one";
}

TEST_F(SimTest, WithoutADataFolderNothingIsWritten) {
    // Home folder, XDG data folder and working folder are all replaced by empty ones, so a file
    // written to any of them is noticed.
    TempDir home("sim-home"), dataHome("sim-xdg"), cwd("sim-cwd");
    ScopedEnv h("HOME", home.path.string());
    ScopedEnv x("XDG_DATA_HOME", dataHome.path.string());
    const fs::path before = fs::current_path();
    fs::current_path(cwd.path);
    SimResult result = RunSimulation(Options("SimWin"));
    // Flushed before the folders are checked, so that a save still waiting to be written cannot be
    // missed.
    SaveManager::Flush();
    // The working folder belongs to the whole process and must be put back before the destructor
    // of cwd deletes the folder.
    fs::current_path(before);
    // A won level saves; with no data folder that save stays in memory.
    EXPECT_EQ(result.result, "won");
    EXPECT_TRUE(fs::is_empty(home.path));
    EXPECT_TRUE(fs::is_empty(dataHome.path));
    EXPECT_TRUE(fs::is_empty(cwd.path));
}

TEST_F(SimTest, WithADataFolderTheRecordIsLoadedAndSavedWhenTheGameSaves) {
    TempDir data("sim-data");
    SaveData record;
    // An amount that a fresh record would not have, so the check at the end can tell whether this
    // record was the one loaded.
    record.gold = 777;
    SaveManager::SetDataPath(data.path);
    SaveManager::saveData() = std::make_shared<SaveData>(record);
    SaveManager::Save();
    // The record has to be on disk before the run starts, because the simulation is given only the
    // folder.
    SaveManager::Flush();

    SimOptions options = Options("SimWin");
    options.dataDir = data.path.string();
    SimResult result = RunSimulation(options);
    ASSERT_EQ(result.result, "won");

    // The path is shared by the whole process and the simulation ran its own app in between, so it
    // is set again before the record is read.
    SaveManager::SetDataPath(data.path);
    std::optional<SaveData> saved = SaveManager::LoadLocalData();
    ASSERT_TRUE(saved);
    // The player's own record went on (not a fresh one, which starts with
    // none), with the win and what the level paid in it.
    EXPECT_GT(saved->gold, 777);
    // Stays false when the record has no entry for level 1, so a win that was never stored fails
    // the test just like one stored as incomplete.
    bool complete = false;
    for (const LevelData& level : saved->GetLevels())
        if (level.id == 1) complete = level.isComplete;
    EXPECT_TRUE(complete);
}

TEST_F(SimTest, HabilitiesGoIntoThePlayersInventory) {
    // The run's inventory ends with its app; the won level's save shows it.
    TempDir data("sim-habilities");
    SimOptions options = Options("SimWin");
    options.dataDir = data.path.string();
    options.habilities = {{HabilityType::AIM, 3}, {HabilityType::BOUNCE, 2}};
    SimResult result = RunSimulation(options);
    EXPECT_EQ(result.result, "won");

    SaveManager::SetDataPath(data.path);
    std::optional<SaveData> saved = SaveManager::LoadLocalData();
    ASSERT_TRUE(saved);
    // The saved record is turned back into an inventory with the game's own code, so the test does
    // not depend on how habilities are stored.
    const InventoryModel inventory = InventoryModel::BuildFrom(*saved);
    std::map<HabilityType, std::int32_t> levels;
    for (const TalvenHability& hability : inventory.habilities) levels[hability.type] = hability.level;
    // A hability missing from the inventory reads as 0 through the map's operator[], which fails
    // these comparisons.
    EXPECT_EQ(levels[HabilityType::AIM], 3);
    EXPECT_EQ(levels[HabilityType::BOUNCE], 2);
}

TEST_F(SimTest, AnUnknownBotOrLevelFailsWithAMessage) {
    // The level is a valid one, so the bot's name is the only reason left for the failure.
    SimOptions badBot = Options("SimWin");
    badBot.bot = "random";
    std::ostringstream out, err;
    EXPECT_NE(RunSimCommand(badBot, out, err), 0);
    EXPECT_NE(err.str().find("unknown bot"), std::string::npos);
    // Standard output stays empty on failure; whoever reads the result line must not find a
    // partial one there.
    EXPECT_TRUE(out.str().empty());

    SimOptions badLevel = Options("NoSuchLevel");
    // Fresh streams, so the message about the bot cannot pass for the one about the level.
    std::ostringstream out2, err2;
    EXPECT_NE(RunSimCommand(badLevel, out2, err2), 0);
    EXPECT_TRUE(out2.str().empty());
    EXPECT_FALSE(err2.str().empty());
}

TEST(SimResultTest, PrintsOneLineInTheDocumentedOrder) {
    SimResult won;
    won.level = 4;
    won.seed = 9;
    won.result = "won";
    won.hornsFired = 7;
    won.ballsBroken = 15;
    won.starScore = 21600;
    won.gameSeconds = 5.75;
    won.steps = 618;
    won.turbosUsed = 2;
    won.consumablesUsed = 1;
    // The full text is compared because field order and number format are part of the contract:
    // 5.75 seconds print as 5.750, and a missing reason prints as null without quotes.
    EXPECT_EQ(won.ToJson(),
              "{\"level\":4,\"seed\":9,\"result\":\"won\",\"reason\":null,\"horns_fired\":7,\"balls_broken\":15,"
              "\"star_score\":21600,\"game_seconds\":5.750,\"steps\":618,\"turbos_used\":2,\"consumables_used\":1}");
    SimResult lost = won;
    lost.result = "lost";
    lost.reason = "game_over_horns";
    EXPECT_NE(lost.ToJson().find("\"result\":\"lost\",\"reason\":\"game_over_horns\","), std::string::npos);
}

TEST(SimHabilitiesTest, ParsesNamesAndLevels) {
    struct Case {
        const char* text;
        bool ok;
        std::size_t entries;
    };
    // A level of 0 is valid and still makes an entry. The number must fill everything after the
    // equals sign, so "AIM=2x" is refused rather than read as 2.
    const Case cases[] = {
        {"", true, 0},
        {"AIM=1,BOUNCE=2", true, 2},
        {"AIM=0", true, 1},
        {"AIM", false, 0},
        {"FLY=1", false, 0},
        {"AIM=-1", false, 0},
        {"AIM=x", false, 0},
        {"AIM=2x", false, 0},
        {"AIM=", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto parsed = ParseHabilityLevels(c.text, error);
        EXPECT_EQ(parsed.has_value(), c.ok);
        if (parsed) EXPECT_EQ(parsed->size(), c.entries);
        else EXPECT_FALSE(error.empty());
    }
    std::string error;
    auto parsed = ParseHabilityLevels("AIM=1,BOUNCE=2", error);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->at(HabilityType::AIM), 1);
    EXPECT_EQ(parsed->at(HabilityType::BOUNCE), 2);
}

namespace {

// The gold a catalog level pays as its reward, wherever its file keeps it.
std::int64_t RewardGold(const nlohmann::json& node) {
    // The search goes depth first, and an object's own rewardPouch wins over anything nested in
    // it. A result of 0 counts as nothing found: a pouch with 0 gold ends the search in that
    // object, but the caller goes on to the next sibling.
    if (node.is_object()) {
        if (auto it = node.find("rewardPouch"); it != node.end() && it->contains("gold"))
            return (*it)["gold"].get<std::int64_t>();
        for (const auto& [key, value] : node.items())
            if (std::int64_t gold = RewardGold(value)) return gold;
    } else if (node.is_array()) {
        for (const auto& value : node)
            if (std::int64_t gold = RewardGold(value)) return gold;
    }
    // Numbers, strings and other plain values end up here, as do objects and arrays without a
    // reward below them.
    return 0;
}

}  // namespace

TEST_F(SimTest, WonLevelsPayWhatTheyPromiseIntoTheSavedRecord) {
    // All three levels share this folder, so each run starts from the record the previous one
    // saved and the gold adds up.
    TempDir data("sim-collect");
    // The gold saved after the previous level. If level 1 left 50, level 2 is judged on what it
    // added to those 50, not on the total.
    std::int64_t gold = 0;
    for (std::int32_t level = 1; level <= 3; ++level) {
        SimOptions options = Options("", 1);
        options.level = level;
        options.maxGameSeconds = 600.0;
        options.dataDir = data.path.string();
        SimResult result = RunSimulation(options);
        ASSERT_EQ(result.result, "won") << "level " << level;

        SaveManager::SetDataPath(data.path);
        std::optional<SaveData> saved = SaveManager::LoadLocalData();
        ASSERT_TRUE(saved);

        // The template the player's segment plays for this level.
        const std::string name = Levels::ForSegment(saved->userSegment).at(level).GetResourcePath() + ".json";
        std::ifstream file(fs::path(MORVESSA_TEST_DIR) / "../assets" / name);
        ASSERT_TRUE(file) << name;
        const std::int64_t reward = RewardGold(nlohmann::json::parse(file));
        // With a reward of 0 the comparison below would pass without proving that anything was
        // paid.
        ASSERT_GT(reward, 0) << name;
        // The reward, plus whatever the level's balls and missions paid.
        EXPECT_GE(saved->gold - gold, reward) << "level " << level;
        gold = saved->gold;
    }
}
