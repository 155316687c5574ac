// The endless trials as the bot plays them: what ends each one, and the
// personal record it leaves in the player's saved record.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/RunProgram.h"
#include "app/SimRunner.h"
#include "persistence/SaveData.h"

using namespace morvessa;
using namespace morvessa::testing;

namespace {

RecordData StoredRecords(const std::filesystem::path& folder) {
    std::ifstream in(folder / "savedGames.dat", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::optional<SaveData> record = SaveData::FromBytes(bytes);
    return record ? record->records : RecordData{};
}

SimResult PlayTrial(std::int32_t level, const std::filesystem::path& folder) {
    SimOptions options;
    options.level = level;
    options.seed = 1;
    options.dataDir = folder.string();
    options.allowLocked = true;  // the trials are not on the unlock path
    return RunSimulation(options);
}

}  // namespace

// The score trial has no goals to fill: it runs until the last horn is spent,
// with emitters that never run dry, and its score becomes the best score.
TEST(EndlessTrialsTest, TheScoreTrialRunsOutOfHornsAndKeepsTheBestScore) {
    ScratchFolder folder("score-trial");
    SimResult result = PlayTrial(-2, folder.path);
    EXPECT_EQ(result.result, "lost");
    EXPECT_EQ(result.reason.value_or(""), "game_over_horns");
    EXPECT_EQ(result.hornsFired, 40);
    const RecordData records = StoredRecords(folder.path);
    EXPECT_GT(records.scoreRecord, 0);
    EXPECT_LE(records.scoreRecord, result.ballsBroken);
    EXPECT_EQ(records.timeRecord, 0);
}

// The time trial counts up while the balls keep coming faster; it ends when
// the pile reaches the marks high on the walls, and the time lasted is kept.
TEST(EndlessTrialsTest, TheTimeTrialEndsWhenThePileOverflowsAndKeepsTheTime) {
    ScratchFolder folder("time-trial");
    SimResult result = PlayTrial(-3, folder.path);
    EXPECT_EQ(result.result, "lost");
    EXPECT_EQ(result.reason.value_or(""), "game_over_overflow");
    const RecordData records = StoredRecords(folder.path);
    EXPECT_GT(records.timeRecord, 30);
    EXPECT_NEAR(records.timeRecord, result.gameSeconds, 1.5);
    EXPECT_EQ(records.scoreRecord, 0);
}
