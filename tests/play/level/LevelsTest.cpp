#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "play/level/Levels.h"
#include "meta/GameServices.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"

using namespace morvessa;

namespace {

struct Row {
    int id;
    LevelType levelType;
    BattleFinishType finishType;
    bool hasTime;
    BattleMode mode;
    const char* name;
};

// A run of the game's services whose record (if any) is of `segment`.
class SegmentScope {
public:
    explicit SegmentScope(const char* segment) {
        if (segment) {
            auto data = std::make_shared<SaveData>();
            data->userSegment = segment;
            SaveManager::saveData() = data;
        }
    }

private:
    GameServices services_;
};

}  // namespace

TEST(LevelsCatalog, HoldsTheSameIdsInInsertionOrderInEverySegment) {
    std::vector<int> expected{-2, -3};
    for (int id = 1; id <= 130; ++id) expected.push_back(id);
    for (const Levels::Dictionary* dict : {&Levels::levelA(), &Levels::levelB(), &Levels::levelC()}) {
        std::vector<int> ids;
        for (const LevelConfig& c : *dict) ids.push_back(c.id());
        EXPECT_EQ(ids, expected);
        EXPECT_FALSE(dict->Contains(0));
        EXPECT_FALSE(dict->Contains(-4));
        EXPECT_THROW(dict->at(131), std::out_of_range);
    }
}

TEST(LevelsCatalog, SegmentsDifferOnlyInTheTemplateOfLevelOne) {
    EXPECT_EQ(Levels::levelA().at(1).GetName(), "Level_001");
    EXPECT_EQ(Levels::levelB().at(1).GetName(), "Level_001B");
    EXPECT_EQ(Levels::levelC().at(1).GetName(), "Level_001C");
    for (const LevelConfig& a : Levels::levelA()) {
        if (a.id() == 1) continue;
        EXPECT_EQ(a, Levels::levelB().at(a.id())) << a.id();
        EXPECT_EQ(a, Levels::levelC().at(a.id())) << a.id();
    }
}

TEST(LevelsCatalog, LevelPicksTheSavedSegment) {
    {
        SegmentScope scope("B");
        EXPECT_EQ(Levels::level().at(1).GetName(), "Level_001B");
        EXPECT_EQ(Levels::level().at(7).GetName(), "Level_007");
    }
    {
        SegmentScope scope("A");
        EXPECT_EQ(Levels::level().at(1).GetName(), "Level_001");
    }
    for (const char* other : {"C", "", "Z"}) {
        SegmentScope scope(other);
        EXPECT_EQ(Levels::level().at(1).GetName(), "Level_001C") << other;
    }
    SegmentScope none(nullptr);
    EXPECT_EQ(Levels::level().at(1).GetName(), "Level_001C");
}

TEST(LevelsCatalog, NamesFollowTheIdUnlessSet) {
    EXPECT_EQ(LevelConfig(7).GetName(), "Level_007");
    EXPECT_EQ(LevelConfig(42).GetName(), "Level_042");
    EXPECT_EQ(LevelConfig(130).GetName(), "Level_130");
    EXPECT_EQ(LevelConfig(1000).GetName(), "Level_1000");
    EXPECT_EQ(LevelConfig(3, BattleFinishType::SCORE, LevelType::GENERIC, false, BattleMode::STORY,
                          BattlePlayerCount::PLAYER_1, "Custom")
                  .GetName(),
              "Custom");
    EXPECT_EQ(Levels::levelA().at(42).GetResourcePath(), "Prefabs/Levels/Level_042");
}

TEST(LevelsCatalog, EntriesMatchTheTable) {
    using LT = LevelType;
    using FT = BattleFinishType;
    const Row rows[] = {
        {-2, LT::ANY_SCORE, FT::SCORE, false, BattleMode::INFINITE, "ScoreTrialInfinite"},
        {-3, LT::ANY_SCORE, FT::SCORE, false, BattleMode::INFINITE, "TimeTrialInfinite"},
        {1, LT::TUTORIAL, FT::SCORE, false, BattleMode::STORY, "Level_001"},
        {2, LT::TUTORIAL, FT::SCORE, false, BattleMode::STORY, "Level_002"},
        {3, LT::BOMB_CONSUMABLE, FT::SCORE, false, BattleMode::STORY, "Level_003A"},
        {6, LT::RAINBOW_HORN, FT::SCORE, false, BattleMode::STORY, "Level_006A"},
        {7, LT::GENERIC, FT::SCORE, false, BattleMode::STORY, "Level_007"},
        {24, LT::TUTORIAL, FT::EMPTY_TRIAL, true, BattleMode::STORY, "Level_024"},
        {31, LT::BLACK_HORN, FT::EMPTY_TRIAL, false, BattleMode::STORY, "Level_031"},
        {35, LT::TIME_CONSUMABLE, FT::EMPTY_TRIAL, true, BattleMode::STORY, "Level_035"},
        {37, LT::MILL, FT::EMPTY_TRIAL, true, BattleMode::STORY, "Level_037"},
        {50, LT::AIM_CONSUMABLE, FT::SCORE, false, BattleMode::STORY, "Level_050"},
        {110, LT::GENERIC, FT::EMPTY_TRIAL, false, BattleMode::STORY, "Level_110"},
        {115, LT::TUTORIAL, FT::EMPTY_TRIAL, true, BattleMode::STORY, "Level_115"},
        {127, LT::GENERIC, FT::SCORE, false, BattleMode::STORY, "Level_127"},
        {129, LT::GENERIC, FT::SCORE, true, BattleMode::STORY, "Level_129"},
        {130, LT::GENERIC, FT::EMPTY_TRIAL, false, BattleMode::STORY, "Level_130"},
    };
    for (const Row& r : rows) {
        const LevelConfig& c = Levels::levelA().at(r.id);
        EXPECT_EQ(c.levelType(), r.levelType) << r.id;
        EXPECT_EQ(c.finishType(), r.finishType) << r.id;
        EXPECT_EQ(c.hasTime(), r.hasTime) << r.id;
        EXPECT_EQ(c.mode(), r.mode) << r.id;
        EXPECT_EQ(c.playerCount(), BattlePlayerCount::PLAYER_1) << r.id;
        EXPECT_EQ(c.GetName(), r.name) << r.id;
    }
}

TEST(LevelsCatalog, CountsOfDefaultTimedAndEmptyTrialEntries) {
    int defaults = 0, timed = 0, emptyTrials = 0;
    std::set<int> timedIds;
    for (const LevelConfig& c : Levels::levelA()) {
        if (c.levelType() == LevelType::GENERIC && c.finishType() == BattleFinishType::SCORE && !c.hasTime() &&
            c.mode() == BattleMode::STORY && !c.levelName())
            ++defaults;
        if (c.hasTime()) timedIds.insert(c.id());
        if (c.finishType() == BattleFinishType::EMPTY_TRIAL) ++emptyTrials;
    }
    timed = static_cast<int>(timedIds.size());
    EXPECT_EQ(defaults, 57);
    EXPECT_EQ(timed, 31);
    EXPECT_EQ(emptyTrials, 33);
    EXPECT_FALSE(timedIds.count(-3)) << "the endless time trial counts up, it is not a timed level";
}

TEST(LevelsCatalog, UnlockOrderIsOneToOneHundredTen) {
    std::vector<int> order = Levels::UnlockOrder();
    ASSERT_EQ(order.size(), 110u);
    EXPECT_EQ(order.front(), 1);
    EXPECT_EQ(order.back(), 110);
}
