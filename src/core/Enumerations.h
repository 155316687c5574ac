#pragma once

// The game's closed sets. Values are stable: they are stored in save files and
// sent to analytics, so never renumber a member. ToString gives the member name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvessa {

enum class BallColor : std::int32_t {
    PINK = 0,
    RED = 1,
    YELLOW = 2,
    GREEN = 3,
    BLUE = 4,
};

enum class BallType : std::int32_t {
    NORMAL = 0,
    EXPLOSIVE = 1,
    BLACK = 2,
    MULTICOLOR = 3,
    TIME = 4,
};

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

enum class GoalType : std::int32_t {
    PINK_BADGE = 0,
    RED_BADGE = 1,
    YELLOW_BADGE = 2,
    GREEN_BADGE = 3,
    BLUE_BADGE = 4,
    CORE_HIT = 5,
    ANY_BADGE = 6,
};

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

enum class BattleFinishType : std::int32_t {
    SCORE = 0,
    EMPTY_TRIAL = 1,
    NONE = 2,
};

enum class BattleMode : std::int32_t {
    STORY = 0,
    INFINITE = 1,
};

enum class BattlePlayerCount : std::int32_t {
    PLAYER_1 = 0,
    PLAYER_2_COM = 1,
    PLAYER_2_ONLINE = 2,
};

enum class GameState : std::int32_t {
    STARTING = 0,
    PLAYING = 1,
    PAUSED = 2,
    FINISHED = 3,
};

enum class LastPlayState : std::int32_t {
    NONE = 0,
    SUCCESS = 1,
    FAIL = 2,
    SKIP = 3,
};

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
    AIM_EXTRA = 13,
    RAINBOW_EXTRA = 14,
};

enum class HabilitySubtype : std::int32_t {
    IMPROVEMENT = 0,
    HORN = 1,
    TURBO = 2,
    CONSUMIBLE = 3,
};

enum class TurboType : std::int32_t {
    LASER = 0,
    LIGHTNING = 1,
    DEBACLE = 2,
};

enum class ConsumableType : std::int32_t {
    STOP_TIME = 0,
    BOMB = 1,
    RAINBOW = 2,
    AIM = 3,
};

enum class CurrencyType : std::int32_t {
    GOLD = 0,
    DIAMOND = 1,
    LIFE = 2,
};

enum class EggColor : std::int32_t {
    MULTICOLOR_ORANGE = 0,
    MULTICOLOR_VIOLET = 1,
    DOTS_BLUE = 2,
    DOTS_YELLOW = 3,
    STRIPES_BLUE_PINK = 4,
    TRIBAL_RED = 5,
};

enum class EggContentType : std::int32_t {
    GOLD = 0,
    DIAMONDS = 1,
    CONSUMABLE_BOMB = 2,
    CONSUMABLE_RAINBOW = 3,
    CONSUMABLE_CLOCK = 4,
    CONSUMABLE_AIM = 5,
    INFINITE_LIVES = 6,
};

enum class GiftType : std::int32_t {
    SCORE = 0,
    POWER = 1,
    CURRENCY = 2,
};

enum class PowerType : std::int32_t {
    MORE_TIME = 0,
};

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

enum class RecordType : std::int32_t {
    TIME = 0,
    SCORE = 1,
    LEVELS = 2,
};

enum class SettingType : std::int32_t {
    SOUND = 0,
    NOTIFICATION = 1,
    CLOUD_SERVICE = 2,
    COLOR_BLINDNESS = 3,
};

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

enum class TalvenType : std::int32_t {
    WHITE = 0,
    BLACK = 1,
};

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

enum class ReactionEvent : std::int32_t {
    GAME_OVER = 0,
    GAME_COMPLETE = 1,
};

// The main screen's views (MainScreenController::SCREEN_CONTEXT); lives here so
// GlobalState can carry the pending one without depending on the UI layer.
enum class ScreenContext : std::int32_t {
    MAIN = 0,
    SHOP = 1,
    IMPROVEMENTS = 2,
    STYLE = 3,
    MENU = 4,
    INFINITE_SELECTOR = 5,
    BUY_TALVEN = 6,
    ROULETTE = 7,
};

std::string ToString(BallColor value);
std::optional<BallColor> ParseBallColor(std::string_view text);
inline constexpr BallColor kBallColorMembers[] = {BallColor::PINK, BallColor::RED, BallColor::YELLOW, BallColor::GREEN, BallColor::BLUE};

std::string ToString(BallType value);
std::optional<BallType> ParseBallType(std::string_view text);
inline constexpr BallType kBallTypeMembers[] = {BallType::NORMAL, BallType::EXPLOSIVE, BallType::BLACK, BallType::MULTICOLOR, BallType::TIME};

std::string ToString(HornType value);
std::optional<HornType> ParseHornType(std::string_view text);
inline constexpr HornType kHornTypeMembers[] = {HornType::NORMAL, HornType::PHANTOM, HornType::RAINBOW, HornType::BLACK, HornType::LIGHTNING, HornType::LASER, HornType::DEBACLE, HornType::MULTIPLE, HornType::BOMB};

std::string ToString(GoalType value);
std::optional<GoalType> ParseGoalType(std::string_view text);
inline constexpr GoalType kGoalTypeMembers[] = {GoalType::PINK_BADGE, GoalType::RED_BADGE, GoalType::YELLOW_BADGE, GoalType::GREEN_BADGE, GoalType::BLUE_BADGE, GoalType::CORE_HIT, GoalType::ANY_BADGE};

std::string ToString(LevelType value);
std::optional<LevelType> ParseLevelType(std::string_view text);
inline constexpr LevelType kLevelTypeMembers[] = {LevelType::GENERIC, LevelType::ANY_SCORE, LevelType::TUTORIAL, LevelType::SNAKE, LevelType::MILL, LevelType::RAINBOW_HORN, LevelType::BLACK_HORN, LevelType::PHANTOM_HORN, LevelType::TURBO1, LevelType::RAINBOW_CONSUMABLE, LevelType::BOMB_CONSUMABLE, LevelType::AIM_CONSUMABLE, LevelType::TIME_CONSUMABLE};

std::string ToString(BattleFinishType value);
std::optional<BattleFinishType> ParseBattleFinishType(std::string_view text);
inline constexpr BattleFinishType kBattleFinishTypeMembers[] = {BattleFinishType::SCORE, BattleFinishType::EMPTY_TRIAL, BattleFinishType::NONE};

std::string ToString(BattleMode value);
std::optional<BattleMode> ParseBattleMode(std::string_view text);
inline constexpr BattleMode kBattleModeMembers[] = {BattleMode::STORY, BattleMode::INFINITE};

std::string ToString(BattlePlayerCount value);
std::optional<BattlePlayerCount> ParseBattlePlayerCount(std::string_view text);
inline constexpr BattlePlayerCount kBattlePlayerCountMembers[] = {BattlePlayerCount::PLAYER_1, BattlePlayerCount::PLAYER_2_COM, BattlePlayerCount::PLAYER_2_ONLINE};

std::string ToString(GameState value);
std::optional<GameState> ParseGameState(std::string_view text);
inline constexpr GameState kGameStateMembers[] = {GameState::STARTING, GameState::PLAYING, GameState::PAUSED, GameState::FINISHED};

std::string ToString(LastPlayState value);
std::optional<LastPlayState> ParseLastPlayState(std::string_view text);
inline constexpr LastPlayState kLastPlayStateMembers[] = {LastPlayState::NONE, LastPlayState::SUCCESS, LastPlayState::FAIL, LastPlayState::SKIP};

std::string ToString(HabilityType value);
std::optional<HabilityType> ParseHabilityType(std::string_view text);
inline constexpr HabilityType kHabilityTypeMembers[] = {HabilityType::AIM, HabilityType::BOUNCE, HabilityType::VELOCITY, HabilityType::GHOST_HORN, HabilityType::RAINBOW_HORN, HabilityType::BLACK_HORN, HabilityType::MULTIPLE_HORN, HabilityType::BOMB_HORN, HabilityType::LASER, HabilityType::LIGHTNING, HabilityType::DEBACLE, HabilityType::BOMB, HabilityType::STOP_TIME, HabilityType::AIM_EXTRA, HabilityType::RAINBOW_EXTRA};

std::string ToString(HabilitySubtype value);
std::optional<HabilitySubtype> ParseHabilitySubtype(std::string_view text);
inline constexpr HabilitySubtype kHabilitySubtypeMembers[] = {HabilitySubtype::IMPROVEMENT, HabilitySubtype::HORN, HabilitySubtype::TURBO, HabilitySubtype::CONSUMIBLE};

std::string ToString(TurboType value);
std::optional<TurboType> ParseTurboType(std::string_view text);
inline constexpr TurboType kTurboTypeMembers[] = {TurboType::LASER, TurboType::LIGHTNING, TurboType::DEBACLE};

std::string ToString(ConsumableType value);
std::optional<ConsumableType> ParseConsumableType(std::string_view text);
inline constexpr ConsumableType kConsumableTypeMembers[] = {ConsumableType::STOP_TIME, ConsumableType::BOMB, ConsumableType::RAINBOW, ConsumableType::AIM};

std::string ToString(CurrencyType value);
std::optional<CurrencyType> ParseCurrencyType(std::string_view text);
inline constexpr CurrencyType kCurrencyTypeMembers[] = {CurrencyType::GOLD, CurrencyType::DIAMOND, CurrencyType::LIFE};

std::string ToString(EggColor value);
std::optional<EggColor> ParseEggColor(std::string_view text);
inline constexpr EggColor kEggColorMembers[] = {EggColor::MULTICOLOR_ORANGE, EggColor::MULTICOLOR_VIOLET, EggColor::DOTS_BLUE, EggColor::DOTS_YELLOW, EggColor::STRIPES_BLUE_PINK, EggColor::TRIBAL_RED};

std::string ToString(EggContentType value);
std::optional<EggContentType> ParseEggContentType(std::string_view text);
inline constexpr EggContentType kEggContentTypeMembers[] = {EggContentType::GOLD, EggContentType::DIAMONDS, EggContentType::CONSUMABLE_BOMB, EggContentType::CONSUMABLE_RAINBOW, EggContentType::CONSUMABLE_CLOCK, EggContentType::CONSUMABLE_AIM, EggContentType::INFINITE_LIVES};

std::string ToString(GiftType value);
std::optional<GiftType> ParseGiftType(std::string_view text);
inline constexpr GiftType kGiftTypeMembers[] = {GiftType::SCORE, GiftType::POWER, GiftType::CURRENCY};

std::string ToString(PowerType value);
std::optional<PowerType> ParsePowerType(std::string_view text);
inline constexpr PowerType kPowerTypeMembers[] = {PowerType::MORE_TIME};

std::string ToString(MissionType value);
std::optional<MissionType> ParseMissionType(std::string_view text);
inline constexpr MissionType kMissionTypeMembers[] = {MissionType::MISS_0, MissionType::BREAK_0, MissionType::EXTRA_X_PRICES, MissionType::YELLOW_X, MissionType::BLUE_X, MissionType::RED_X, MissionType::GREEN_X, MissionType::PINK_X};

std::string ToString(RecordType value);
std::optional<RecordType> ParseRecordType(std::string_view text);
inline constexpr RecordType kRecordTypeMembers[] = {RecordType::TIME, RecordType::SCORE, RecordType::LEVELS};

std::string ToString(SettingType value);
std::optional<SettingType> ParseSettingType(std::string_view text);
inline constexpr SettingType kSettingTypeMembers[] = {SettingType::SOUND, SettingType::NOTIFICATION, SettingType::CLOUD_SERVICE, SettingType::COLOR_BLINDNESS};

std::string ToString(TutorialStep value);
std::optional<TutorialStep> ParseTutorialStep(std::string_view text);
inline constexpr TutorialStep kTutorialStepMembers[] = {TutorialStep::STEP_1, TutorialStep::STEP_2, TutorialStep::STEP_3, TutorialStep::STEP_4, TutorialStep::STEP_5, TutorialStep::STEP_6, TutorialStep::STEP_7, TutorialStep::STEP_8, TutorialStep::STEP_9, TutorialStep::STEP_10, TutorialStep::STEP_11, TutorialStep::STEP_12, TutorialStep::STEP_13, TutorialStep::STEP_14, TutorialStep::STEP_15, TutorialStep::STEP_16, TutorialStep::STEP_17, TutorialStep::STEP_18};

std::string ToString(TalvenType value);
std::optional<TalvenType> ParseTalvenType(std::string_view text);
inline constexpr TalvenType kTalvenTypeMembers[] = {TalvenType::WHITE, TalvenType::BLACK};

std::string ToString(WorldID value);
std::optional<WorldID> ParseWorldID(std::string_view text);
inline constexpr WorldID kWorldIDMembers[] = {WorldID::W1_HILLS, WorldID::W2_SUNSHINE, WorldID::W3_CANION, WorldID::W4_HIGHLANDS, WorldID::W5_MIST, WorldID::W6_ROCKS, WorldID::W7_PATH, WorldID::W8_TOWER, WorldID::W9_SKY};

std::string ToString(ReactionEvent value);
std::optional<ReactionEvent> ParseReactionEvent(std::string_view text);
inline constexpr ReactionEvent kReactionEventMembers[] = {ReactionEvent::GAME_OVER, ReactionEvent::GAME_COMPLETE};

std::string ToString(ScreenContext value);
std::optional<ScreenContext> ParseScreenContext(std::string_view text);
inline constexpr ScreenContext kScreenContextMembers[] = {ScreenContext::MAIN, ScreenContext::SHOP, ScreenContext::IMPROVEMENTS, ScreenContext::STYLE, ScreenContext::MENU, ScreenContext::INFINITE_SELECTOR, ScreenContext::BUY_TALVEN, ScreenContext::ROULETTE};

}  // namespace morvessa
