#include "core/Enumerations.h"

namespace morvessa {

std::string ToString(BallColor value) {
    switch (value) {
        case BallColor::PINK: return "PINK";
        case BallColor::RED: return "RED";
        case BallColor::YELLOW: return "YELLOW";
        case BallColor::GREEN: return "GREEN";
        case BallColor::BLUE: return "BLUE";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<BallColor> ParseBallColor(std::string_view text) {
    for (BallColor member : kBallColorMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(BallType value) {
    switch (value) {
        case BallType::NORMAL: return "NORMAL";
        case BallType::EXPLOSIVE: return "EXPLOSIVE";
        case BallType::BLACK: return "BLACK";
        case BallType::MULTICOLOR: return "MULTICOLOR";
        case BallType::TIME: return "TIME";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<BallType> ParseBallType(std::string_view text) {
    for (BallType member : kBallTypeMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(HornType value) {
    switch (value) {
        case HornType::NORMAL: return "NORMAL";
        case HornType::PHANTOM: return "PHANTOM";
        case HornType::RAINBOW: return "RAINBOW";
        case HornType::BLACK: return "BLACK";
        case HornType::LIGHTNING: return "LIGHTNING";
        case HornType::LASER: return "LASER";
        case HornType::DEBACLE: return "DEBACLE";
        case HornType::MULTIPLE: return "MULTIPLE";
        case HornType::BOMB: return "BOMB";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<HornType> ParseHornType(std::string_view text) {
    for (HornType member : kHornTypeMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(GoalType value) {
    switch (value) {
        case GoalType::PINK_BADGE: return "PINK_BADGE";
        case GoalType::RED_BADGE: return "RED_BADGE";
        case GoalType::YELLOW_BADGE: return "YELLOW_BADGE";
        case GoalType::GREEN_BADGE: return "GREEN_BADGE";
        case GoalType::BLUE_BADGE: return "BLUE_BADGE";
        case GoalType::CORE_HIT: return "CORE_HIT";
        case GoalType::ANY_BADGE: return "ANY_BADGE";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<GoalType> ParseGoalType(std::string_view text) {
    for (GoalType member : kGoalTypeMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(LevelType value) {
    switch (value) {
        case LevelType::GENERIC: return "GENERIC";
        case LevelType::ANY_SCORE: return "ANY_SCORE";
        case LevelType::TUTORIAL: return "TUTORIAL";
        case LevelType::SNAKE: return "SNAKE";
        case LevelType::MILL: return "MILL";
        case LevelType::RAINBOW_HORN: return "RAINBOW_HORN";
        case LevelType::BLACK_HORN: return "BLACK_HORN";
        case LevelType::PHANTOM_HORN: return "PHANTOM_HORN";
        case LevelType::TURBO1: return "TURBO1";
        case LevelType::RAINBOW_CONSUMABLE: return "RAINBOW_CONSUMABLE";
        case LevelType::BOMB_CONSUMABLE: return "BOMB_CONSUMABLE";
        case LevelType::AIM_CONSUMABLE: return "AIM_CONSUMABLE";
        case LevelType::TIME_CONSUMABLE: return "TIME_CONSUMABLE";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<LevelType> ParseLevelType(std::string_view text) {
    for (LevelType member : kLevelTypeMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(BattleFinishType value) {
    switch (value) {
        case BattleFinishType::SCORE: return "SCORE";
        case BattleFinishType::EMPTY_TRIAL: return "EMPTY_TRIAL";
        case BattleFinishType::NONE: return "NONE";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<BattleFinishType> ParseBattleFinishType(std::string_view text) {
    for (BattleFinishType member : kBattleFinishTypeMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(BattleMode value) {
    switch (value) {
        case BattleMode::STORY: return "STORY";
        case BattleMode::INFINITE: return "INFINITE";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<BattleMode> ParseBattleMode(std::string_view text) {
    for (BattleMode member : kBattleModeMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(BattlePlayerCount value) {
    switch (value) {
        case BattlePlayerCount::PLAYER_1: return "PLAYER_1";
        case BattlePlayerCount::PLAYER_2_COM: return "PLAYER_2_COM";
        case BattlePlayerCount::PLAYER_2_ONLINE: return "PLAYER_2_ONLINE";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<BattlePlayerCount> ParseBattlePlayerCount(std::string_view text) {
    for (BattlePlayerCount member : kBattlePlayerCountMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(GameState value) {
    switch (value) {
        case GameState::STARTING: return "STARTING";
        case GameState::PLAYING: return "PLAYING";
        case GameState::PAUSED: return "PAUSED";
        case GameState::FINISHED: return "FINISHED";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<GameState> ParseGameState(std::string_view text) {
    for (GameState member : kGameStateMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(LastPlayState value) {
    switch (value) {
        case LastPlayState::NONE: return "NONE";
        case LastPlayState::SUCCESS: return "SUCCESS";
        case LastPlayState::FAIL: return "FAIL";
        case LastPlayState::SKIP: return "SKIP";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<LastPlayState> ParseLastPlayState(std::string_view text) {
    for (LastPlayState member : kLastPlayStateMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(HabilityType value) {
    switch (value) {
        case HabilityType::AIM: return "AIM";
        case HabilityType::BOUNCE: return "BOUNCE";
        case HabilityType::VELOCITY: return "VELOCITY";
        case HabilityType::GHOST_HORN: return "GHOST_HORN";
        case HabilityType::RAINBOW_HORN: return "RAINBOW_HORN";
        case HabilityType::BLACK_HORN: return "BLACK_HORN";
        case HabilityType::MULTIPLE_HORN: return "MULTIPLE_HORN";
        case HabilityType::BOMB_HORN: return "BOMB_HORN";
        case HabilityType::LASER: return "LASER";
        case HabilityType::LIGHTNING: return "LIGHTNING";
        case HabilityType::DEBACLE: return "DEBACLE";
        case HabilityType::BOMB: return "BOMB";
        case HabilityType::STOP_TIME: return "STOP_TIME";
        case HabilityType::AIM_EXTRA: return "AIM_EXTRA";
        case HabilityType::RAINBOW_EXTRA: return "RAINBOW_EXTRA";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<HabilityType> ParseHabilityType(std::string_view text) {
    for (HabilityType member : kHabilityTypeMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(HabilitySubtype value) {
    switch (value) {
        case HabilitySubtype::IMPROVEMENT: return "IMPROVEMENT";
        case HabilitySubtype::HORN: return "HORN";
        case HabilitySubtype::TURBO: return "TURBO";
        case HabilitySubtype::CONSUMIBLE: return "CONSUMIBLE";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<HabilitySubtype> ParseHabilitySubtype(std::string_view text) {
    for (HabilitySubtype member : kHabilitySubtypeMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(TurboType value) {
    switch (value) {
        case TurboType::LASER: return "LASER";
        case TurboType::LIGHTNING: return "LIGHTNING";
        case TurboType::DEBACLE: return "DEBACLE";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<TurboType> ParseTurboType(std::string_view text) {
    for (TurboType member : kTurboTypeMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(ConsumableType value) {
    switch (value) {
        case ConsumableType::STOP_TIME: return "STOP_TIME";
        case ConsumableType::BOMB: return "BOMB";
        case ConsumableType::RAINBOW: return "RAINBOW";
        case ConsumableType::AIM: return "AIM";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<ConsumableType> ParseConsumableType(std::string_view text) {
    for (ConsumableType member : kConsumableTypeMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(CurrencyType value) {
    switch (value) {
        case CurrencyType::GOLD: return "GOLD";
        case CurrencyType::DIAMOND: return "DIAMOND";
        case CurrencyType::LIFE: return "LIFE";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<CurrencyType> ParseCurrencyType(std::string_view text) {
    for (CurrencyType member : kCurrencyTypeMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(EggColor value) {
    switch (value) {
        case EggColor::MULTICOLOR_ORANGE: return "MULTICOLOR_ORANGE";
        case EggColor::MULTICOLOR_VIOLET: return "MULTICOLOR_VIOLET";
        case EggColor::DOTS_BLUE: return "DOTS_BLUE";
        case EggColor::DOTS_YELLOW: return "DOTS_YELLOW";
        case EggColor::STRIPES_BLUE_PINK: return "STRIPES_BLUE_PINK";
        case EggColor::TRIBAL_RED: return "TRIBAL_RED";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<EggColor> ParseEggColor(std::string_view text) {
    for (EggColor member : kEggColorMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(EggContentType value) {
    switch (value) {
        case EggContentType::GOLD: return "GOLD";
        case EggContentType::DIAMONDS: return "DIAMONDS";
        case EggContentType::CONSUMABLE_BOMB: return "CONSUMABLE_BOMB";
        case EggContentType::CONSUMABLE_RAINBOW: return "CONSUMABLE_RAINBOW";
        case EggContentType::CONSUMABLE_CLOCK: return "CONSUMABLE_CLOCK";
        case EggContentType::CONSUMABLE_AIM: return "CONSUMABLE_AIM";
        case EggContentType::INFINITE_LIVES: return "INFINITE_LIVES";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<EggContentType> ParseEggContentType(std::string_view text) {
    for (EggContentType member : kEggContentTypeMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(GiftType value) {
    switch (value) {
        case GiftType::SCORE: return "SCORE";
        case GiftType::POWER: return "POWER";
        case GiftType::CURRENCY: return "CURRENCY";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<GiftType> ParseGiftType(std::string_view text) {
    for (GiftType member : kGiftTypeMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(PowerType value) {
    switch (value) {
        case PowerType::MORE_TIME: return "MORE_TIME";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<PowerType> ParsePowerType(std::string_view text) {
    for (PowerType member : kPowerTypeMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(MissionType value) {
    switch (value) {
        case MissionType::MISS_0: return "MISS_0";
        case MissionType::BREAK_0: return "BREAK_0";
        case MissionType::EXTRA_X_PRICES: return "EXTRA_X_PRICES";
        case MissionType::YELLOW_X: return "YELLOW_X";
        case MissionType::BLUE_X: return "BLUE_X";
        case MissionType::RED_X: return "RED_X";
        case MissionType::GREEN_X: return "GREEN_X";
        case MissionType::PINK_X: return "PINK_X";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<MissionType> ParseMissionType(std::string_view text) {
    for (MissionType member : kMissionTypeMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(RecordType value) {
    switch (value) {
        case RecordType::TIME: return "TIME";
        case RecordType::SCORE: return "SCORE";
        case RecordType::LEVELS: return "LEVELS";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<RecordType> ParseRecordType(std::string_view text) {
    for (RecordType member : kRecordTypeMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(SettingType value) {
    switch (value) {
        case SettingType::SOUND: return "SOUND";
        case SettingType::NOTIFICATION: return "NOTIFICATION";
        case SettingType::CLOUD_SERVICE: return "CLOUD_SERVICE";
        case SettingType::COLOR_BLINDNESS: return "COLOR_BLINDNESS";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<SettingType> ParseSettingType(std::string_view text) {
    for (SettingType member : kSettingTypeMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(TutorialStep value) {
    switch (value) {
        case TutorialStep::STEP_1: return "STEP_1";
        case TutorialStep::STEP_2: return "STEP_2";
        case TutorialStep::STEP_3: return "STEP_3";
        case TutorialStep::STEP_4: return "STEP_4";
        case TutorialStep::STEP_5: return "STEP_5";
        case TutorialStep::STEP_6: return "STEP_6";
        case TutorialStep::STEP_7: return "STEP_7";
        case TutorialStep::STEP_8: return "STEP_8";
        case TutorialStep::STEP_9: return "STEP_9";
        case TutorialStep::STEP_10: return "STEP_10";
        case TutorialStep::STEP_11: return "STEP_11";
        case TutorialStep::STEP_12: return "STEP_12";
        case TutorialStep::STEP_13: return "STEP_13";
        case TutorialStep::STEP_14: return "STEP_14";
        case TutorialStep::STEP_15: return "STEP_15";
        case TutorialStep::STEP_16: return "STEP_16";
        case TutorialStep::STEP_17: return "STEP_17";
        case TutorialStep::STEP_18: return "STEP_18";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<TutorialStep> ParseTutorialStep(std::string_view text) {
    for (TutorialStep member : kTutorialStepMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(TalvenType value) {
    switch (value) {
        case TalvenType::WHITE: return "WHITE";
        case TalvenType::BLACK: return "BLACK";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<TalvenType> ParseTalvenType(std::string_view text) {
    for (TalvenType member : kTalvenTypeMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(WorldID value) {
    switch (value) {
        case WorldID::W1_HILLS: return "W1_HILLS";
        case WorldID::W2_SUNSHINE: return "W2_SUNSHINE";
        case WorldID::W3_CANION: return "W3_CANION";
        case WorldID::W4_HIGHLANDS: return "W4_HIGHLANDS";
        case WorldID::W5_MIST: return "W5_MIST";
        case WorldID::W6_ROCKS: return "W6_ROCKS";
        case WorldID::W7_PATH: return "W7_PATH";
        case WorldID::W8_TOWER: return "W8_TOWER";
        case WorldID::W9_SKY: return "W9_SKY";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<WorldID> ParseWorldID(std::string_view text) {
    for (WorldID member : kWorldIDMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(ReactionEvent value) {
    switch (value) {
        case ReactionEvent::GAME_OVER: return "GAME_OVER";
        case ReactionEvent::GAME_COMPLETE: return "GAME_COMPLETE";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<ReactionEvent> ParseReactionEvent(std::string_view text) {
    for (ReactionEvent member : kReactionEventMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

std::string ToString(ScreenContext value) {
    switch (value) {
        case ScreenContext::MAIN: return "MAIN";
        case ScreenContext::SHOP: return "SHOP";
        case ScreenContext::IMPROVEMENTS: return "IMPROVEMENTS";
        case ScreenContext::STYLE: return "STYLE";
        case ScreenContext::MENU: return "MENU";
        case ScreenContext::INFINITE_SELECTOR: return "INFINITE_SELECTOR";
        case ScreenContext::BUY_TALVEN: return "BUY_TALVEN";
        case ScreenContext::ROULETTE: return "ROULETTE";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::optional<ScreenContext> ParseScreenContext(std::string_view text) {
    for (ScreenContext member : kScreenContextMembers) {
        if (ToString(member) == text) return member;
    }
    return std::nullopt;
}

}  // namespace morvessa
