/*
 * Keeps layer names and a symmetric collision matrix, one 32-bit mask per layer, where bit b of
 * masks_[a] says whether a and b collide.
 */
#include "engine/physics/PhysicsLayers.h"

namespace engine {

namespace {

bool InRange(int index) { return index >= 0 && index < PhysicsLayers::kCount; }

}  // namespace

bool PhysicsLayers::Define(std::string_view name, int index) {
    if (!InRange(index) || name.empty()) return false;
    // Clearing the old holder first keeps a name on one index at most.
    for (auto& n : names_)
        if (n == name) n.clear();
    names_[index] = std::string(name);
    return true;
}

int PhysicsLayers::NameToLayer(std::string_view name) const {
    // Unnamed slots hold empty strings, so an empty name would match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

std::string PhysicsLayers::LayerToName(int index) const {
    if (!InRange(index)) return {};
    return names_[index];
}

std::uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) const {
    std::uint32_t mask = 0;
    for (auto name : names) mask |= LayerBit(NameToLayer(name));
    return mask;
}

void PhysicsLayers::SetCollides(int a, int b, bool collides) {
    if (!InRange(a) || !InRange(b)) return;
    if (collides) {
        // Both halves change together: SetCollides(3, 5, false) clears bit 5 of masks_[3] and bit
        // 3 of masks_[5].
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    } else {
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    }
    ++revision_;
}

bool PhysicsLayers::Collides(int a, int b) const {
    if (!InRange(a) || !InRange(b)) return false;
    return (masks_[a] & (1u << b)) != 0;
}

std::uint32_t PhysicsLayers::CollisionMask(int layer) const {
    if (!InRange(layer)) return 0;
    return masks_[layer];
}

void PhysicsLayers::ResetToDefaults() {
    names_.fill(std::string());
    names_[0] = "Default";
    masks_.fill(kAllLayers);
    // Counts on rather than restarting, so a world holding an earlier revision notices the reset.
    ++revision_;
}

}  // namespace engine
