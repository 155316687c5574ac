/*
 * Builds a world from an inclusive range: 4 to 6 gives levels 4, 5, 6.
 */
#include "meta/World.h"

namespace morvessa {

World World::Range(WorldID id, std::int32_t first, std::int32_t last) {
    World world{id, {}};
    for (std::int32_t level = first; level <= last; ++level) world.levels.push_back(level);
    return world;
}

}  // namespace morvessa
