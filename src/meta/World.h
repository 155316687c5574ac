#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/Enumerations.h"

namespace morvessa {

// One world of the map and the level ids it groups, ascending.
struct World {
    WorldID id = WorldID::W1_HILLS;
    std::vector<std::int32_t> levels;

    // First / last id; 0 for a world without levels.
    std::int32_t GetFirstLevel() const { return levels.empty() ? 0 : levels.front(); }
    std::int32_t GetLastLevel() const { return levels.empty() ? 0 : levels.back(); }
    int HowManyLevels() const { return static_cast<int>(levels.size()); }
    void ForeachLevel(const std::function<void(std::int32_t)>& action) const {
        for (std::int32_t level : levels) action(level);
    }

    // A world of the consecutive ids first..last.
    static World Range(WorldID id, std::int32_t first, std::int32_t last);
};

}  // namespace morvessa
