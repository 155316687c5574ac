/*
 * Defines the enums shared across the game, then gives each one a table of member names, a
 * function that parses text into a member, and a compile-time member list. The enums come first
 * and these groups follow in the same order. A new member has to be added in both places, because
 * C++ does not derive the table from the enum. The enums are scoped, so a value does not turn into
 * an integer or another enum without a cast. Several sets give similar names different numbers, so
 * convert between them member by member.
 */
#pragma once

// The game's closed sets. Values are stable: they are stored in save files and
// sent to analytics, so never renumber a member. ToString (util/EnumNames.h)
// gives the member name, from the tables at the end of this file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/EnumNames.h"

namespace morvessa {

// PINK is 0 and is also the color of a default GiftData, so a gift's color means something only
// when its type is SCORE.
enum class BallColor : std::int32_t {
    PINK = 0,
    RED = 1,
    YELLOW = 2,
    GREEN = 3,
    BLUE = 4,
};

// The numbers do not carry over to HornType: MULTICOLOR is 3 here, while 3 there is BLACK, so a
// cast would turn a multicolor ball into a black horn.
enum class BallType : std::int32_t {
    NORMAL = 0,
    EXPLOSIVE = 1,
    BLACK = 2,
    MULTICOLOR = 3,
    TIME = 4,
};

// LIGHTNING, LASER and DEBACLE are 4, 5 and 6, but TurboType puts LASER before LIGHTNING.
// Subtracting 4 would swap those two: LIGHTNING gives 0, which is TurboType::LASER.
enum class HornType : std::int32_t {
    NORMAL = 0,
    PHANTOM = 1,
    RAINBOW = 2,
    BLACK = 3,
    LIGHTNING = 4,
    LASER = 5,
    DEBACLE = 6,
    MULTIPLE = 7,
    BOMB = 8,
};

// The first five values line up with BallColor: GREEN_BADGE and BallColor::GREEN are both 3. The
// match ends there, since 5 is CORE_HIT, so a sixth ball color numbered 5 could not get a badge
// with the same number.
enum class GoalType : std::int32_t {
    PINK_BADGE = 0,
    RED_BADGE = 1,
    YELLOW_BADGE = 2,
    GREEN_BADGE = 3,
    BLUE_BADGE = 4,
    CORE_HIT = 5,
    ANY_BADGE = 6,
};

// This is the kind of level, not the level number kept in GlobalState::levelID. The consumable
// members do not follow ConsumableType either: AIM_CONSUMABLE is 11, and 11 minus 9 is 2, which is
// RAINBOW there.
enum class LevelType : std::int32_t {
    GENERIC = 0,
    ANY_SCORE = 1,
    TUTORIAL = 2,
    SNAKE = 3,
    MILL = 4,
    RAINBOW_HORN = 5,
    BLACK_HORN = 6,
    PHANTOM_HORN = 7,
    TURBO1 = 8,
    RAINBOW_CONSUMABLE = 9,
    BOMB_CONSUMABLE = 10,
    AIM_CONSUMABLE = 11,
    TIME_CONSUMABLE = 12,
};

// NONE is 2, not 0, so a zero-initialized value reads as SCORE. Set NONE explicitly where no
// finish type is meant.
enum class BattleFinishType : std::int32_t {
    SCORE = 0,
    EMPTY_TRIAL = 1,
    NONE = 2,
};

// Here 0 is STORY, whereas a GlobalState::levelID of 0 or less means an endless trial, so the two
// zeros must not be mixed up.
enum class BattleMode : std::int32_t {
    STORY = 0,
    INFINITE = 1,
};

// The value is not a number of players: PLAYER_1 is 0. Two members begin with PLAYER_2, so a check
// for a second player has to accept both 1 and 2.
enum class BattlePlayerCount : std::int32_t {
    PLAYER_1 = 0,
    PLAYER_2_COM = 1,
    PLAYER_2_ONLINE = 2,
};

// Comparing by order groups more than it may seem: state >= PLAYING also takes in PAUSED and
// FINISHED.
enum class GameState : std::int32_t {
    STARTING = 0,
    PLAYING = 1,
    PAUSED = 2,
    FINISHED = 3,
};

// NONE means that no result is being carried. GlobalState::lastPlayState starts with it and
// ResetCarriedValues puts it back. As SKIP is separate from FAIL, "not SUCCESS" does not mean
// "failed".
enum class LastPlayState : std::int32_t {
    NONE = 0,
    SUCCESS = 1,
    FAIL = 2,
    SKIP = 3,
};

// LASER, LIGHTNING and DEBACLE keep TurboType's order shifted by 8, so DEBACLE, 10, matches 2
// there. The members after them have no such link with ConsumableType: BOMB comes before STOP_TIME
// here and after it there.
enum class HabilityType : std::int32_t {
    AIM = 0,
    BOUNCE = 1,
    VELOCITY = 2,
    GHOST_HORN = 3,
    RAINBOW_HORN = 4,
    BLACK_HORN = 5,
    MULTIPLE_HORN = 6,
    BOMB_HORN = 7,
    LASER = 8,
    LIGHTNING = 9,
    DEBACLE = 10,
    BOMB = 11,
    STOP_TIME = 12,
    // AIM_EXTRA and AIM, 13 and 0, are separate members, as are RAINBOW_EXTRA and RAINBOW_HORN, so
    // do not match on the first word of the name.
    AIM_EXTRA = 13,
    RAINBOW_EXTRA = 14,
};

// Numbered independently of HabilityType: 2 is TURBO here and VELOCITY there, so a subtype cannot
// be read out of a HabilityType value.
enum class HabilitySubtype : std::int32_t {
    IMPROVEMENT = 0,
    HORN = 1,
    TURBO = 2,
    // The name table uses this same spelling, which differs from the CONSUMABLE_ prefix in
    // EggContentType. Text comparisons must keep the two apart.
    CONSUMIBLE = 3,
};

// The names also occur in HabilityType, but as a different type: LASER is 0 here and 8 there, and
// the compiler rejects a direct comparison.
enum class TurboType : std::int32_t {
    LASER = 0,
    LIGHTNING = 1,
    DEBACLE = 2,
};

// 0 is STOP_TIME, a real consumable, so "no consumable" needs an optional or a separate flag.
enum class ConsumableType : std::int32_t {
    STOP_TIME = 0,
    BOMB = 1,
    RAINBOW = 2,
    AIM = 3,
};

// CurrencyPouch has fields for GOLD and DIAMOND only, so lives must be kept elsewhere. Code that
// handles each currency still has to decide what to do with LIFE.
enum class CurrencyType : std::int32_t {
    GOLD = 0,
    DIAMOND = 1,
    LIFE = 2,
};

// Not convertible to BallColor: DOTS_BLUE is 2 while BLUE is 4, and STRIPES_BLUE_PINK names two
// colors at once.
enum class EggColor : std::int32_t {
    MULTICOLOR_ORANGE = 0,
    MULTICOLOR_VIOLET = 1,
    DOTS_BLUE = 2,
    DOTS_YELLOW = 3,
    STRIPES_BLUE_PINK = 4,
    TRIBAL_RED = 5,
};

// GOLD and DIAMONDS match CurrencyType's 0 and 1, but 2 is CONSUMABLE_BOMB here and LIFE there. No
// fixed offset leads to ConsumableType either: CONSUMABLE_BOMB is one above BOMB, 2 against 1,
// while CONSUMABLE_AIM is two above AIM, 5 against 3.
enum class EggContentType : std::int32_t {
    GOLD = 0,
    DIAMONDS = 1,
    CONSUMABLE_BOMB = 2,
    CONSUMABLE_RAINBOW = 3,
    CONSUMABLE_CLOCK = 4,
    CONSUMABLE_AIM = 5,
    INFINITE_LIVES = 6,
};

// Serves as the tag of GiftData, telling which of color, power and currency applies. A new kind
// needs a factory function there too.
enum class GiftType : std::int32_t {
    SCORE = 0,
    POWER = 1,
    CURRENCY = 2,
};

// With a single member, a default power looks the same as a chosen one, so check that the gift's
// type is POWER before reading it.
enum class PowerType : std::int32_t {
    MORE_TIME = 0,
};

// The color members start at 3 in an order of their own. RED_X is 5, and 5 minus 3 is 2, which is
// YELLOW in BallColor, so map them by name.
enum class MissionType : std::int32_t {
    MISS_0 = 0,
    BREAK_0 = 1,
    EXTRA_X_PRICES = 2,
    YELLOW_X = 3,
    BLUE_X = 4,
    RED_X = 5,
    GREEN_X = 6,
    PINK_X = 7,
};

// SCORE is 1 here but 0 in GiftType and BattleFinishType.
enum class RecordType : std::int32_t {
    TIME = 0,
    SCORE = 1,
    LEVELS = 2,
};

// The value picks a setting and says nothing of its state: 0 is SOUND, not "off".
enum class SettingType : std::int32_t {
    SOUND = 0,
    NOTIFICATION = 1,
    CLOUD_SERVICE = 2,
    COLOR_BLINDNESS = 3,
};

// The value is one less than the number in the name: STEP_1 is 0 and STEP_18 is 17. A step can be
// added only at the end, as inserting one would shift the stored values after it.
enum class TutorialStep : std::int32_t {
    STEP_1 = 0,
    STEP_2 = 1,
    STEP_3 = 2,
    STEP_4 = 3,
    STEP_5 = 4,
    STEP_6 = 5,
    STEP_7 = 6,
    STEP_8 = 7,
    STEP_9 = 8,
    STEP_10 = 9,
    STEP_11 = 10,
    STEP_12 = 11,
    STEP_13 = 12,
    STEP_14 = 13,
    STEP_15 = 14,
    STEP_16 = 15,
    STEP_17 = 16,
    STEP_18 = 17,
};

// BLACK is 1 here, 2 in BallType and 3 in HornType.
enum class TalvenType : std::int32_t {
    WHITE = 0,
    BLACK = 1,
};

// Add 1 to the value to get the number after the W: W9_SKY is 8.
enum class WorldID : std::int32_t {
    W1_HILLS = 0,
    W2_SUNSHINE = 1,
    W3_CANION = 2,
    W4_HIGHLANDS = 3,
    W5_MIST = 4,
    W6_ROCKS = 5,
    W7_PATH = 6,
    W8_TOWER = 7,
    W9_SKY = 8,
};

// These names are not the bus's event names: EventManager::GAME_OVER is the string "gameOver",
// while the text for this member is "GAME_OVER".
enum class ReactionEvent : std::int32_t {
    GAME_OVER = 0,
    GAME_COMPLETE = 1,
};

// The main screen's views (MainScreenController::SCREEN_CONTEXT); lives here so
// GlobalState can carry the pending one without depending on the UI layer.
enum class ScreenContext : std::int32_t {
    // 0 is a real view, so it cannot stand for "nothing pending". GlobalState::mainScreenContext
    // is an optional, and there empty means no request while MAIN is a request.
    MAIN = 0,
    SHOP = 1,
    IMPROVEMENTS = 2,
    STYLE = 3,
    MENU = 4,
    INFINITE_SELECTOR = 5,
    BUY_TALVEN = 6,
    ROULETTE = 7,
};

// A specialization must be declared before the first use that would instantiate the template for
// the same enum, so keep the table at the head of its group, above the member list. The groups
// below follow the same pattern.
template <>
struct EnumNameTable<BallColor> {
    // The array takes its size from its rows, so the array itself accepts a missing row without
    // complaint. As a static constexpr member it is implicitly inline and needs no definition in a
    // .cpp file.
    static constexpr EnumName<BallColor> names[] = {{BallColor::PINK, "PINK"}, {BallColor::RED, "RED"}, {BallColor::YELLOW, "YELLOW"}, {BallColor::GREEN, "GREEN"}, {BallColor::BLUE, "BLUE"}};
};
// The optional keeps "no such color" apart from PINK. Check it before using *, which is undefined
// on an empty optional.
std::optional<BallColor> ParseBallColor(std::string_view text);
// Built at compile time, so it can be used during static initialization without any order
// concerns. Being inline, it is one object shared by the files that include this header.
inline constexpr auto kBallColorMembers = EnumMembers<BallColor>();

template <>
struct EnumNameTable<BallType> {
    static constexpr EnumName<BallType> names[] = {{BallType::NORMAL, "NORMAL"}, {BallType::EXPLOSIVE, "EXPLOSIVE"}, {BallType::BLACK, "BLACK"}, {BallType::MULTICOLOR, "MULTICOLOR"}, {BallType::TIME, "TIME"}};
};
std::optional<BallType> ParseBallType(std::string_view text);
inline constexpr auto kBallTypeMembers = EnumMembers<BallType>();

template <>
struct EnumNameTable<HornType> {
    static constexpr EnumName<HornType> names[] = {{HornType::NORMAL, "NORMAL"}, {HornType::PHANTOM, "PHANTOM"}, {HornType::RAINBOW, "RAINBOW"}, {HornType::BLACK, "BLACK"}, {HornType::LIGHTNING, "LIGHTNING"}, {HornType::LASER, "LASER"}, {HornType::DEBACLE, "DEBACLE"}, {HornType::MULTIPLE, "MULTIPLE"}, {HornType::BOMB, "BOMB"}};
};
std::optional<HornType> ParseHornType(std::string_view text);
inline constexpr auto kHornTypeMembers = EnumMembers<HornType>();

template <>
struct EnumNameTable<GoalType> {
    static constexpr EnumName<GoalType> names[] = {{GoalType::PINK_BADGE, "PINK_BADGE"}, {GoalType::RED_BADGE, "RED_BADGE"}, {GoalType::YELLOW_BADGE, "YELLOW_BADGE"}, {GoalType::GREEN_BADGE, "GREEN_BADGE"}, {GoalType::BLUE_BADGE, "BLUE_BADGE"}, {GoalType::CORE_HIT, "CORE_HIT"}, {GoalType::ANY_BADGE, "ANY_BADGE"}};
};
std::optional<GoalType> ParseGoalType(std::string_view text);
inline constexpr auto kGoalTypeMembers = EnumMembers<GoalType>();

template <>
struct EnumNameTable<LevelType> {
    // Each row names its member explicitly, so the text belongs to the member and not to the row's
    // position.
    static constexpr EnumName<LevelType> names[] = {{LevelType::GENERIC, "GENERIC"}, {LevelType::ANY_SCORE, "ANY_SCORE"}, {LevelType::TUTORIAL, "TUTORIAL"}, {LevelType::SNAKE, "SNAKE"}, {LevelType::MILL, "MILL"}, {LevelType::RAINBOW_HORN, "RAINBOW_HORN"}, {LevelType::BLACK_HORN, "BLACK_HORN"}, {LevelType::PHANTOM_HORN, "PHANTOM_HORN"}, {LevelType::TURBO1, "TURBO1"}, {LevelType::RAINBOW_CONSUMABLE, "RAINBOW_CONSUMABLE"}, {LevelType::BOMB_CONSUMABLE, "BOMB_CONSUMABLE"}, {LevelType::AIM_CONSUMABLE, "AIM_CONSUMABLE"}, {LevelType::TIME_CONSUMABLE, "TIME_CONSUMABLE"}};
};
std::optional<LevelType> ParseLevelType(std::string_view text);
inline constexpr auto kLevelTypeMembers = EnumMembers<LevelType>();

template <>
struct EnumNameTable<BattleFinishType> {
    // NONE has a row like the other members, so it has a text form of its own.
    static constexpr EnumName<BattleFinishType> names[] = {{BattleFinishType::SCORE, "SCORE"}, {BattleFinishType::EMPTY_TRIAL, "EMPTY_TRIAL"}, {BattleFinishType::NONE, "NONE"}};
};
std::optional<BattleFinishType> ParseBattleFinishType(std::string_view text);
inline constexpr auto kBattleFinishTypeMembers = EnumMembers<BattleFinishType>();

template <>
struct EnumNameTable<BattleMode> {
    static constexpr EnumName<BattleMode> names[] = {{BattleMode::STORY, "STORY"}, {BattleMode::INFINITE, "INFINITE"}};
};
std::optional<BattleMode> ParseBattleMode(std::string_view text);
inline constexpr auto kBattleModeMembers = EnumMembers<BattleMode>();

template <>
struct EnumNameTable<BattlePlayerCount> {
    static constexpr EnumName<BattlePlayerCount> names[] = {{BattlePlayerCount::PLAYER_1, "PLAYER_1"}, {BattlePlayerCount::PLAYER_2_COM, "PLAYER_2_COM"}, {BattlePlayerCount::PLAYER_2_ONLINE, "PLAYER_2_ONLINE"}};
};
std::optional<BattlePlayerCount> ParseBattlePlayerCount(std::string_view text);
inline constexpr auto kBattlePlayerCountMembers = EnumMembers<BattlePlayerCount>();

template <>
struct EnumNameTable<GameState> {
    static constexpr EnumName<GameState> names[] = {{GameState::STARTING, "STARTING"}, {GameState::PLAYING, "PLAYING"}, {GameState::PAUSED, "PAUSED"}, {GameState::FINISHED, "FINISHED"}};
};
std::optional<GameState> ParseGameState(std::string_view text);
inline constexpr auto kGameStateMembers = EnumMembers<GameState>();

template <>
struct EnumNameTable<LastPlayState> {
    static constexpr EnumName<LastPlayState> names[] = {{LastPlayState::NONE, "NONE"}, {LastPlayState::SUCCESS, "SUCCESS"}, {LastPlayState::FAIL, "FAIL"}, {LastPlayState::SKIP, "SKIP"}};
};
std::optional<LastPlayState> ParseLastPlayState(std::string_view text);
inline constexpr auto kLastPlayStateMembers = EnumMembers<LastPlayState>();

template <>
struct EnumNameTable<HabilityType> {
    // Fifteen rows cover the values 0 to 14.
    static constexpr EnumName<HabilityType> names[] = {{HabilityType::AIM, "AIM"}, {HabilityType::BOUNCE, "BOUNCE"}, {HabilityType::VELOCITY, "VELOCITY"}, {HabilityType::GHOST_HORN, "GHOST_HORN"}, {HabilityType::RAINBOW_HORN, "RAINBOW_HORN"}, {HabilityType::BLACK_HORN, "BLACK_HORN"}, {HabilityType::MULTIPLE_HORN, "MULTIPLE_HORN"}, {HabilityType::BOMB_HORN, "BOMB_HORN"}, {HabilityType::LASER, "LASER"}, {HabilityType::LIGHTNING, "LIGHTNING"}, {HabilityType::DEBACLE, "DEBACLE"}, {HabilityType::BOMB, "BOMB"}, {HabilityType::STOP_TIME, "STOP_TIME"}, {HabilityType::AIM_EXTRA, "AIM_EXTRA"}, {HabilityType::RAINBOW_EXTRA, "RAINBOW_EXTRA"}};
};
std::optional<HabilityType> ParseHabilityType(std::string_view text);
inline constexpr auto kHabilityTypeMembers = EnumMembers<HabilityType>();

template <>
struct EnumNameTable<HabilitySubtype> {
    static constexpr EnumName<HabilitySubtype> names[] = {{HabilitySubtype::IMPROVEMENT, "IMPROVEMENT"}, {HabilitySubtype::HORN, "HORN"}, {HabilitySubtype::TURBO, "TURBO"}, {HabilitySubtype::CONSUMIBLE, "CONSUMIBLE"}};
};
std::optional<HabilitySubtype> ParseHabilitySubtype(std::string_view text);
inline constexpr auto kHabilitySubtypeMembers = EnumMembers<HabilitySubtype>();

template <>
struct EnumNameTable<TurboType> {
    static constexpr EnumName<TurboType> names[] = {{TurboType::LASER, "LASER"}, {TurboType::LIGHTNING, "LIGHTNING"}, {TurboType::DEBACLE, "DEBACLE"}};
};
std::optional<TurboType> ParseTurboType(std::string_view text);
inline constexpr auto kTurboTypeMembers = EnumMembers<TurboType>();

template <>
struct EnumNameTable<ConsumableType> {
    static constexpr EnumName<ConsumableType> names[] = {{ConsumableType::STOP_TIME, "STOP_TIME"}, {ConsumableType::BOMB, "BOMB"}, {ConsumableType::RAINBOW, "RAINBOW"}, {ConsumableType::AIM, "AIM"}};
};
std::optional<ConsumableType> ParseConsumableType(std::string_view text);
inline constexpr auto kConsumableTypeMembers = EnumMembers<ConsumableType>();

template <>
struct EnumNameTable<CurrencyType> {
    static constexpr EnumName<CurrencyType> names[] = {{CurrencyType::GOLD, "GOLD"}, {CurrencyType::DIAMOND, "DIAMOND"}, {CurrencyType::LIFE, "LIFE"}};
};
std::optional<CurrencyType> ParseCurrencyType(std::string_view text);
inline constexpr auto kCurrencyTypeMembers = EnumMembers<CurrencyType>();

template <>
struct EnumNameTable<EggColor> {
    static constexpr EnumName<EggColor> names[] = {{EggColor::MULTICOLOR_ORANGE, "MULTICOLOR_ORANGE"}, {EggColor::MULTICOLOR_VIOLET, "MULTICOLOR_VIOLET"}, {EggColor::DOTS_BLUE, "DOTS_BLUE"}, {EggColor::DOTS_YELLOW, "DOTS_YELLOW"}, {EggColor::STRIPES_BLUE_PINK, "STRIPES_BLUE_PINK"}, {EggColor::TRIBAL_RED, "TRIBAL_RED"}};
};
std::optional<EggColor> ParseEggColor(std::string_view text);
inline constexpr auto kEggColorMembers = EnumMembers<EggColor>();

template <>
struct EnumNameTable<EggContentType> {
    static constexpr EnumName<EggContentType> names[] = {{EggContentType::GOLD, "GOLD"}, {EggContentType::DIAMONDS, "DIAMONDS"}, {EggContentType::CONSUMABLE_BOMB, "CONSUMABLE_BOMB"}, {EggContentType::CONSUMABLE_RAINBOW, "CONSUMABLE_RAINBOW"}, {EggContentType::CONSUMABLE_CLOCK, "CONSUMABLE_CLOCK"}, {EggContentType::CONSUMABLE_AIM, "CONSUMABLE_AIM"}, {EggContentType::INFINITE_LIVES, "INFINITE_LIVES"}};
};
std::optional<EggContentType> ParseEggContentType(std::string_view text);
inline constexpr auto kEggContentTypeMembers = EnumMembers<EggContentType>();

template <>
struct EnumNameTable<GiftType> {
    static constexpr EnumName<GiftType> names[] = {{GiftType::SCORE, "SCORE"}, {GiftType::POWER, "POWER"}, {GiftType::CURRENCY, "CURRENCY"}};
};
std::optional<GiftType> ParseGiftType(std::string_view text);
inline constexpr auto kGiftTypeMembers = EnumMembers<GiftType>();

template <>
struct EnumNameTable<PowerType> {
    static constexpr EnumName<PowerType> names[] = {{PowerType::MORE_TIME, "MORE_TIME"}};
};
std::optional<PowerType> ParsePowerType(std::string_view text);
inline constexpr auto kPowerTypeMembers = EnumMembers<PowerType>();

template <>
struct EnumNameTable<MissionType> {
    static constexpr EnumName<MissionType> names[] = {{MissionType::MISS_0, "MISS_0"}, {MissionType::BREAK_0, "BREAK_0"}, {MissionType::EXTRA_X_PRICES, "EXTRA_X_PRICES"}, {MissionType::YELLOW_X, "YELLOW_X"}, {MissionType::BLUE_X, "BLUE_X"}, {MissionType::RED_X, "RED_X"}, {MissionType::GREEN_X, "GREEN_X"}, {MissionType::PINK_X, "PINK_X"}};
};
std::optional<MissionType> ParseMissionType(std::string_view text);
inline constexpr auto kMissionTypeMembers = EnumMembers<MissionType>();

template <>
struct EnumNameTable<RecordType> {
    static constexpr EnumName<RecordType> names[] = {{RecordType::TIME, "TIME"}, {RecordType::SCORE, "SCORE"}, {RecordType::LEVELS, "LEVELS"}};
};
std::optional<RecordType> ParseRecordType(std::string_view text);
inline constexpr auto kRecordTypeMembers = EnumMembers<RecordType>();

template <>
struct EnumNameTable<SettingType> {
    static constexpr EnumName<SettingType> names[] = {{SettingType::SOUND, "SOUND"}, {SettingType::NOTIFICATION, "NOTIFICATION"}, {SettingType::CLOUD_SERVICE, "CLOUD_SERVICE"}, {SettingType::COLOR_BLINDNESS, "COLOR_BLINDNESS"}};
};
std::optional<SettingType> ParseSettingType(std::string_view text);
inline constexpr auto kSettingTypeMembers = EnumMembers<SettingType>();

template <>
struct EnumNameTable<TutorialStep> {
    // The text carries the step number, not the value: "STEP_10" stands for 9.
    static constexpr EnumName<TutorialStep> names[] = {{TutorialStep::STEP_1, "STEP_1"}, {TutorialStep::STEP_2, "STEP_2"}, {TutorialStep::STEP_3, "STEP_3"}, {TutorialStep::STEP_4, "STEP_4"}, {TutorialStep::STEP_5, "STEP_5"}, {TutorialStep::STEP_6, "STEP_6"}, {TutorialStep::STEP_7, "STEP_7"}, {TutorialStep::STEP_8, "STEP_8"}, {TutorialStep::STEP_9, "STEP_9"}, {TutorialStep::STEP_10, "STEP_10"}, {TutorialStep::STEP_11, "STEP_11"}, {TutorialStep::STEP_12, "STEP_12"}, {TutorialStep::STEP_13, "STEP_13"}, {TutorialStep::STEP_14, "STEP_14"}, {TutorialStep::STEP_15, "STEP_15"}, {TutorialStep::STEP_16, "STEP_16"}, {TutorialStep::STEP_17, "STEP_17"}, {TutorialStep::STEP_18, "STEP_18"}};
};
std::optional<TutorialStep> ParseTutorialStep(std::string_view text);
inline constexpr auto kTutorialStepMembers = EnumMembers<TutorialStep>();

template <>
struct EnumNameTable<TalvenType> {
    static constexpr EnumName<TalvenType> names[] = {{TalvenType::WHITE, "WHITE"}, {TalvenType::BLACK, "BLACK"}};
};
std::optional<TalvenType> ParseTalvenType(std::string_view text);
inline constexpr auto kTalvenTypeMembers = EnumMembers<TalvenType>();

template <>
struct EnumNameTable<WorldID> {
    // The text includes the world prefix, as in "W1_HILLS", so it is an identifier and not a title
    // for display.
    static constexpr EnumName<WorldID> names[] = {{WorldID::W1_HILLS, "W1_HILLS"}, {WorldID::W2_SUNSHINE, "W2_SUNSHINE"}, {WorldID::W3_CANION, "W3_CANION"}, {WorldID::W4_HIGHLANDS, "W4_HIGHLANDS"}, {WorldID::W5_MIST, "W5_MIST"}, {WorldID::W6_ROCKS, "W6_ROCKS"}, {WorldID::W7_PATH, "W7_PATH"}, {WorldID::W8_TOWER, "W8_TOWER"}, {WorldID::W9_SKY, "W9_SKY"}};
};
std::optional<WorldID> ParseWorldID(std::string_view text);
inline constexpr auto kWorldIDMembers = EnumMembers<WorldID>();

template <>
struct EnumNameTable<ReactionEvent> {
    static constexpr EnumName<ReactionEvent> names[] = {{ReactionEvent::GAME_OVER, "GAME_OVER"}, {ReactionEvent::GAME_COMPLETE, "GAME_COMPLETE"}};
};
std::optional<ReactionEvent> ParseReactionEvent(std::string_view text);
inline constexpr auto kReactionEventMembers = EnumMembers<ReactionEvent>();

template <>
struct EnumNameTable<ScreenContext> {
    // Eight rows for the values 0 to 7. A view added to ScreenContext needs its row here.
    static constexpr EnumName<ScreenContext> names[] = {{ScreenContext::MAIN, "MAIN"}, {ScreenContext::SHOP, "SHOP"}, {ScreenContext::IMPROVEMENTS, "IMPROVEMENTS"}, {ScreenContext::STYLE, "STYLE"}, {ScreenContext::MENU, "MENU"}, {ScreenContext::INFINITE_SELECTOR, "INFINITE_SELECTOR"}, {ScreenContext::BUY_TALVEN, "BUY_TALVEN"}, {ScreenContext::ROULETTE, "ROULETTE"}};
};
std::optional<ScreenContext> ParseScreenContext(std::string_view text);
inline constexpr auto kScreenContextMembers = EnumMembers<ScreenContext>();

}  // namespace morvessa
