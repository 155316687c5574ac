#pragma once

#include <cstdint>
#include <string>

namespace morvessa {

// Progress of one level: may it be played, was it finished at least once.
struct LevelData {
    std::int32_t id = 0;
    bool isAvailable = false;
    bool isComplete = false;

    // "LevelData[id: 3, isAvailable: True, isComplete: False]"
    std::string ToString() const;

    bool operator==(const LevelData&) const = default;
};

}  // namespace morvessa
