#include "engine/physics/PhysicsLayers.h"

#include <mutex>

namespace engine {

namespace {

struct LayerTable {
    std::array<std::string, PhysicsLayers::kCount> names;
    std::array<std::uint32_t, PhysicsLayers::kCount> masks;
    std::uint64_t revision = 0;

    LayerTable() { Reset(); }
    void Reset() {
        names.fill(std::string());
        names[0] = "Default";
        masks.fill(PhysicsLayers::kAllLayers);
        ++revision;
    }
};

// Layers are configured from the main thread at start-up, but a lock keeps a
// stray worker read from tearing a name.
std::mutex& TableMutex() {
    static std::mutex m;
    return m;
}

LayerTable& Table() {
    static LayerTable table;
    return table;
}

bool InRange(int index) { return index >= 0 && index < PhysicsLayers::kCount; }

}  // namespace

bool PhysicsLayers::Define(std::string_view name, int index) {
    if (!InRange(index) || name.empty()) return false;
    std::lock_guard lock(TableMutex());
    auto& t = Table();
    for (auto& n : t.names)
        if (n == name) n.clear();
    t.names[index] = std::string(name);
    return true;
}

int PhysicsLayers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    std::lock_guard lock(TableMutex());
    const auto& t = Table();
    for (int i = 0; i < kCount; ++i)
        if (t.names[i] == name) return i;
    return -1;
}

std::string PhysicsLayers::LayerToName(int index) {
    if (!InRange(index)) return {};
    std::lock_guard lock(TableMutex());
    return Table().names[index];
}

std::uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto name : names) mask |= LayerBit(NameToLayer(name));
    return mask;
}

void PhysicsLayers::SetCollides(int a, int b, bool collides) {
    if (!InRange(a) || !InRange(b)) return;
    std::lock_guard lock(TableMutex());
    auto& t = Table();
    if (collides) {
        t.masks[a] |= 1u << b;
        t.masks[b] |= 1u << a;
    } else {
        t.masks[a] &= ~(1u << b);
        t.masks[b] &= ~(1u << a);
    }
    ++t.revision;
}

bool PhysicsLayers::Collides(int a, int b) {
    if (!InRange(a) || !InRange(b)) return false;
    std::lock_guard lock(TableMutex());
    return (Table().masks[a] & (1u << b)) != 0;
}

std::uint32_t PhysicsLayers::CollisionMask(int layer) {
    if (!InRange(layer)) return 0;
    std::lock_guard lock(TableMutex());
    return Table().masks[layer];
}

std::uint64_t PhysicsLayers::revision() {
    std::lock_guard lock(TableMutex());
    return Table().revision;
}

void PhysicsLayers::ResetToDefaults() {
    std::lock_guard lock(TableMutex());
    Table().Reset();
}

}  // namespace engine
