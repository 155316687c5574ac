/*
 * Checks the plain values behind the horns: settings made by the factory, pinned horns with their
 * index, and the level's horn configuration. Horn settings sit behind a pointer and can be
 * re-colored in place, so several tests compare the pointers as well as the contents. The reading
 * tests feed JSON through the engine's field readers and collect failures in an error list, which
 * grows over several reads.
 */
#include <gtest/gtest.h>

#include "engine/data/FieldList.h"
#include "play/horns/HornAmount.h"
#include "play/horns/HornIndex.h"
#include "play/horns/HornSettings.h"
#include "play/horns/LevelHornConfig.h"

using namespace morvessa;

TEST(HornValues, FactoriesGiveTheTypeAndDropColorsOfUncoloredHorns) {
    struct Case {
        HornType asked;
        HornType type;
        BallColor color;
    };
    // Each row asks for RED. The types without a color of their own come back BLUE, and a value
    // outside the enum, 99, falls back to NORMAL and keeps the RED asked for.
    const Case cases[] = {
        {HornType::NORMAL, HornType::NORMAL, BallColor::RED},   {HornType::PHANTOM, HornType::PHANTOM, BallColor::RED},
        {HornType::MULTIPLE, HornType::MULTIPLE, BallColor::RED}, {HornType::BOMB, HornType::BOMB, BallColor::RED},
        {HornType::RAINBOW, HornType::RAINBOW, BallColor::BLUE}, {HornType::BLACK, HornType::BLACK, BallColor::BLUE},
        {HornType::LIGHTNING, HornType::LIGHTNING, BallColor::BLUE}, {HornType::LASER, HornType::LASER, BallColor::BLUE},
        {HornType::DEBACLE, HornType::DEBACLE, BallColor::BLUE}, {static_cast<HornType>(99), HornType::NORMAL, BallColor::RED},
    };
    for (const Case& c : cases) {
        auto horn = HornSettings::GetHorn(c.asked, BallColor::RED);
        EXPECT_EQ(horn->type, c.type) << static_cast<int>(c.asked);
        EXPECT_EQ(horn->color, c.color) << static_cast<int>(c.asked);
    }
    EXPECT_EQ(HornSettings(HornType::RAINBOW, BallColor::BLUE).ToString(), "HornSettings(type: RAINBOW, color: BLUE);");
}

TEST(HornValues, CloneOfAPinnedHornIsDeepAndNeverAlterable) {
    // The last argument makes the original alterable, so the clone's false shows that Clone clears
    // the flag instead of copying it.
    HornIndex moduleHorn(4, HornSettings::GetHorn(HornType::BOMB, BallColor::GREEN), true);
    HornIndex clone = moduleHorn.Clone();
    EXPECT_FALSE(clone.alterable);
    EXPECT_TRUE(clone.IsInalterable());
    EXPECT_FALSE(moduleHorn.IsInalterable());
    EXPECT_EQ(clone.index, 4);
    EXPECT_NE(clone.horn, moduleHorn.horn);
    moduleHorn.horn->color = BallColor::PINK;  // re-colored in place by the generator
    EXPECT_EQ(clone.horn->color, BallColor::GREEN);
    EXPECT_EQ(clone.ToString(), "HORN(index: 4, settings: HornSettings(type: BOMB, color: GREEN);)");
    EXPECT_EQ(HornAmount(HornType::BOMB, 2).ToString(), "HornAmount(hotnType: BOMB, amount: 2)");
}

TEST(HornValues, PinnedHornsReadFromTemplatesGetTheirOwnHorn) {
    engine::TemplateErrors errors;
    std::vector<HornIndex> list;
    auto io = engine::DefaultIO<std::vector<HornIndex>>();
    ASSERT_TRUE(io.read(engine::Json::parse(R"([{"index": 1, "horn": {"type": "PHANTOM", "color": "RED"}},
                                                {"index": 3}])"),
                        list, "initialHorns", errors))
        << engine::FormatErrors(errors);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].horn->type, HornType::PHANTOM);
    EXPECT_EQ(list[0].horn->color, BallColor::RED);
    EXPECT_FALSE(list[0].alterable);
    // The entry without a "horn" gets a NORMAL one by default. It must be a separate object, or
    // re-coloring one pinned horn in place would change the other.
    EXPECT_EQ(list[1].horn->type, HornType::NORMAL);
    EXPECT_NE(list[0].horn, list[1].horn);

    EXPECT_FALSE(io.read(engine::Json::parse(R"([{"index": -1}])"), list, "initialHorns", errors));
    EXPECT_FALSE(io.read(engine::Json::parse(R"([{"index": 0, "alterable": true}])"), list, "initialHorns", errors));
    // The good read above added nothing, so the two entries are one for each failing read, in
    // order: the negative index, then the attempt to make a pinned horn alterable.
    EXPECT_EQ(errors.size(), 2u) << engine::FormatErrors(errors);
    EXPECT_EQ(errors[0].where, "initialHorns[0].index");
}

TEST(HornValues, ConfigRejectsCountsBelowTheirMinimum) {
    engine::TemplateErrors errors;
    LevelHornConfig config;
    const auto& fields = engine::FieldList<LevelHornConfig>::Of();
    EXPECT_FALSE(fields.ReadObject(engine::Json::parse(R"({"consecutiveHornColors": 0, "slotAmount": -2,
                                                           "phantomMaxProb": -1})"),
                                   &config, "levelHornConfig", errors));
    // Three errors from one object show that reading goes on past the first bad field and reports
    // them together.
    EXPECT_EQ(errors.size(), 3u) << engine::FormatErrors(errors);
    EXPECT_EQ(config.consecutiveHornColors, 2) << "a rejected value leaves the default";

    config.rainbowMaxProb = 2.9f;
    config.bombMinProb = 1.f;
    config.bombMaxProb = 1.f;
    // 2.9 rainbow and 1 bomb give 3; rounding 2.9 up would give 4.
    EXPECT_EQ(config.MaxModuleHorns(), 3);
    config.blackMinProb = 2.f;
    // A bomb minimum equal to its maximum is accepted; the single error belongs to the black
    // minimum, raised while its maximum stayed as it was.
    ASSERT_EQ(config.Validate().size(), 1u);
    EXPECT_EQ(config.Validate()[0].where, "blackMinProb");
}
