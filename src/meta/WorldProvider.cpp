/*
 * Answers which world comes before or after another and which map it uses. The neighbour lookups
 * find the world's index in the shared order and step by one, stopping at the ends instead of
 * wrapping round.
 */
#include "meta/WorldProvider.h"

#include <algorithm>
#include <iterator>

namespace morvessa {

const std::vector<WorldID>& WorldProvider::worldOrder() {
    // Built once on the first call and kept until the program ends, so the returned reference
    // stays valid.
    static const std::vector<WorldID> order(std::begin(kWorldIDMembers), std::end(kWorldIDMembers));
    return order;
}

std::string WorldProvider::GetMapName(WorldID worldID) {
    switch (worldID) {
        case WorldID::W2_SUNSHINE: return "map2";
        case WorldID::W3_CANION: return "map3";
        case WorldID::W4_HIGHLANDS: return "map4";
        case WorldID::W5_MIST: return "map5";
        case WorldID::W6_ROCKS: return "map6";
        case WorldID::W7_PATH: return "map7";
        case WorldID::W8_TOWER: return "map8";
        case WorldID::W9_SKY: return "map9";
        // Covers the first world as well as values that are no world.
        default: return "map1";
    }
}

namespace {
// Position in the order, or -1.
int IndexOf(WorldID worldID) {
    const auto& order = WorldProvider::worldOrder();
    auto it = std::find(order.begin(), order.end(), worldID);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}
}  // namespace

WorldID WorldProvider::GetNext(WorldID worldID) {
    const auto& order = worldOrder();
    int i = IndexOf(worldID);
    if (i < 0) return order.front();
    // With nine worlds, index 8 gives min(9, 8) = 8, so the last world returns itself.
    return order[std::min<std::size_t>(i + 1, order.size() - 1)];
}

WorldID WorldProvider::GetPrev(WorldID worldID) {
    const auto& order = worldOrder();
    int i = IndexOf(worldID);
    // Takes in both -1 (not found) and 0 (already first), so i - 1 below is never negative.
    if (i <= 0) return order.front();
    return order[i - 1];
}

bool WorldProvider::HasNext(WorldID worldID) { return worldID != worldOrder().back(); }
bool WorldProvider::HasPrev(WorldID worldID) { return worldID != worldOrder().front(); }

}  // namespace morvessa
