#pragma once

#include <map>
#include <string>

#include "engine/render/SpriteSheets.h"
#include "core/Enumerations.h"

namespace morvessa {

// Which sprite shows which game thing. Every getter names a sprite of the
// procedural sheets; a name the sheets lack still yields a (placeholder)
// sprite carrying that sheet and name, so a gap is visible, never invisible.
class SpriteProvider {
public:
    SpriteProvider() = delete;

    static const std::map<HabilityType, std::string> habilitySpriteNames;   // sheet "UI/hability_icons"
    static const std::map<BallColor, std::string> spriteColorName;          // name part
    static const std::map<ConsumableType, std::string> spriteConsumableName;  // sheet "player_sprites"
    static const std::map<PowerType, std::string> spritePowerName;          // sheet "player_sprites"

    static engine::SpriteRef GetCurrencySprite(CurrencyType currency);
    static engine::SpriteRef GetCurrencySpriteBorderless(CurrencyType currency);
    static engine::SpriteRef GetConsumableSprite(ConsumableType consumable);
    static engine::SpriteRef GetInfiniteLivesSprite();
    static engine::SpriteRef GetBallVulnerableSprite();
    static engine::SpriteRef GetBallSprite(BallColor color);
    // A ball as it looks now: white while vulnerable, else its color.
    static engine::SpriteRef GetBallSprite(BallColor color, bool vulnerable);
    static engine::SpriteRef GetRoughBallSprite(BallColor color);
    static engine::SpriteRef GetHornSprite(HornType type, BallColor color);
    static engine::SpriteRef GetScoreSprite(GoalType goal);
    static engine::SpriteRef GetScoreSprite(BallColor color);
    // Colour-blind mode: the ball and the score icon with their color's own shape.
    static engine::SpriteRef GetColorblindBallSprite(BallColor color);
    static engine::SpriteRef GetColorblindScoreSprite(BallColor color);
    static engine::SpriteRef GetPowerSprite(PowerType power);
    // The icon of what a gift gives; empty for an unknown kind.
    static engine::SpriteRef GetGiftSprite(GiftType type, BallColor color, PowerType power, CurrencyType currency);
    static engine::SpriteRef GetHabilitySprite(HabilityType hability);
    static engine::SpriteRef GetTalvenSprite(TalvenType type);
    static engine::SpriteRef GetRecordSprite(RecordType recordType);
    static engine::SpriteRef GetTurboSprite(TurboType turbo);

    // Name part of a ball color; unknown values read as blue.
    static const std::string& ColorName(BallColor color);
};

}  // namespace morvessa
