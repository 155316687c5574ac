/*
 * Turns game enum values into sprite lookups. A getter takes the sprite name from a table, joins a
 * prefix with the color word from ColorName, or chooses between fixed names, and most lookups then
 * go through the Sprite helper with a sheet name. Unknown values end in one of two ways: lookups
 * in the consumable, power and hability tables give an empty reference, while colors, two-way
 * choices and switches with a default fall back to a stand-by sprite. The constant tables are the
 * only shared state, so the getters can be called in any order.
 */
#include "content/SpriteProvider.h"


namespace morvessa {

namespace {

constexpr const char* kPlayerSprites = "player_sprites";
constexpr const char* kUiIcons = "UI/ui_icons";
constexpr const char* kHabilityIcons = "UI/hability_icons";

// A name joined on the spot, such as "ball_" plus a color, is a temporary that lives until the end
// of the caller's full expression, which covers this lookup.
engine::SpriteRef Sprite(std::string_view sheet, std::string_view name) {
    return engine::SpriteSheets::Get(sheet, name);
}

}  // namespace

// The names follow no rule that would derive them from the enum: BOMB_HORN is "hab_horn_bomb" and
// STOP_TIME is "hab_time". The tables are filled during static initialisation, so initialisers of
// globals in other source files must not rely on them.
const std::map<HabilityType, std::string> SpriteProvider::habilitySpriteNames = {
    {HabilityType::AIM, "hab_aim"},
    {HabilityType::BOUNCE, "hab_bounce"},
    {HabilityType::VELOCITY, "hab_velocity"},
    {HabilityType::GHOST_HORN, "hab_ghost"},
    {HabilityType::RAINBOW_HORN, "hab_rainbow"},
    {HabilityType::BLACK_HORN, "hab_black"},
    {HabilityType::MULTIPLE_HORN, "hab_multiple"},
    {HabilityType::BOMB_HORN, "hab_horn_bomb"},
    {HabilityType::LASER, "hab_laser"},
    {HabilityType::LIGHTNING, "hab_lightning"},
    {HabilityType::DEBACLE, "hab_debacle"},
    {HabilityType::BOMB, "hab_bomb"},
    {HabilityType::STOP_TIME, "hab_time"},
    {HabilityType::AIM_EXTRA, "hab_aim_extra"},
    {HabilityType::RAINBOW_EXTRA, "hab_rainbow_extra"},
};

// Each word is part of several sprite names (ball, rough ball, horn, score), so changing one
// changes them all. BLUE has to stay, because ColorName falls back on it and at() throws when the
// key is absent.
const std::map<BallColor, std::string> SpriteProvider::spriteColorName = {
    {BallColor::BLUE, "blue"}, {BallColor::GREEN, "green"}, {BallColor::PINK, "pink"},
    {BallColor::RED, "red"},   {BallColor::YELLOW, "yellow"},
};

const std::map<ConsumableType, std::string> SpriteProvider::spriteConsumableName = {
    {ConsumableType::BOMB, "consumable_bomb"},
    {ConsumableType::STOP_TIME, "consumable_clock"},
    {ConsumableType::AIM, "consumable_aim"},
    {ConsumableType::RAINBOW, "consumable_rainbow"},
};

// A power without an entry gives an empty reference, from GetPowerSprite and so from GetGiftSprite
// too.
const std::map<PowerType, std::string> SpriteProvider::spritePowerName = {
    {PowerType::MORE_TIME, "clock"},
};

// The reference points into a constant table, so a caller may hold it without copying, as
// GetHornSprite does.
const std::string& SpriteProvider::ColorName(BallColor color) {
    auto it = spriteColorName.find(color);
    return it != spriteColorName.end() ? it->second : spriteColorName.at(BallColor::BLUE);
}

engine::SpriteRef SpriteProvider::GetCurrencySprite(CurrencyType currency) {
    // Whatever is not DIAMOND shows as gold, so a new currency needs its own case here and in the
    // borderless getter.
    return Sprite(kUiIcons, currency == CurrencyType::DIAMOND ? "ui_diamond" : "ui_gold");
}

engine::SpriteRef SpriteProvider::GetCurrencySpriteBorderless(CurrencyType currency) {
    return engine::SpriteSheets::GetSingle(currency == CurrencyType::DIAMOND ? "Particles/diamond"
                                                                             : "Particles/gold");
}

engine::SpriteRef SpriteProvider::GetConsumableSprite(ConsumableType consumable) {
    // Uses find because at() would throw for a type the table lacks, and operator[] does not work
    // on a const map.
    auto it = spriteConsumableName.find(consumable);
    if (it == spriteConsumableName.end()) return {};
    return Sprite(kPlayerSprites, it->second);
}

engine::SpriteRef SpriteProvider::GetInfiniteLivesSprite() { return Sprite(kUiIcons, "ui_infinite_lives"); }

engine::SpriteRef SpriteProvider::GetBallVulnerableSprite() { return Sprite(kPlayerSprites, "ball_white"); }

engine::SpriteRef SpriteProvider::GetBallSprite(BallColor color) {
    return Sprite(kPlayerSprites, "ball_" + ColorName(color));
}

engine::SpriteRef SpriteProvider::GetBallSprite(BallColor color, bool vulnerable) {
    return vulnerable ? GetBallVulnerableSprite() : GetBallSprite(color);
}

engine::SpriteRef SpriteProvider::GetRoughBallSprite(BallColor color) {
    return Sprite(kPlayerSprites, "rough_ball_" + ColorName(color));
}

engine::SpriteRef SpriteProvider::GetHornSprite(HornType type, BallColor color) {
    // The color counts only for kinds whose name carries it: a red PHANTOM gives "ghost_red" and a
    // red NORMAL horn just "red", while RAINBOW gives the same sprite for each color.
    const std::string& c = ColorName(color);
    switch (type) {
        case HornType::PHANTOM: return Sprite("horns", "ghost_" + c);
        case HornType::RAINBOW: return Sprite("horns", "rainbow");
        case HornType::BLACK: return Sprite("horns", "black");
        case HornType::LIGHTNING: return Sprite("horns", "lightning");
        case HornType::LASER: return Sprite("horns", "laser");
        case HornType::DEBACLE: return Sprite("horns", "debacle");
        case HornType::MULTIPLE: return Sprite("horns", "multi_" + c);
        case HornType::BOMB: return Sprite("horns", "bomb_" + c);
        case HornType::NORMAL:
        default: return Sprite("horns", c);
    }
}

engine::SpriteRef SpriteProvider::GetScoreSprite(GoalType goal) {
    switch (goal) {
        case GoalType::PINK_BADGE:
        case GoalType::RED_BADGE:
        case GoalType::YELLOW_BADGE:
        case GoalType::GREEN_BADGE:
        case GoalType::BLUE_BADGE:
            // The five badge goals share their values with the ball colors.
            return GetScoreSprite(static_cast<BallColor>(static_cast<std::int32_t>(goal)));
        case GoalType::ANY_BADGE: return Sprite(kUiIcons, "ui_emptytrial");
        // Goals that are not badges share this one sprite, which comes from a different sheet.
        default: return Sprite("kinetic_bars2", "centriolo_light");
    }
}

engine::SpriteRef SpriteProvider::GetScoreSprite(BallColor color) {
    return Sprite(kPlayerSprites, "score_" + ColorName(color));
}

engine::SpriteRef SpriteProvider::GetColorblindBallSprite(BallColor color) {
    return Sprite(kPlayerSprites, "colorblind_ball_" + ColorName(color));
}

engine::SpriteRef SpriteProvider::GetColorblindScoreSprite(BallColor color) {
    return Sprite(kPlayerSprites, "colorblind_score_" + ColorName(color));
}

engine::SpriteRef SpriteProvider::GetPowerSprite(PowerType power) {
    auto it = spritePowerName.find(power);
    if (it == spritePowerName.end()) return {};
    return Sprite(kPlayerSprites, it->second);
}

engine::SpriteRef SpriteProvider::GetGiftSprite(GiftType type, BallColor color, PowerType power,
                                                CurrencyType currency) {
    // Only the argument that belongs to the gift's kind is read; the others are ignored. Without a
    // default label a compiler can warn about an unhandled kind, and such a value falls through to
    // the empty reference.
    switch (type) {
        case GiftType::SCORE: return GetScoreSprite(color);
        case GiftType::POWER: return GetPowerSprite(power);
        case GiftType::CURRENCY: return GetCurrencySpriteBorderless(currency);
    }
    return {};
}

engine::SpriteRef SpriteProvider::GetHabilitySprite(HabilityType hability) {
    auto it = habilitySpriteNames.find(hability);
    if (it == habilitySpriteNames.end()) return {};
    return Sprite(kHabilityIcons, it->second);
}

engine::SpriteRef SpriteProvider::GetTalvenSprite(TalvenType type) {
    return Sprite("talvens_complete", type == TalvenType::BLACK ? "talvens_complete_dark" : "talvens_complete_light");
}

engine::SpriteRef SpriteProvider::GetRecordSprite(RecordType recordType) {
    return Sprite(kUiIcons, recordType == RecordType::SCORE ? "ui_score" : "ui_timetrial");
}

engine::SpriteRef SpriteProvider::GetTurboSprite(TurboType turbo) {
    switch (turbo) {
        case TurboType::LIGHTNING: return Sprite(kPlayerSprites, "turbo_lightning");
        case TurboType::DEBACLE: return Sprite(kPlayerSprites, "turbo_debacle");
        // Covers the laser and also any value without a case of its own.
        default: return Sprite(kPlayerSprites, "turbo_laser");
    }
}

}  // namespace morvessa
