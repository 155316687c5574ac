/*
 * Tests the values a Level derives from its settings, and its validation, on plain Level objects
 * with no scene and no template files. The getters fill gaps on the way out: the horn count grows
 * to fit the pinned horns, continue horns are repeated at later places, and a window size of 0
 * takes the horn count. GetLevelHornConfig also keeps that size in the level, so the order of
 * changes and calls matters. Validation holds the same settings against one another and reports by
 * field name.
 */
#include <gtest/gtest.h>

#include "core/GlobalState.h"
#include "core/GlobalStateScope.h"
#include "play/level/Level.h"

using namespace morvessa;

namespace {

HornIndex Pinned(int index, HornType type = HornType::RAINBOW) {
    return HornIndex(index, HornSettings::GetHorn(type, BallColor::RED), false);
}

// Compares the full name: "levelHornConfig" does not match an error at
// "levelHornConfig.slotAmount".
bool HasErrorAt(const engine::TemplateErrors& errors, const std::string& where) {
    for (const auto& e : errors)
        if (e.where == where) return true;
    return false;
}

}  // namespace

TEST(LevelSettings, MaxHornsIsAtLeastThePinnedCount) {
    Level level;
    level.maxHorns = 3;
    level.initialHorns = {Pinned(0), Pinned(1), Pinned(2), Pinned(3)};
    // The larger of the two counts wins: 4 pinned horns against 3 give 4, and against 9 give 9.
    EXPECT_EQ(level.GetMaxHorns(), 4);
    level.maxHorns = 9;
    EXPECT_EQ(level.GetMaxHorns(), 9);
}

TEST(LevelSettings, InitialHornsRepeatTheContinuePatternForSixContinues) {
    Level level;
    level.maxHorns = 10;
    level.initialHorns = {Pinned(0), Pinned(4)};
    auto continueHorn = HornIndex(2, HornSettings::GetHorn(HornType::BOMB, BallColor::GREEN), true);
    level.continueHorns = {continueHorn};

    std::vector<HornIndex> all = level.GetInitialHorns();
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[0].index, 0);
    EXPECT_EQ(all[1].index, 4);
    EXPECT_EQ(all[0].horn, level.initialHorns[0].horn) << "the level's own horns are passed as they are";
    // Counted from maxHorns, with 5 places from one batch to the next: 10 + 2 + 5 * r gives 12 for
    // r = 0 and 37 for r = 5.
    const int expected[] = {12, 17, 22, 27, 32, 37};
    for (int r = 0; r < 6; ++r) {
        const HornIndex& clone = all[2 + r];
        EXPECT_EQ(clone.index, expected[r]);
        EXPECT_FALSE(clone.alterable) << "a clone is never alterable";
        EXPECT_EQ(*clone.horn, *continueHorn.horn);
        EXPECT_NE(clone.horn, continueHorn.horn) << "each batch gets its own horn";
    }
    EXPECT_NE(all[2].horn, all[3].horn);
    // Built anew each time: re-coloring a handed-out horn leaves the level alone.
    all[2].horn->color = BallColor::PINK;
    EXPECT_EQ(level.GetInitialHorns()[2].horn->color, BallColor::GREEN);
    EXPECT_EQ(level.continueHorns[0].index, 2);
}

TEST(LevelSettings, InitialHornsWithoutContinueHornsAreTheLevelsOwn) {
    Level level;
    level.initialHorns = {Pinned(1)};
    auto all = level.GetInitialHorns();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].horn, level.initialHorns[0].horn);
}

TEST(LevelSettings, HornConfigWindowZeroBecomesMaxHornsOnce) {
    Level level;
    level.maxHorns = 12;
    // The first call writes 12 into the level's own config. maxHorns therefore has to be final
    // before it, as the later 20 has no effect on the window.
    EXPECT_EQ(level.GetLevelHornConfig().slotAmount, 12);
    level.maxHorns = 20;
    EXPECT_EQ(level.GetLevelHornConfig().slotAmount, 12) << "a filled-in window is kept";

    Level other;
    other.maxHorns = 12;
    other.levelHornConfig.slotAmount = 5;
    EXPECT_EQ(other.GetLevelHornConfig().slotAmount, 5);
}

TEST(LevelSettings, ScoreTargetKeepsItsOrderAndZeros) {
    Level level;
    level.yellowBadges = 3;
    level.redBadges = 0;
    level.coreHits = 2;
    GoalDictionary target = level.GetScoreTarget();
    // Copied into a vector so that the comparison covers the order too. The badges not set above
    // count 1 by default.
    std::vector<std::pair<GoalType, int>> entries(target.begin(), target.end());
    std::vector<std::pair<GoalType, int>> expected{{GoalType::BLUE_BADGE, 1},   {GoalType::GREEN_BADGE, 1},
                                                   {GoalType::YELLOW_BADGE, 3}, {GoalType::RED_BADGE, 0},
                                                   {GoalType::PINK_BADGE, 1},   {GoalType::CORE_HIT, 2}};
    EXPECT_EQ(entries, expected);
}

TEST(LevelSettings, ToStringAndCurrentMode) {
    Level level;
    level.levelID = 7;
    level.hasTime = true;
    level.finishType = BattleFinishType::EMPTY_TRIAL;
    EXPECT_EQ(level.ToString(), "Level(id: 7, hasTime: True, levelType: GENERIC, finishType: EMPTY_TRIAL)");

    testsupport::GlobalStateScope globals;
    GlobalState::levelID = -3;
    EXPECT_EQ(Level::GetCurrentLevelMode(), BattleMode::INFINITE);
    // Zero is still infinite; story levels start at 1.
    GlobalState::levelID = 0;
    EXPECT_EQ(Level::GetCurrentLevelMode(), BattleMode::INFINITE);
    GlobalState::levelID = 1;
    EXPECT_EQ(Level::GetCurrentLevelMode(), BattleMode::STORY);
}

TEST(LevelValidation, CrossFieldRules) {
    struct Case {
        const char* name;
        std::function<void(Level&)> change;
        const char* where;  // nullptr: valid
    };
    const Case cases[] = {
        {"defaults", [](Level&) {}, nullptr},
        {"four colors excluded", [](Level& l) {
             l.excludedColors = {BallColor::PINK, BallColor::RED, BallColor::YELLOW, BallColor::GREEN};
         }, nullptr},
        {"all five excluded, one twice", [](Level& l) {
             // Six entries but five different colors, so the rule has to count distinct ones.
             l.excludedColors = {BallColor::PINK, BallColor::RED, BallColor::YELLOW, BallColor::GREEN,
                                 BallColor::PINK, BallColor::BLUE};
         }, "excludedColors"},
        {"timed without seconds", [](Level& l) { l.hasTime = true; }, "timeSeconds"},
        {"negative reward", [](Level& l) { l.rewardPouch.gold = -5; }, "rewardPouch.gold"},
        {"bounds reversed", [](Level& l) {
             l.levelHornConfig.bombMinProb = 3;
             l.levelHornConfig.bombMaxProb = 1;
         }, "levelHornConfig.bombMinProb"},
        {"no window at all", [](Level& l) { l.maxHorns = 0; }, "levelHornConfig.slotAmount"},
        {"window too small for its specials", [](Level& l) {
             // The minimum of 3 would fit into 4 places; it is the maximum of 5 that does not.
             l.maxHorns = 4;
             l.levelHornConfig.rainbowMinProb = 3;
             l.levelHornConfig.rainbowMaxProb = 5;
         }, "levelHornConfig"},
        {"specials exactly fill the window", [](Level& l) {
             l.maxHorns = 4;
             l.levelHornConfig.rainbowMaxProb = 2.9f;  // at most 2 are drawn
             l.levelHornConfig.bombMaxProb = 2;
         }, nullptr},
        {"pinned horns take the places the specials need", [](Level& l) {
             // Two of the 4 places are pinned, which leaves 2 for up to 3 bombs.
             l.maxHorns = 4;
             l.levelHornConfig.bombMaxProb = 3;
             l.initialHorns = {Pinned(0), Pinned(3)};
         }, "levelHornConfig"},
        {"a continue batch crowds a later window", [](Level& l) {
             // The first window has no pinned horns and room for 4 bombs. The first clones land on
             // 5 and 6, so the window from 5 to 9 has only 3 free places.
             l.maxHorns = 5;
             l.levelHornConfig.bombMaxProb = 4;
             l.continueHorns = {Pinned(0), Pinned(1)};
         }, "levelHornConfig"},
        {"scaled modules fill what is free", [](Level& l) {
             // Without normal horns the amounts are scaled to the free places, so a maximum of 9
             // in a window of 4 is accepted.
             l.maxHorns = 4;
             l.levelHornConfig.hasNormalHorns = false;
             l.levelHornConfig.bombMaxProb = 9;
         }, nullptr},
    };
    for (const Case& c : cases) {
        Level level;
        c.change(level);
        engine::TemplateErrors errors = Level::Validate(level);
        // A valid case must have no errors at all; an invalid one may have others beside the one
        // expected.
        if (!c.where) {
            EXPECT_TRUE(errors.empty()) << c.name << ": " << engine::FormatErrors(errors);
        } else {
            EXPECT_TRUE(HasErrorAt(errors, c.where)) << c.name << ": " << engine::FormatErrors(errors);
        }
    }
}
