#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/Enumerations.h"
#include "meta/Mission.h"
#include "util/DateTime.h"

namespace morvessa {

// The mission table and the choice of the day's three missions.
class MissionProvider {
public:
    MissionProvider() = delete;

    static constexpr std::size_t kMissionsPerDay = 3;
    static constexpr std::array<MissionType, 8> missionOrdering{
        MissionType::BLUE_X,  MissionType::MISS_0,   MissionType::RED_X,          MissionType::BREAK_0,
        MissionType::PINK_X,  MissionType::YELLOW_X, MissionType::EXTRA_X_PRICES, MissionType::GREEN_X,
    };

    // A new mission from the table, not accomplished, not rewarded. Throws
    // std::invalid_argument("Unknown mission type") for a type outside it.
    static Mission CreateMission(MissionType type);
    // As restored from the saved record.
    static Mission GetMission(MissionType type, std::int32_t accomplishedTimes, bool hasBeenRewarded);
    // One new mission per entry of missionOrdering, in that order.
    static std::vector<Mission> GetAllMissions();
    // The three missions of a day of the month (1..31): positions 3d-3, 3d-2
    // and 3d-1 of GetAllMissions(), wrapping around.
    static std::vector<Mission> GetTodaysMissions(int dayOfMonth);
    // The same for the device's date today (MissionManager::DeviceNow()).
    static std::vector<Mission> GetTodaysMissions();
};

}  // namespace morvessa
