/*
 * Pins down which sheet and sprite name each game value is drawn with: horns, goals, balls,
 * currencies, gifts and other icons. SpriteProvider turns enum values into a SpriteRef, and the
 * tests compare its sheet and name as one text. The last test is about something else, whether a
 * name can be found among the registered sprites, so it registers them first.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/GameSprites.h"
#include "content/SpriteProvider.h"
#include "util/MyUtils.h"

using namespace morvessa;

namespace {
// Joining sheet and name lets one comparison check both. A reference with no sprite name ends in
// the bar, as in "Particles/diamond|".
std::string Where(const engine::SpriteRef& s) { return s.sheet() + "|" + s.name(); }
}  // namespace

TEST(SpriteProviderTest, HornSpritesByTypeAndColor) {
    struct Case {
        HornType type;
        BallColor color;
        const char* where;
    };
    // For normal, phantom, multiple and bomb horns the color is part of the name; the other types
    // have one sprite with no color in it. The last row shows that a color value of 7 ends up as
    // blue instead of an empty name.
    const Case cases[] = {
        {HornType::NORMAL, BallColor::RED, "horns|red"},
        {HornType::PHANTOM, BallColor::PINK, "horns|ghost_pink"},
        {HornType::MULTIPLE, BallColor::GREEN, "horns|multi_green"},
        {HornType::BOMB, BallColor::YELLOW, "horns|bomb_yellow"},
        {HornType::RAINBOW, BallColor::RED, "horns|rainbow"},
        {HornType::BLACK, BallColor::RED, "horns|black"},
        {HornType::LIGHTNING, BallColor::BLUE, "horns|lightning"},
        {HornType::LASER, BallColor::BLUE, "horns|laser"},
        {HornType::DEBACLE, BallColor::BLUE, "horns|debacle"},
        {HornType::NORMAL, static_cast<BallColor>(7), "horns|blue"},
    };
    for (const Case& c : cases) EXPECT_EQ(Where(SpriteProvider::GetHornSprite(c.type, c.color)), c.where);
}

TEST(SpriteProviderTest, ScoreIconsOfGoals) {
    EXPECT_EQ(Where(SpriteProvider::GetScoreSprite(GoalType::YELLOW_BADGE)), "player_sprites|score_yellow");
    EXPECT_EQ(Where(SpriteProvider::GetScoreSprite(GoalType::PINK_BADGE)), "player_sprites|score_pink");
    // A goal for any badge has no color to show, so it uses a general icon from another sheet, and
    // so does a core hit.
    EXPECT_EQ(Where(SpriteProvider::GetScoreSprite(GoalType::ANY_BADGE)), "UI/ui_icons|ui_emptytrial");
    EXPECT_EQ(Where(SpriteProvider::GetScoreSprite(GoalType::CORE_HIT)), "kinetic_bars2|centriolo_light");
}

TEST(SpriteProviderTest, BallsCurrencyAndOtherIcons) {
    EXPECT_EQ(Where(SpriteProvider::GetBallSprite(BallColor::GREEN)), "player_sprites|ball_green");
    // The flag overrides the color: a green ball comes out white.
    EXPECT_EQ(Where(SpriteProvider::GetBallSprite(BallColor::GREEN, true)), "player_sprites|ball_white");
    EXPECT_EQ(Where(SpriteProvider::GetRoughBallSprite(BallColor::RED)), "player_sprites|rough_ball_red");
    EXPECT_EQ(Where(SpriteProvider::GetCurrencySprite(CurrencyType::DIAMOND)), "UI/ui_icons|ui_diamond");
    // A life has no icon of its own here and gets the gold one.
    EXPECT_EQ(Where(SpriteProvider::GetCurrencySprite(CurrencyType::LIFE)), "UI/ui_icons|ui_gold");
    // The borderless picture is a whole image rather than part of a sheet, so its name is empty.
    EXPECT_EQ(Where(SpriteProvider::GetCurrencySpriteBorderless(CurrencyType::DIAMOND)), "Particles/diamond|");
    EXPECT_EQ(Where(SpriteProvider::GetTalvenSprite(TalvenType::BLACK)), "talvens_complete|talvens_complete_dark");
    EXPECT_EQ(Where(SpriteProvider::GetTalvenSprite(TalvenType::WHITE)), "talvens_complete|talvens_complete_light");
    EXPECT_EQ(Where(SpriteProvider::GetRecordSprite(RecordType::LEVELS)), "UI/ui_icons|ui_timetrial");
    EXPECT_EQ(Where(SpriteProvider::GetTurboSprite(TurboType::DEBACLE)), "player_sprites|turbo_debacle");
    EXPECT_EQ(Where(SpriteProvider::GetHabilitySprite(HabilityType::BOMB_HORN)), "UI/hability_icons|hab_horn_bomb");
    EXPECT_EQ(Where(SpriteProvider::GetConsumableSprite(ConsumableType::STOP_TIME)), "player_sprites|consumable_clock");
}

TEST(SpriteProviderTest, GiftIconFollowsWhatTheGiftGives) {
    // The same color, power and currency go into all three calls, and the gift type alone decides
    // which one picks the icon: the blue score, the clock or the gold.
    EXPECT_EQ(Where(SpriteProvider::GetGiftSprite(GiftType::SCORE, BallColor::BLUE, PowerType::MORE_TIME,
                                                  CurrencyType::GOLD)),
              "player_sprites|score_blue");
    EXPECT_EQ(Where(SpriteProvider::GetGiftSprite(GiftType::POWER, BallColor::BLUE, PowerType::MORE_TIME,
                                                  CurrencyType::GOLD)),
              "player_sprites|clock");
    EXPECT_EQ(Where(SpriteProvider::GetGiftSprite(GiftType::CURRENCY, BallColor::BLUE, PowerType::MORE_TIME,
                                                  CurrencyType::GOLD)),
              "Particles/gold|");
    // An unknown gift type gives an empty reference, which tests as false, so a caller can check
    // for it.
    EXPECT_FALSE(SpriteProvider::GetGiftSprite(static_cast<GiftType>(9), BallColor::BLUE, PowerType::MORE_TIME,
                                               CurrencyType::GOLD));
}

TEST(SpriteProviderTest, ResourceLookupsGiveNothingForMissingSprites) {
    // The lookups can only find sprites that have been registered, so this has to come first.
    RegisterGameSprites();
    EXPECT_TRUE(MyUtils::GetSingleSprite("Particles/gold"));
    EXPECT_FALSE(MyUtils::GetSingleSprite("Particles/no_such_thing"));
    EXPECT_FALSE(MyUtils::GetMultipleSprite("player_sprites", "no_such_sprite"));
}
