#pragma once

#include <box2d/box2d.h>

#include <cstdint>

namespace engine {

// What we keep in a fixture's user data: the collider's id and its physics
// layer, packed into the one integer Box2D gives us.
//
// The layer lives here rather than in b2Filter because Box2D's category
// bits are only 16 wide and we have 32 layers; our contact filter and the
// queries read it from here. Id 0 marks a fixture that is not ours.
namespace fixture_tag {

inline constexpr int kLayerBits = 8;

inline std::uintptr_t Make(std::uint64_t colliderId, int layer) {
    return static_cast<std::uintptr_t>((colliderId << kLayerBits) |
                                       (static_cast<std::uint64_t>(layer) & 0xFFu));
}

inline std::uintptr_t Raw(const b2Fixture* fixture) {
    // b2Fixture::GetUserData has no const overload in 2.4.1.
    return const_cast<b2Fixture*>(fixture)->GetUserData().pointer;
}

inline std::uint64_t IdOf(const b2Fixture* fixture) {
    return static_cast<std::uint64_t>(Raw(fixture)) >> kLayerBits;
}

inline int LayerOf(const b2Fixture* fixture) { return static_cast<int>(Raw(fixture) & 0xFFu); }

// The layer's bit, 0 for a fixture that is not ours.
inline std::uint32_t LayerBitOf(const b2Fixture* fixture) {
    if (IdOf(fixture) == 0) return 0;
    int layer = LayerOf(fixture);
    return layer < 32 ? (1u << layer) : 0u;
}

}  // namespace fixture_tag
}  // namespace engine
