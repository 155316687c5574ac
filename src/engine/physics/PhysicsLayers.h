#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 named physics layers and the matrix of which layers collide.
//
// A layer index is the bit of a fixture's category: layer 3 is category
// 1 << 3. Every pair of layers collides until SetCollides turns it off. Layer
// 0 is "Default" from the start; the game names its own layers at start-up.
//
// The table is shared by the whole process (layer names are project
// configuration, like tags). PhysicsWorld re-filters its fixtures when the
// matrix changes, so changes take effect at the next physics step.
class PhysicsLayers {
public:
    static constexpr int kCount = 32;
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

    // Names `index` (0..31). A name already held by another index moves to
    // this one. Returns false (and changes nothing) for an index out of range
    // or an empty name.
    static bool Define(std::string_view name, int index);
    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // Empty text for an unnamed or out-of-range index.
    static std::string LayerToName(int index);
    // The category bits of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr std::uint32_t LayerBit(int index) {
        return index >= 0 && index < kCount ? (1u << index) : 0u;
    }

    static void SetCollides(int a, int b, bool collides);
    static bool Collides(int a, int b);
    // The layers that a body on `layer` collides with (its fixture mask bits).
    static std::uint32_t CollisionMask(int layer);

    // Bumped on every change of the matrix so worlds know when to re-filter.
    static std::uint64_t revision();

    // Back to "Default" only and everything colliding (for a fresh start).
    static void ResetToDefaults();
};

}  // namespace engine
