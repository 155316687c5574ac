#pragma once

#include <cstdint>
#include <string>

#include "core/Enumerations.h"

namespace morvessa {

// What one level's horns did, for the missions and the analytics. Filled by
// the level controller while the level runs; lives for that level only.
class MissionDataDeposit {
public:
    std::int32_t shotsMissed = 0;     // horns that broke no ball
    std::int32_t shotsSucceeded = 0;  // horns that broke at least one
    std::int32_t shotsOK = 0;         // succeeded with 1 ball
    std::int32_t shotsGood = 0;       // 2 or 3 balls
    std::int32_t shotsExcellent = 0;  // 4 or more
    std::int32_t ballsBroken = 0;
    std::int32_t usedHorns = 0;
    std::int32_t usedTurbos = 0;      // lightning, laser and debacle shots
    bool firstMissed = false;

    // Lightning, laser and debacle horns are turbo shots.
    static bool IsTurboShot(HornType type);

    // A horn was launched.
    void OnHornSpawned(HornType type);
    // A horn finished after breaking `ballsBroken` balls.
    void OnHornDestroyed(std::int32_t ballsBrokenByHorn);
    // Only before the first horn has been counted.
    void SetFirstMiss(bool missed);
    // Horns counted so far by OnHornDestroyed.
    std::int32_t CountedHorns() const { return shotsMissed + shotsSucceeded; }

    // "MissionDataDeposit[shotsMissed: 0, shotsSucceeded: 0, ballsBroken: 0, shotsOK: 0,
    //  shotsGood: 0, shotsExcelent: 0, firstMissed: False]"
    std::string ToString() const;
};

}  // namespace morvessa
