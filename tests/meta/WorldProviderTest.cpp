/*
 * Checks the fixed order of the nine worlds: steps past either end stay on the same world, and map
 * names count positions from 1.
 */
#include "meta/WorldProvider.h"

#include <gtest/gtest.h>

namespace morvessa {
namespace {

TEST(WorldProvider, NeighboursStopAtTheEnds) {
    EXPECT_FALSE(WorldProvider::HasPrev(WorldID::W1_HILLS));
    EXPECT_TRUE(WorldProvider::HasNext(WorldID::W1_HILLS));
    EXPECT_FALSE(WorldProvider::HasNext(WorldID::W9_SKY));
    EXPECT_TRUE(WorldProvider::HasPrev(WorldID::W9_SKY));
    EXPECT_EQ(WorldProvider::GetNext(WorldID::W9_SKY), WorldID::W9_SKY);
    EXPECT_EQ(WorldProvider::GetPrev(WorldID::W1_HILLS), WorldID::W1_HILLS);
    EXPECT_EQ(WorldProvider::GetNext(WorldID::W3_CANION), WorldID::W4_HIGHLANDS);
    EXPECT_EQ(WorldProvider::GetPrev(WorldID::W3_CANION), WorldID::W2_SUNSHINE);
    // A value outside the order steps to the first world instead of staying on itself as the last
    // world does, and its map name below falls back likewise.
    EXPECT_EQ(WorldProvider::GetNext(static_cast<WorldID>(77)), WorldID::W1_HILLS);
}

TEST(WorldProvider, MapNames) {
    const auto& order = WorldProvider::worldOrder();
    ASSERT_EQ(order.size(), 9u);
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(WorldProvider::GetMapName(order[i]), "map" + std::to_string(i + 1));
    EXPECT_EQ(WorldProvider::GetMapName(static_cast<WorldID>(77)), "map1");
}

}  // namespace
}  // namespace morvessa
