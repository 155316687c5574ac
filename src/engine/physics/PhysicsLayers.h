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
// Each PhysicsWorld owns its table (PhysicsWorld::layers()), so two engines
// never see each other's layers. The world re-filters its fixtures when the
// matrix changes, so changes take effect at the next physics step. Main
// thread only.
class PhysicsLayers {
public:
    static constexpr int kCount = 32;
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

    PhysicsLayers() { ResetToDefaults(); }

    // Names `index` (0..31). A name already held by another index moves to
    // this one. Returns false (and changes nothing) for an index out of range
    // or an empty name.
    bool Define(std::string_view name, int index);
    // -1 for an unknown name.
    int NameToLayer(std::string_view name) const;
    // Empty text for an unnamed or out-of-range index.
    std::string LayerToName(int index) const;
    // The category bits of the named layers; unknown names add nothing.
    std::uint32_t GetMask(std::initializer_list<std::string_view> names) const;
    static constexpr std::uint32_t LayerBit(int index) {
        return index >= 0 && index < kCount ? (1u << index) : 0u;
    }

    void SetCollides(int a, int b, bool collides);
    bool Collides(int a, int b) const;
    // The layers that a body on `layer` collides with (its fixture mask bits).
    std::uint32_t CollisionMask(int layer) const;

    // Bumped on every change of the matrix so the world knows when to re-filter.
    std::uint64_t revision() const { return revision_; }

    // Back to "Default" only and everything colliding (for a fresh start).
    void ResetToDefaults();

private:
    std::array<std::string, kCount> names_;
    std::array<std::uint32_t, kCount> masks_{};
    std::uint64_t revision_ = 0;
};

}  // namespace engine
