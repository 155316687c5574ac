/*
 * Works out play numbers from hability levels with small linear formulas, and turns them into text
 * for the info panel. Where a rule depends on the mode, the mode is settled first, so a story
 * level returns its fixed number before any level is looked up. Results follow the inventory and
 * GlobalState::levelID at the moment of the call; only the decimal separator is kept between
 * calls.
 */
#include "play/powers/HabilityStatsProvider.h"

#include <cmath>
#include <locale>
#include <stdexcept>

#include <fmt/format.h>

#include "core/GlobalState.h"
#include "meta/InventoryModel.h"
#include "meta/HabilityProvider.h"

namespace morvessa {

namespace {
BattleMode ModeOr(HabilityStatsProvider::Mode mode) {
    return mode.value_or(HabilityStatsProvider::CurrentMode());
}
}  // namespace

BattleMode HabilityStatsProvider::CurrentMode() {
    return GlobalState::levelID <= 0 ? BattleMode::INFINITE : BattleMode::STORY;
}

// An explicit 0 counts as a level, since the test is for presence and not for value; the inventory
// is asked only when no level was given.
std::int32_t HabilityStatsProvider::LevelOf(HabilityType type, Level level) {
    if (level) return *level;
    const TalvenHability* owned = InventoryModel::GetHability(type);
    return owned != nullptr ? owned->level : 0;
}

// maxLevel must not be 0: the quotient would be infinite, and several callers cast their result to
// an integer.
float HabilityStatsProvider::GetStep(float maxIncrement, HabilityType type) {
    return maxIncrement / static_cast<float>(HabilityProvider::CreateHability(type).maxLevel);
}

std::int32_t HabilityStatsProvider::GetBounceTimes(HornType hornType, Level level, Mode) {
    if (hornType == HornType::BLACK) return 1;
    return LevelOf(HabilityType::BOUNCE, level);
}

// The level here is a BOUNCE level, not an AIM level: there is one line more than a NORMAL horn
// has bounces, so bounce level 2 gives 3 lines.
std::int32_t HabilityStatsProvider::GetAimLines(Level level, Mode) {
    return LevelOf(HabilityType::BOUNCE, level) + 1;
}

float HabilityStatsProvider::GetAimLength(Level level, Mode) {
    return 2.0f * static_cast<float>(LevelOf(HabilityType::AIM, level)) + 5.0f;
}

// Runs from 0.2 at level 0 to 1.2 at maxLevel; the base of 0.2 keeps the launcher recharging for a
// player without the hability.
float HabilityStatsProvider::GetVelocity(Level level, Mode) {
    return GetStep(1.0f, HabilityType::VELOCITY) *
               static_cast<float>(LevelOf(HabilityType::VELOCITY, level)) +
           0.2f;
}

std::int32_t HabilityStatsProvider::GetGhostHornPercent(Level level, Mode mode) {
    if (ModeOr(mode) == BattleMode::STORY) return 7;
    const std::int32_t lv = LevelOf(HabilityType::GHOST_HORN, level);
    // Level 0 must leave before the formula, whose flat 5 would otherwise give a chance to a
    // player without the hability.
    if (lv == 0) return 0;
    // nearbyint rounds halves to the even number in the default rounding mode. With a maxLevel of
    // 8 the step is 2.5, so level 1 gives 2 + 5 = 7; maxLevel gives 25.
    return static_cast<std::int32_t>(
               std::nearbyint(GetStep(20.0f, HabilityType::GHOST_HORN) * static_cast<float>(lv))) +
           5;
}

std::int32_t HabilityStatsProvider::SpecialHornPercent(HabilityType type, Level level, Mode mode) {
    if (ModeOr(mode) == BattleMode::STORY) return 3;
    const std::int32_t lv = LevelOf(type, level);
    if (lv == 0) return 0;
    // With a maxLevel of 5 the step is 1.6: level 3 gives 4.8, rounded to 5, plus 2 = 7, and
    // maxLevel gives 10.
    return static_cast<std::int32_t>(std::nearbyint(GetStep(8.0f, type) * static_cast<float>(lv))) + 2;
}

std::int32_t HabilityStatsProvider::GetRainbowHornPercent(Level level, Mode mode) {
    return SpecialHornPercent(HabilityType::RAINBOW_HORN, level, mode);
}
std::int32_t HabilityStatsProvider::GetBlackHornPercent(Level level, Mode mode) {
    return SpecialHornPercent(HabilityType::BLACK_HORN, level, mode);
}
std::int32_t HabilityStatsProvider::GetMultipleHornPercent(Level level, Mode mode) {
    return SpecialHornPercent(HabilityType::MULTIPLE_HORN, level, mode);
}
std::int32_t HabilityStatsProvider::GetBombHornPercent(Level level, Mode mode) {
    return SpecialHornPercent(HabilityType::BOMB_HORN, level, mode);
}

float HabilityStatsProvider::GetLaserWidth(Level level, Mode mode) {
    if (ModeOr(mode) == BattleMode::STORY) return 1.25f;
    // Level 1 gives 0.75 and level 2 gives 1.25, the story width; level 0 still gives 0.25.
    return static_cast<float>(LevelOf(HabilityType::LASER, level) - 1) * 0.5f + 0.75f;
}

std::int32_t HabilityStatsProvider::GetLightningEmissions(Level level, Mode mode) {
    if (ModeOr(mode) == BattleMode::STORY) return 10;
    return LevelOf(HabilityType::LIGHTNING, level) * 5 + 5;
}

float HabilityStatsProvider::GetDebacleSize(Level level, Mode mode) {
    if (ModeOr(mode) == BattleMode::STORY) return 6.0f;
    return static_cast<float>(LevelOf(HabilityType::DEBACLE, level)) * 2.0f + 4.0f;
}

float HabilityStatsProvider::GetBombRadius(Level, Mode) { return 1.0f; }
float HabilityStatsProvider::GetClockTime(Level, Mode) { return 15.0f; }
std::int32_t HabilityStatsProvider::GetExtraAim(Level, Mode) { return 2; }
float HabilityStatsProvider::GetExtraLength(Level, Mode) { return 10.0f; }
std::int32_t HabilityStatsProvider::GetExtraRainbowValue(Level, Mode) { return 1; }
float HabilityStatsProvider::GetExperienceMultiplier() { return 1.0f; }

char HabilityStatsProvider::DeviceDecimalPoint() {
    // Read once: the user's locale settings (LC_ALL, LC_NUMERIC, LANG) do not
    // change while the game runs. A locale the system does not have installed
    // makes std::locale throw; the point is the safe answer then.
    static const char point = [] {
        try {
            return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
        } catch (const std::exception&) {
            return '.';
        }
    }();
    return point;
}

std::string HabilityStatsProvider::FormatDecimal(float value) {
    return FormatDecimal(value, DeviceDecimalPoint());
}

std::string HabilityStatsProvider::FormatDecimal(float value, char decimalPoint) {
    // fmt's shortest round-trip form drops trailing zeros and ignores the
    // process locale; only the separator follows the player's device.
    std::string text = fmt::format("{}", value);
    if (decimalPoint != '.') {
        for (char& c : text)
            if (c == '.') c = decimalPoint;
    }
    return text;
}

std::string HabilityStatsProvider::GetValue(const TalvenHability& hability, Level level) {
    // Passing INFINITE makes the panel show what the upgrade gives; in story mode these getters
    // would return the same number for every level.
    constexpr BattleMode kInf = BattleMode::INFINITE;
    const Level lv = level;  // absent: each getter reads the player's own level
    switch (hability.type) {
        case HabilityType::AIM: return FormatDecimal(GetAimLength(lv));
        case HabilityType::BOUNCE: return std::to_string(GetBounceTimes(HornType::NORMAL, lv));
        case HabilityType::VELOCITY:
            // A whole percentage, 20 at level 0 and 120 at maxLevel; rounding first keeps a
            // product just under a whole number from being cut down by the cast.
            return std::to_string(static_cast<std::int32_t>(std::nearbyint(GetVelocity(lv) * 100.0f)));
        case HabilityType::GHOST_HORN: return std::to_string(GetGhostHornPercent(lv, kInf));
        case HabilityType::RAINBOW_HORN: return std::to_string(GetRainbowHornPercent(lv, kInf));
        case HabilityType::BLACK_HORN: return std::to_string(GetBlackHornPercent(lv, kInf));
        case HabilityType::MULTIPLE_HORN: return std::to_string(GetMultipleHornPercent(lv, kInf));
        case HabilityType::BOMB_HORN: return std::to_string(GetBombHornPercent(lv, kInf));
        case HabilityType::LASER: return FormatDecimal(GetLaserWidth(lv, kInf));
        case HabilityType::LIGHTNING: return std::to_string(GetLightningEmissions(lv, kInf));
        case HabilityType::DEBACLE: return FormatDecimal(GetDebacleSize(lv, kInf));
        // These four texts repeat the constants of GetBombRadius, GetClockTime, GetExtraAim and
        // GetExtraRainbowValue, so both places must change together.
        case HabilityType::BOMB: return "1";
        case HabilityType::STOP_TIME: return "15";
        case HabilityType::AIM_EXTRA: return "2";
        case HabilityType::RAINBOW_EXTRA: return "1";
    }
    return "";
}

}  // namespace morvessa
