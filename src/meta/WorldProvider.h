#pragma once

#include <string>
#include <vector>

#include "core/Enumerations.h"

namespace morvessa {

// The order of the worlds on the map and the map resource of each.
class WorldProvider {
public:
    // W1_HILLS ... W9_SKY, in numeric order.
    static const std::vector<WorldID>& worldOrder();

    // "map1" ... "map9"; "map1" for any value that is no world.
    static std::string GetMapName(WorldID worldID);
    // The last world stays the last; an id not in the order gives the first world.
    static WorldID GetNext(WorldID worldID);
    // The first world stays the first; an id not in the order gives the first world.
    static WorldID GetPrev(WorldID worldID);
    static bool HasNext(WorldID worldID);
    static bool HasPrev(WorldID worldID);
};

}  // namespace morvessa
