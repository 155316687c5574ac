/*
 * Turns text into the game's enums: each function passes its text to the ParseEnum template with
 * one enum named and hands back the optional it gets. ParseEnum cannot work out the enum from a
 * string_view argument, so the type has to be written out, and the same enum must stand in the
 * return type. Nothing is stored between calls, and the result is a plain value that keeps no hold
 * on the text, so a temporary string may be passed in.
 */
#include "core/Enumerations.h"

namespace morvessa {

// Test the optional for presence, not the member for zero: PINK is 0, yet an optional holding it
// still counts as true.
std::optional<BallColor> ParseBallColor(std::string_view text) { return ParseEnum<BallColor>(text); }
std::optional<BallType> ParseBallType(std::string_view text) { return ParseEnum<BallType>(text); }
std::optional<HornType> ParseHornType(std::string_view text) { return ParseEnum<HornType>(text); }
std::optional<GoalType> ParseGoalType(std::string_view text) { return ParseEnum<GoalType>(text); }
std::optional<LevelType> ParseLevelType(std::string_view text) { return ParseEnum<LevelType>(text); }
// NONE is a member in its own right, so a result holding NONE is not the same as an empty result.
// ParseLastPlayState has the same two cases.
std::optional<BattleFinishType> ParseBattleFinishType(std::string_view text) { return ParseEnum<BattleFinishType>(text); }
std::optional<BattleMode> ParseBattleMode(std::string_view text) { return ParseEnum<BattleMode>(text); }
std::optional<BattlePlayerCount> ParseBattlePlayerCount(std::string_view text) { return ParseEnum<BattlePlayerCount>(text); }
std::optional<GameState> ParseGameState(std::string_view text) { return ParseEnum<GameState>(text); }
std::optional<LastPlayState> ParseLastPlayState(std::string_view text) { return ParseEnum<LastPlayState>(text); }
std::optional<HabilityType> ParseHabilityType(std::string_view text) { return ParseEnum<HabilityType>(text); }
std::optional<HabilitySubtype> ParseHabilitySubtype(std::string_view text) { return ParseEnum<HabilitySubtype>(text); }
std::optional<TurboType> ParseTurboType(std::string_view text) { return ParseEnum<TurboType>(text); }
std::optional<ConsumableType> ParseConsumableType(std::string_view text) { return ParseEnum<ConsumableType>(text); }
// LIFE belongs to this enum too, so a parsed currency is not necessarily one that CurrencyPouch
// can hold.
std::optional<CurrencyType> ParseCurrencyType(std::string_view text) { return ParseEnum<CurrencyType>(text); }
std::optional<EggColor> ParseEggColor(std::string_view text) { return ParseEnum<EggColor>(text); }
std::optional<EggContentType> ParseEggContentType(std::string_view text) { return ParseEnum<EggContentType>(text); }
std::optional<GiftType> ParseGiftType(std::string_view text) { return ParseEnum<GiftType>(text); }
std::optional<PowerType> ParsePowerType(std::string_view text) { return ParseEnum<PowerType>(text); }
std::optional<MissionType> ParseMissionType(std::string_view text) { return ParseEnum<MissionType>(text); }
std::optional<RecordType> ParseRecordType(std::string_view text) { return ParseEnum<RecordType>(text); }
std::optional<SettingType> ParseSettingType(std::string_view text) { return ParseEnum<SettingType>(text); }
std::optional<TutorialStep> ParseTutorialStep(std::string_view text) { return ParseEnum<TutorialStep>(text); }
std::optional<TalvenType> ParseTalvenType(std::string_view text) { return ParseEnum<TalvenType>(text); }
std::optional<WorldID> ParseWorldID(std::string_view text) { return ParseEnum<WorldID>(text); }
std::optional<ReactionEvent> ParseReactionEvent(std::string_view text) { return ParseEnum<ReactionEvent>(text); }
std::optional<ScreenContext> ParseScreenContext(std::string_view text) { return ParseEnum<ScreenContext>(text); }

}  // namespace morvessa
