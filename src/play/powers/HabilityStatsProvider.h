#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Enumerations.h"
#include "meta/TalvenHability.h"

namespace morvessa {

// Turns hability levels into the numbers level play uses. Every getter takes
// an optional level (absent: the level of the player's own hability, 0 when
// the player has none) and, where the rule depends on it, an optional mode
// (absent: the mode of the level being played: trials are INFINITE).
//
// Story levels are tuned by hand around fixed turbo and horn values; only the
// endless trials scale with the player's upgrades.
class HabilityStatsProvider {
public:
    HabilityStatsProvider() = delete;

    using Level = std::optional<std::int32_t>;
    using Mode = std::optional<BattleMode>;

    // maxIncrement / catalogue maxLevel of `type`, in float.
    static float GetStep(float maxIncrement, HabilityType type);

    static std::int32_t GetBounceTimes(HornType hornType, Level level = {}, Mode mode = {});
    static std::int32_t GetAimLines(Level level = {}, Mode mode = {});
    static float GetAimLength(Level level = {}, Mode mode = {});
    // Charge per second of the launcher.
    static float GetVelocity(Level level = {}, Mode mode = {});
    static std::int32_t GetGhostHornPercent(Level level = {}, Mode mode = {});
    static std::int32_t GetRainbowHornPercent(Level level = {}, Mode mode = {});
    static std::int32_t GetBlackHornPercent(Level level = {}, Mode mode = {});
    static std::int32_t GetMultipleHornPercent(Level level = {}, Mode mode = {});
    static std::int32_t GetBombHornPercent(Level level = {}, Mode mode = {});
    static float GetLaserWidth(Level level = {}, Mode mode = {});
    static std::int32_t GetLightningEmissions(Level level = {}, Mode mode = {});
    static float GetDebacleSize(Level level = {}, Mode mode = {});
    static float GetBombRadius(Level level = {}, Mode mode = {});
    static float GetClockTime(Level level = {}, Mode mode = {});
    static std::int32_t GetExtraAim(Level level = {}, Mode mode = {});
    static float GetExtraLength(Level level = {}, Mode mode = {});
    static std::int32_t GetExtraRainbowValue(Level level = {}, Mode mode = {});
    static float GetExperienceMultiplier();

    // The value the hability's info panel shows at `level`; empty for a type
    // without one.
    static std::string GetValue(const TalvenHability& hability, Level level = {});

    // The mode of the level being played: INFINITE for the trials (level id <= 0).
    static BattleMode CurrentMode();

    // Decimal text without trailing zeros in the device's number format:
    // 7 -> "7", 1.25 -> "1.25" ("1,25" on a device that writes decimal commas).
    static std::string FormatDecimal(float value);
    static std::string FormatDecimal(float value, char decimalPoint);
    // Decimal separator of the user's locale; '.' when it cannot be read.
    static char DeviceDecimalPoint();

private:
    static std::int32_t LevelOf(HabilityType type, Level level);
    static std::int32_t SpecialHornPercent(HabilityType type, Level level, Mode mode);
};

}  // namespace morvessa
