/*
 * Checks which levels and worlds are open, how progress is counted and how a saved list is merged
 * into the level order. LevelModel keeps its state in statics, so the fixture resets it before
 * each test. Reset walks the current order and takes the saved flags for the ids it contains,
 * while the world table is separate and reaches past the standard 110 levels. SetOrder changes
 * state that Reset keeps, so a test that uses it must put the standard order back.
 */
#include "meta/LevelModel.h"

#include <gtest/gtest.h>

namespace morvessa {
namespace {

class LevelModelTest : public ::testing::Test {
protected:
    // An empty saved list is the state of a new player: only level 1 is open.
    void SetUp() override { LevelModel::Reset(std::vector<LevelData>{}); }
    // Saved list with the given ids available (none complete).
    static void LoadAvailable(std::initializer_list<int> ids) {
        std::vector<LevelData> saved;
        for (int id : ids) saved.push_back({id, true, false});
        LevelModel::Reset(saved);
    }
};

TEST_F(LevelModelTest, NewPlayerHasOnlyTheFirstLevel) {
    EXPECT_EQ(LevelModel::GetLevels().size(), 110u);
    EXPECT_TRUE(LevelModel::IsAvailable(1));
    EXPECT_FALSE(LevelModel::IsAvailable(2));
    EXPECT_FALSE(LevelModel::IsComplete(1));
    EXPECT_EQ(LevelModel::GetLastUnlocked(), 1);
    EXPECT_EQ(LevelModel::GetLastWorldAvailable().id, WorldID::W1_HILLS);
    EXPECT_FALSE(LevelModel::IsWorldUnlocked(WorldID::W2_SUNSHINE));
    // One open level out of ten gives 0.1 although nothing is complete: progress counts open
    // levels, not finished ones.
    EXPECT_FLOAT_EQ(LevelModel::GetProgress(WorldID::W1_HILLS), 0.1f);
}

TEST_F(LevelModelTest, CompletingUnlocksOneAfterAnother) {
    // MakeComplete and UnLockNext are separate steps, and each pass opens exactly one more level.
    // The tenth opens level 11, the first of the second world, so that world is unlocked with 1 of
    // its 15 levels.
    for (int id = 1; id <= 10; ++id) {
        LevelModel::MakeComplete(id);
        LevelModel::UnLockNext(id);
        EXPECT_TRUE(LevelModel::IsAvailable(id + 1));
        EXPECT_FALSE(LevelModel::IsAvailable(id + 2));
    }
    EXPECT_TRUE(LevelModel::IsWorldUnlocked(WorldID::W2_SUNSHINE));
    EXPECT_EQ(LevelModel::GetLastWorldAvailable().id, WorldID::W2_SUNSHINE);
    EXPECT_FLOAT_EQ(LevelModel::GetProgress(WorldID::W1_HILLS), 1.0f);
    EXPECT_FLOAT_EQ(LevelModel::GetProgress(WorldID::W2_SUNSHINE), 1.0f / 15.0f);
    EXPECT_EQ(LevelModel::GetLastUnlocked(), 11);
}

TEST_F(LevelModelTest, TheLastLevelUnlocksNothing) {
    LevelModel::MakeAllAvailable();
    EXPECT_EQ(LevelModel::GetNextLevel(110), nullptr);
    LevelModel::UnLockNext(110);
    EXPECT_FALSE(LevelModel::IsAvailable(111));
    // World 8 starts at level 111, past the end of the order, so even opening every level leaves
    // it locked with progress 0.
    EXPECT_FALSE(LevelModel::IsWorldUnlocked(WorldID::W8_TOWER));
    EXPECT_EQ(LevelModel::GetLastWorldAvailable().id, WorldID::W7_PATH);
    EXPECT_FLOAT_EQ(LevelModel::GetProgress(WorldID::W8_TOWER), 0.0f);
}

TEST_F(LevelModelTest, IdsBeyondTheOrderAreDroppedAndIgnored) {
    // 120 lies inside a world's range but not in the order, so its saved flags are dropped, and
    // later calls with unknown ids change nothing.
    LevelModel::Reset(std::vector<LevelData>{{120, true, true}, {2, true, false}});
    EXPECT_EQ(LevelModel::GetLevels().size(), 110u);
    EXPECT_FALSE(LevelModel::IsAvailable(120));
    EXPECT_FALSE(LevelModel::IsComplete(120));
    LevelModel::MakeAvailable(120);
    LevelModel::MakeComplete(500);
    EXPECT_FALSE(LevelModel::IsAvailable(120));
    EXPECT_EQ(LevelModel::GetLastUnlocked(), 2);
}

TEST_F(LevelModelTest, OutOfOrderAvailability) {
    LoadAvailable({1, 2, 4, 5});
    // Four of the ten levels are open, yet progress is 0.2: counting stops at the first gap, level
    // 3. GetLastUnlocked looks past the gap and gives 5.
    EXPECT_FLOAT_EQ(LevelModel::GetProgress(WorldID::W1_HILLS), 0.2f);
    EXPECT_EQ(LevelModel::GetLastUnlocked(), 5);
    // The walk over worlds stops at the first closed one, even when a later world is open.
    LoadAvailable({1, 2, 26});
    EXPECT_EQ(LevelModel::GetLastWorldAvailable().id, WorldID::W1_HILLS);
    // This asks only about the world itself, whose first level, 26, is open.
    EXPECT_TRUE(LevelModel::IsWorldUnlocked(WorldID::W3_CANION));
}

TEST_F(LevelModelTest, UnknownIdUnlocksTheFirstLevel) {
    LoadAvailable({1, 2});
    // An id not in the order is treated as if it stood just before the first one, so its next
    // level is 1. That level is already open, so the list stays as it was.
    LevelModel::UnLockNext(500);
    std::vector<LevelData> expected;
    for (int id = 1; id <= 110; ++id) expected.push_back({id, id <= 2, false});
    EXPECT_EQ(LevelModel::GetLevels(), expected);
    ASSERT_NE(LevelModel::GetNextLevel(500), nullptr);
    EXPECT_EQ(LevelModel::GetNextLevel(500)->id, 1);
    EXPECT_EQ(LevelModel::GetNextLevel(7)->id, 8);
}

TEST_F(LevelModelTest, FirstLevelIsAlwaysAvailableAndSavedFlagsAreKept) {
    // Level 1 is saved as closed but forced open, or the player could never start. Level 3 shows
    // that complete and available are independent flags.
    LevelModel::Reset(std::vector<LevelData>{{1, false, false}, {3, false, true}, {3, true, false}});
    EXPECT_TRUE(LevelModel::IsAvailable(1));
    EXPECT_TRUE(LevelModel::IsComplete(3));   // the first entry of an id counts
    EXPECT_FALSE(LevelModel::IsAvailable(3));
}

TEST_F(LevelModelTest, WorldTable) {
    const auto& worlds = LevelModel::worlds();
    ASSERT_EQ(worlds.size(), 9u);
    const std::pair<int, int> ranges[] = {{1, 10},   {11, 25}, {26, 45},   {46, 60},  {61, 75},
                                          {76, 90},  {91, 110}, {111, 130}, {131, 150}};
    for (std::size_t i = 0; i < worlds.size(); ++i) {
        // Each world's id equals its place in the table, and the ranges follow each other without
        // a gap.
        EXPECT_EQ(static_cast<std::size_t>(worlds[i].id), i);
        EXPECT_EQ(worlds[i].GetFirstLevel(), ranges[i].first);
        EXPECT_EQ(worlds[i].GetLastLevel(), ranges[i].second);
        EXPECT_EQ(worlds[i].HowManyLevels(), ranges[i].second - ranges[i].first + 1);
    }
    int sum = 0;
    // Both ends are included: 1 + 2 + ... + 10 = 55.
    LevelModel::GetWorld(WorldID::W1_HILLS)->ForeachLevel([&](int id) { sum += id; });
    EXPECT_EQ(sum, 55);
    EXPECT_EQ(LevelModel::GetWorld(static_cast<WorldID>(42)), nullptr);
    EXPECT_FALSE(LevelModel::IsWorldUnlocked(static_cast<WorldID>(42)));
}

TEST_F(LevelModelTest, CatalogMaySupplyTheOrder) {
    // The repeated 2 is dropped and its first place kept, so level 3 is the last and has no next
    // one.
    LevelModel::SetOrder({1, 2, 3, 2});
    EXPECT_EQ(LevelModel::order(), (std::vector<std::int32_t>{1, 2, 3}));
    LevelModel::Reset(std::vector<LevelData>{{3, true, false}, {50, true, false}});
    EXPECT_EQ(LevelModel::GetLevels().size(), 3u);
    EXPECT_EQ(LevelModel::GetNextLevel(3), nullptr);
    EXPECT_FALSE(LevelModel::IsAvailable(50));
    std::vector<std::int32_t> standard;
    for (int id = 1; id <= 110; ++id) standard.push_back(id);
    // SetOrder rebuilds the level list by itself, with no Reset needed.
    LevelModel::SetOrder(standard);
    EXPECT_EQ(LevelModel::GetLevels().size(), 110u);
}

}  // namespace
}  // namespace morvessa
