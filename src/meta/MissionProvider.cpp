/*
 * Builds missions from a fixed table and picks the three for a day. The choice depends only on the
 * day of the month, which steps through missionOrdering three positions at a time, so the same day
 * gives the same missions.
 */
#include "meta/MissionProvider.h"

#include <stdexcept>

#include "meta/MissionManager.h"

namespace morvessa {

namespace {

Mission Make(MissionType type, std::int32_t amount, CurrencyAmount reward, const char* key) {
    Mission m;
    m.type = type;
    m.amount = amount;
    // One completion is enough for each mission in the table.
    m.times = 1;
    m.reward = reward;
    m.descriptionKey = key;
    return m;
}

}  // namespace

Mission MissionProvider::CreateMission(MissionType type) {
    const CurrencyAmount tenGold{10, CurrencyType::GOLD};
    switch (type) {
        case MissionType::MISS_0: return Make(type, 0, tenGold, "mission_miss0");
        case MissionType::BREAK_0: return Make(type, 0, {2, CurrencyType::DIAMOND}, "mission_break0");
        case MissionType::EXTRA_X_PRICES: return Make(type, 20, tenGold, "mission_extra_prices");
        case MissionType::YELLOW_X: return Make(type, 30, tenGold, "mission_yellow");
        case MissionType::BLUE_X: return Make(type, 30, tenGold, "misison_blue");  // the key is spelled so
        case MissionType::RED_X: return Make(type, 30, tenGold, "mission_red");
        case MissionType::GREEN_X: return Make(type, 30, tenGold, "mission_green");
        case MissionType::PINK_X: return Make(type, 30, tenGold, "mission_pink");
    }
    // Reached only by a value that matches no enumerator, such as a number cast to MissionType.
    throw std::invalid_argument("Unknown mission type");
}

Mission MissionProvider::GetMission(MissionType type, std::int32_t accomplishedTimes, bool hasBeenRewarded) {
    Mission m = CreateMission(type);
    // Stored unchecked; MissionManager clamps the count to 0..times after restoring.
    m.accomplishedTimes = accomplishedTimes;
    m.hasBeenRewarded = hasBeenRewarded;
    return m;
}

std::vector<Mission> MissionProvider::GetAllMissions() {
    std::vector<Mission> all;
    all.reserve(missionOrdering.size());
    for (MissionType type : missionOrdering) all.push_back(CreateMission(type));
    return all;
}

std::vector<Mission> MissionProvider::GetTodaysMissions(int dayOfMonth) {
    const std::vector<Mission> all = GetAllMissions();
    const int n = static_cast<int>(all.size());
    std::vector<Mission> today;
    // k runs from 3 down to 1 to keep the table's order. With 8 missions, day 1 gives positions 0,
    // 1, 2, and day 3 gives 6, 7, 0 because 9 - 1 = 8 wraps. The choice repeats every 8 days.
    for (int k = 3; k >= 1; --k) {
        // ((x mod n) + n) mod n keeps a nonsense day from indexing out of range.
        const int position = ((3 * dayOfMonth - k) % n + n) % n;
        today.push_back(all[position]);
    }
    return today;
}

std::vector<Mission> MissionProvider::GetTodaysMissions() {
    return GetTodaysMissions(MissionManager::DeviceNow().Day());
}

}  // namespace morvessa
