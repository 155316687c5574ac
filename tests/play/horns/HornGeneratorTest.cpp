/*
 * Draws horns from a generator whose playfield is faked with plain color sets, and checks the type
 * and color of each one. The generator asks for the field through callbacks that read the
 * fixture's sets at the time of the call, so a test can change the field between two draws.
 * Special horns are placed when a window opens, while their colors are settled on handing out.
 * Abilities therefore have to be owned before Start, and changes to the field may follow it.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/Random.h"
#include "play/horns/HornGenerator.h"
#include "core/HornTypeExtensions.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "persistence/SaveData.h"
#include "meta/TalvenHability.h"

namespace morvessa {
namespace {

// A generator over a made-up playfield: `scenary` are the live balls' colors,
// `near` those of the balls by the launcher.
class HornGeneratorTest : public ::testing::Test {
protected:
    // The generator only gets a pointer to the fixture's random source. Tests that build a second
    // generator copy that pointer along with the field callbacks, so both draw from one sequence
    // and see the same colors.
    void SetUp() override {
        generator.random = &random;
        generator.field.scenaryColors = [this] { return scenary; };
        generator.field.nearbyColors = [this] { return near; };
        generator.field.scenaryHas = [this](BallColor c) { return scenary.contains(c); };
    }
    GameServices services;  // a new player

    // Call this before Start: GetAmount gives 0 for an ability that is not owned, so a window
    // opened earlier would have none of its horns.
    static void Own(HabilityType type, int level = 1) { InventoryModel::GetHability(type)->LevelUp(level); }

    // Sets up a level with no special horns unless the config asks for them.
    void Start(int maxHorns, LevelHornConfig config = {}, std::vector<HornIndex> pinned = {},
               BallColorSet deposit = {}, BallColorSet excluded = {}, float nearWeight = 0.f) {
        // An unset window size becomes the whole allowance, so the level is one single window. A
        // test that wants a window of 0 has to call Init itself.
        if (config.slotAmount == 0) config.slotAmount = maxHorns;
        generator.Init(scenary, deposit, excluded, config, pinned, maxHorns, nearWeight);
    }

    // Ends when GetHorn returns null, which happens once the level's allowance is used up. After a
    // continue it can be called again for the added horns.
    std::vector<std::shared_ptr<HornSettings>> TakeAll() {
        std::vector<std::shared_ptr<HornSettings>> horns;
        while (auto h = generator.GetHorn()) horns.push_back(h);
        return horns;
    }

    // A type that never came has no entry. Callers read the map with operator[], which then yields
    // 0.
    static std::map<HornType, int> CountTypes(const std::vector<std::shared_ptr<HornSettings>>& horns) {
        std::map<HornType, int> counts;
        for (const auto& h : horns) ++counts[h->type];
        return counts;
    }

    // The fixed seed makes the draws the same on every run.
    engine::Random random{1234};
    HornGenerator generator;
    BallColorSet scenary;
    BallColorSet near;
};

// Measures the longest run in 300 draws of two colors. RED, RED, BLUE, for example, takes `run`
// through 1, 2 and back to 1.
TEST_F(HornGeneratorTest, NoColorComesMoreTimesInARowThanTheRunLimitWhileAnotherExists) {
    for (int limit : {1, 2, 3}) {
        // A generator of its own for each limit, so that no remembered colors carry over from the
        // previous round.
        HornGenerator fresh;
        fresh.field = generator.field;
        fresh.random = generator.random;
        scenary = {BallColor::RED, BallColor::BLUE};
        LevelHornConfig config;
        config.slotAmount = 300;
        config.consecutiveHornColors = limit;
        fresh.Init(scenary, {}, {}, config, {}, 300, 0.f);
        int run = 0;
        BallColor last{};
        int longest = 0;
        for (int i = 0; i < 300; ++i) {
            auto horn = fresh.GetHorn();
            ASSERT_TRUE(horn);
            // The check on `i` keeps the first horn from being compared with the default value of
            // `last`, which may equal a real color.
            run = (i > 0 && horn->color == last) ? run + 1 : 1;
            last = horn->color;
            longest = std::max(longest, run);
        }
        // Equality rather than an upper bound: runs must also reach the limit, so a generator that
        // simply alternated would fail for 2 and 3.
        EXPECT_EQ(longest, limit) << "limit " << limit;
    }
}

// The run limit gives way when filtering would leave nothing to choose from. Six greens in a row
// are well past the two that fill the memory under the default settings.
TEST_F(HornGeneratorTest, TheOnlyCandidateComesAgainAndAgain) {
    scenary = {BallColor::GREEN};
    Start(6);
    for (const auto& horn : TakeAll()) EXPECT_EQ(horn->color, BallColor::GREEN);
}

// Two reds fill the memory, so red is filtered out of the candidates. A horn without a color
// empties it, and both colors are allowed again.
TEST_F(HornGeneratorTest, AnUncoloredHornStartsTheRunAgain) {
    Start(1);
    generator.SaveHornColor(HornSettings(HornType::NORMAL, BallColor::RED));
    generator.SaveHornColor(HornSettings(HornType::NORMAL, BallColor::RED));
    BallColorSet two{BallColor::RED, BallColor::BLUE};
    EXPECT_EQ(generator.FilterLastColor(two), (BallColorSet{BallColor::BLUE}));
    generator.SaveHornColor(*HornSettings::GetMulticolor());
    EXPECT_TRUE(generator.lastColors->IsEmpty());
    EXPECT_EQ(generator.FilterLastColor(two), two);
}

// Green is on no ball and is excluded by the level as well, yet it is handed out five times
// running. A forced color thus overrides the field, the exclusion and the run limit.
TEST_F(HornGeneratorTest, ForcedColorsWinEvenWhenExcluded) {
    scenary = {BallColor::RED, BallColor::BLUE};
    Start(5, {}, {}, {}, {BallColor::GREEN});
    generator.UpdateForceColors({BallColor::GREEN});
    for (const auto& horn : TakeAll()) EXPECT_EQ(horn->color, BallColor::GREEN);
}

TEST_F(HornGeneratorTest, ColorsFallBackFromBallsToEmittersToEverythingNotExcluded) {
    scenary = {};
    Start(40, {}, {}, {BallColor::YELLOW}, {BallColor::PINK, BallColor::RED});
    // With no live balls, the emitters' only color is the one candidate. GetColor is called
    // directly and takes no horn from the allowance.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(generator.GetColor(), BallColor::YELLOW);

    generator.UpdateDepositColors({});
    // With balls and emitters both gone, three of the five colors remain after the two exclusions.
    // Two hundred draws make it practically certain that each of them turns up.
    std::set<BallColor> seen;
    for (int i = 0; i < 200; ++i) seen.insert(generator.GetColor());
    EXPECT_EQ(seen, (std::set<BallColor>{BallColor::YELLOW, BallColor::BLUE, BallColor::GREEN}));

    // Excluded colors of live balls are not candidates either.
    scenary = {BallColor::RED, BallColor::GREEN};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(generator.GetColor(), BallColor::GREEN);
}

// At weight 1 the nearby color is drawn every time. At weight 0 nearness no longer counts, and
// yellow stays possible only because it is also among the colors of the whole field.
TEST_F(HornGeneratorTest, NearBallsWinByTheirWeight) {
    scenary = {BallColor::RED, BallColor::BLUE, BallColor::YELLOW};
    near = {BallColor::YELLOW};
    Start(1, {}, {}, {}, {}, 1.f);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(generator.GetColor(), BallColor::YELLOW);

    generator.nearBallWeight = 0.f;
    std::set<BallColor> seen;
    for (int i = 0; i < 100; ++i) seen.insert(generator.GetColor());
    EXPECT_EQ(seen.size(), 3u);
}

// The config asks for 2 bombs and 3 rainbows, but neither ability is owned, so both amounts come
// to 0. The pinned black horn needs no ability, and with places counted from 0 it is the third one
// handed out, which leaves 9 plain ones.
TEST_F(HornGeneratorTest, WithoutAbilitiesOnlyPlainHornsAndTheLevelsOwn) {
    scenary = {BallColor::RED};
    LevelHornConfig config;
    config.bombMinProb = config.bombMaxProb = 2.f;
    config.rainbowMinProb = config.rainbowMaxProb = 3.f;
    std::vector<HornIndex> pinned{HornIndex(2, HornSettings::GetBlack(), false)};
    Start(10, config, pinned);
    auto horns = TakeAll();
    ASSERT_EQ(horns.size(), 10u);
    auto counts = CountTypes(horns);
    EXPECT_EQ(counts[HornType::NORMAL], 9);
    EXPECT_EQ(horns[2]->type, HornType::BLACK);
}

TEST_F(HornGeneratorTest, EveryWindowGetsItsModuleWithPlainHornsAround) {
    Own(HabilityType::BOMB_HORN);
    Own(HabilityType::GHOST_HORN);
    scenary = {BallColor::RED, BallColor::BLUE};
    LevelHornConfig config;
    config.slotAmount = 5;
    // Equal bounds leave nothing to the draw, so each window gets exactly 2 bombs and 1 phantom,
    // and the other 2 of its 5 places stay plain.
    config.bombMinProb = config.bombMaxProb = 2.f;
    config.phantomMinProb = config.phantomMaxProb = 1.f;
    Start(15, config);
    auto horns = TakeAll();
    ASSERT_EQ(horns.size(), 15u);
    for (int window = 0; window < 3; ++window) {
        // Cuts out one window at a time: window 1, for instance, covers places 5 to 9. Where the
        // special horns sit inside a window is left open, only their number is fixed.
        std::vector<std::shared_ptr<HornSettings>> part(horns.begin() + window * 5, horns.begin() + window * 5 + 5);
        auto counts = CountTypes(part);
        EXPECT_EQ(counts[HornType::BOMB], 2) << "window " << window;
        EXPECT_EQ(counts[HornType::PHANTOM], 1) << "window " << window;
        EXPECT_EQ(counts[HornType::NORMAL], 2) << "window " << window;
    }
}

// One row of the scaling test: the two amounts asked for, the size of the window, and the split
// expected from them.
struct FillCase {
    float blackAmount;
    float phantomAmount;
    int slot;
    int expectBlack;
    int expectPhantom;
};

// Adds the parameter to the common fixture, so the rows run with the same fake field and helpers.
class HornGeneratorFillTest : public HornGeneratorTest, public ::testing::WithParamInterface<FillCase> {};

// Without plain horns the amounts are scaled to the free places: the first
// entry rounded (halves to even), the last one the rest. Both shuffle orders
// must give the same split, so several seeds are tried.
TEST_P(HornGeneratorFillTest, ScalesTheModuleToFillTheWindow) {
    const FillCase c = GetParam();
    Own(HabilityType::BLACK_HORN);
    Own(HabilityType::GHOST_HORN);
    scenary = {BallColor::RED, BallColor::BLUE};
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        random.Seed(seed);
        HornGenerator fresh;
        fresh.field = generator.field;
        fresh.random = generator.random;
        LevelHornConfig config;
        // With plain horns switched off, the special ones have to fill every place, whatever
        // amounts were asked for.
        config.hasNormalHorns = false;
        config.slotAmount = c.slot;
        config.blackMinProb = config.blackMaxProb = c.blackAmount;
        config.phantomMinProb = config.phantomMaxProb = c.phantomAmount;
        fresh.Init(scenary, {}, {}, config, {}, c.slot, 0.f);
        std::map<HornType, int> counts;
        while (auto h = fresh.GetHorn()) ++counts[h->type];
        EXPECT_EQ(counts[HornType::BLACK], c.expectBlack) << "seed " << seed;
        EXPECT_EQ(counts[HornType::PHANTOM], c.expectPhantom) << "seed " << seed;
        // In all three rows the expected amounts add up to the window, so this comes to 0 and
        // catches a plain horn slipping into a place left over.
        EXPECT_EQ(counts[HornType::NORMAL], c.slot - c.expectBlack - c.expectPhantom) << "seed " << seed;
    }
}

// A share is amount * slot / sum, so 5 and 3 in 4 places give 2.5 and 1.5. Rounding halves to even
// gives 2 and a rest of 2 whichever entry comes first. Rounding them up would give 3 and 1 with
// black first, but 2 and 2 with phantom first.
INSTANTIATE_TEST_SUITE_P(Amounts, HornGeneratorFillTest,
                         ::testing::Values(FillCase{1, 3, 8, 2, 6},   // exact shares
                                           FillCase{5, 3, 4, 2, 2},   // 2.5 -> 2, 1.5 -> 2
                                           FillCase{7, 1, 4, 4, 0})); // 3.5 -> 4, 0.5 -> 0

// The pinned horns occupy places 0 and 4. A single black horn is asked for, but without plain
// horns it is scaled up to the free places only, not to the full window of 6.
TEST_F(HornGeneratorTest, PinnedHornsTakeTheirPlaceAndFreePlacesShrinkTheModule) {
    Own(HabilityType::BLACK_HORN);
    scenary = {BallColor::RED};
    LevelHornConfig config;
    config.hasNormalHorns = false;
    config.slotAmount = 6;
    config.blackMinProb = config.blackMaxProb = 1.f;
    std::vector<HornIndex> pinned{HornIndex(0, HornSettings::GetMulticolor(), false),
                                  HornIndex(4, HornSettings::GetLightning(), false)};
    Start(6, config, pinned);
    auto horns = TakeAll();
    ASSERT_EQ(horns.size(), 6u);
    EXPECT_EQ(horns[0]->type, HornType::RAINBOW);
    EXPECT_EQ(horns[4]->type, HornType::LIGHTNING);
    auto counts = CountTypes(horns);
    EXPECT_EQ(counts[HornType::BLACK], 4);  // 6 places - 2 pinned
    EXPECT_EQ(counts[HornType::NORMAL], 0);
}

// Five bombs are asked for in a window of two. Only two may be placed, and on different places,
// since two entries sharing an index would leave the other place without a bomb.
TEST_F(HornGeneratorTest, AModuleLargerThanItsWindowIsCutNotDoubled) {
    Own(HabilityType::BOMB_HORN);
    scenary = {BallColor::RED};
    LevelHornConfig config;
    config.slotAmount = 2;
    config.bombMinProb = config.bombMaxProb = 5.f;
    Start(2, config);
    ASSERT_EQ(generator.predefinedHorns.size(), 2u);
    EXPECT_NE(generator.predefinedHorns[0].index, generator.predefinedHorns[1].index);
    auto horns = TakeAll();
    EXPECT_EQ(CountTypes(horns)[HornType::BOMB], 2);
}

TEST_F(HornGeneratorTest, HandMadeSettingsOutsideTheRulesStillHandOutHorns) {
    // A window of 0 (never handed out by a level) opens no module and
    // divides by nothing.
    Own(HabilityType::BOMB_HORN);
    scenary = {BallColor::RED};
    LevelHornConfig config;
    config.bombMinProb = config.bombMaxProb = 1.f;
    // Init is called directly because Start would replace the window of 0 with the allowance.
    generator.Init(scenary, {}, {}, config, {}, 4, 0.f);
    auto horns = TakeAll();
    ASSERT_EQ(horns.size(), 4u);
    EXPECT_EQ(CountTypes(horns)[HornType::NORMAL], 4);

    // Every color excluded and nothing on the field: a drawable color
    // instead of a draw from an empty set.
    HornGenerator bare;
    bare.field = generator.field;
    bare.random = generator.random;
    scenary = {};
    const BallColorSet everything{BallColor::PINK, BallColor::RED, BallColor::YELLOW, BallColor::GREEN,
                                  BallColor::BLUE};
    // No balls, no emitters and all five colors excluded: each source of candidates is empty, so
    // only the fixed last resort is left.
    bare.Init(scenary, {}, everything, LevelHornConfig{}, {}, 2, 0.f);
    EXPECT_EQ(bare.GetColor(), BallColor::BLUE);
}

// Both pinned phantoms ask for red. Only the fake field changes between the two draws and
// UpdateBallColors is not called, so the generator has to notice through its callback that red is
// gone.
TEST_F(HornGeneratorTest, TheLevelsOwnHornKeepsItsColorUntilItIsUseless) {
    scenary = {BallColor::RED, BallColor::BLUE};
    std::vector<HornIndex> pinned{HornIndex(0, HornSettings::GetHorn(HornType::PHANTOM, BallColor::RED), false),
                                  HornIndex(1, HornSettings::GetHorn(HornType::PHANTOM, BallColor::RED), false)};
    Start(3, {}, pinned);
    EXPECT_EQ(generator.GetHorn()->color, BallColor::RED);
    scenary = {BallColor::BLUE};  // the last red ball died, no emitter has red
    auto second = generator.GetHorn();
    EXPECT_EQ(second->type, HornType::PHANTOM);
    EXPECT_EQ(second->color, BallColor::BLUE);
    // The level data itself is untouched.
    EXPECT_EQ(pinned[1].horn->color, BallColor::RED);
}

// All three places are planned while the field is red, and the field turns yellow before the first
// draw. Yellow horns show that the color is not fixed at planning time.
TEST_F(HornGeneratorTest, ModuleHornsGetAFreshColorWhenHandedOut) {
    Own(HabilityType::MULTIPLE_HORN);
    scenary = {BallColor::RED};
    LevelHornConfig config;
    config.multipleMinProb = config.multipleMaxProb = 3.f;
    Start(3, config);
    scenary = {BallColor::YELLOW};
    for (const auto& horn : TakeAll()) {
        EXPECT_EQ(horn->type, HornType::MULTIPLE);
        EXPECT_EQ(horn->color, BallColor::YELLOW);
    }
}

// The first three sets are written into the generator's own members, while `live` becomes the fake
// field, so a case can make the remembered colors and the live ones differ.
struct ChangeCase {
    const char* name;
    BallColorSet ballColors;
    BallColorSet deposit;
    BallColorSet forced;
    BallColorSet live;
    BallColor color;
    bool expected;
};

// The rows show an order of rules: any forced color means a change, even if it is the horn's own.
// Otherwise the color stays if nothing is known about the field, or if a live ball or an emitter
// has it. Red with blue balls and green emitters has neither, so it changes.
TEST_F(HornGeneratorTest, ShouldChangeColorRules) {
    const ChangeCase cases[] = {
        {"nothing known about the field", {}, {}, {}, {}, BallColor::RED, false},
        {"forced elsewhere", {BallColor::RED}, {}, {BallColor::BLUE}, {BallColor::RED}, BallColor::RED, true},
        {"forced includes it", {BallColor::RED}, {}, {BallColor::RED}, {}, BallColor::RED, true},
        {"a live ball has it", {BallColor::RED}, {}, {}, {BallColor::RED}, BallColor::RED, false},
        {"only emitters have it", {BallColor::BLUE}, {BallColor::RED}, {}, {BallColor::BLUE}, BallColor::RED, false},
        {"died out everywhere", {BallColor::BLUE}, {BallColor::GREEN}, {}, {BallColor::BLUE}, BallColor::RED, true},
    };
    Start(1);
    for (const ChangeCase& c : cases) {
        // The members are overwritten for each row, forced colors included, so nothing is left
        // over from the row before.
        generator.ballColors = c.ballColors;
        generator.depositColors = c.deposit;
        generator.forcedColors = c.forced;
        scenary = c.live;
        EXPECT_EQ(generator.ShouldChangeColor(c.color), c.expected) << c.name;
    }
}

TEST_F(HornGeneratorTest, UpdatesReportWhetherAnythingChanged) {
    Start(1);
    EXPECT_TRUE(generator.UpdateBallColors({BallColor::RED}));
    EXPECT_FALSE(generator.UpdateBallColors({BallColor::RED}));
    EXPECT_TRUE(generator.UpdateDepositColors({BallColor::BLUE}));
    EXPECT_FALSE(generator.UpdateDepositColors({BallColor::BLUE}));
    // Nothing is forced after Start, so setting an empty set changes nothing and reports false on
    // the very first call.
    EXPECT_FALSE(generator.UpdateForceColors({}));
    EXPECT_TRUE(generator.UpdateForceColors({BallColor::GREEN}));
}

TEST_F(HornGeneratorTest, AContinueOpensANewModuleWindowWhenItIsDue) {
    Own(HabilityType::BOMB_HORN);
    scenary = {BallColor::RED};
    LevelHornConfig config;
    config.slotAmount = 4;
    config.bombMinProb = config.bombMaxProb = 1.f;
    Start(4, config);
    auto first = TakeAll();
    EXPECT_EQ(first.size(), 4u);
    EXPECT_EQ(CountTypes(first)[HornType::BOMB], 1);
    EXPECT_TRUE(generator.predefinedHorns.empty());  // no module past the allowance

    generator.OnContinueGame({4, 0});
    ASSERT_EQ(generator.predefinedHorns.size(), 1u);
    // Places keep counting across the continue: the first four horns took 0 to 3, so the new
    // window covers 4 to 7. An index below 4 would belong to a place already handed out.
    EXPECT_GE(generator.predefinedHorns[0].index, 4);
    EXPECT_LT(generator.predefinedHorns[0].index, 8);
    auto more = TakeAll();
    EXPECT_EQ(more.size(), 4u);
    EXPECT_EQ(CountTypes(more)[HornType::BOMB], 1);
}

// Two colored horns are enough to fill the memory, which matches the two reds in the uncolored
// horn test. In the second list the laser comes last and has no color, so the run is broken and
// the memory ends up empty. The null entry has to be tolerated on the way.
TEST_F(HornGeneratorTest, InfiltrateRebuildsTheMemoryFromTheQueueTail) {
    Start(1);
    generator.InfiltrateHornColor({HornSettings::GetHorn(HornType::NORMAL, BallColor::PINK),
                                   HornSettings::GetHorn(HornType::NORMAL, BallColor::PINK)});
    EXPECT_TRUE(generator.lastColors->IsFull());
    EXPECT_EQ(generator.lastColors->Peek(), BallColor::PINK);
    generator.InfiltrateHornColor({HornSettings::GetHorn(HornType::NORMAL, BallColor::PINK), nullptr,
                                   HornSettings::GetLaser()});
    EXPECT_TRUE(generator.lastColors->IsEmpty());
}

TEST(LevelHornConfigAmountTest, AmountBounds) {
    GameServices services;  // a new player
    engine::Random random(99);
    EXPECT_EQ(LevelHornConfig::GetAmount(random, HabilityType::BOMB_HORN, 2.f, 4.f), 0) << "ability not obtained";
    InventoryModel::GetHability(HabilityType::BOMB_HORN)->LevelUp(1);
    // The amount is cut down, not rounded, so 2.7 gives 2 and not 3.
    EXPECT_EQ(LevelHornConfig::GetAmount(random, HabilityType::BOMB_HORN, 2.7f, 2.7f), 2);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(LevelHornConfig::GetAmount(random, HabilityType::BOMB_HORN, 1.f, 3.f));
    // The upper bound is not reached: values from 1 up to 3 are cut to 1 or 2, and no 3 appears in
    // 500 draws. A config that wants exactly 3 sets both bounds to 3.
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

}  // namespace
}  // namespace morvessa
