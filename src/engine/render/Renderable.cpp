/*
 * Keeps one process-wide list of live renderables in creation order: construction takes the next
 * index and appends, destruction removes the pointer, so no entry outlives its object.
 */
#include "engine/render/Renderable.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Renderable*>& Registry() {
    static std::vector<Renderable*> all;
    return all;
}
std::uint64_t nextIndex = 1;
}  // namespace

Renderable::Renderable() : creationIndex_(nextIndex++) { Registry().push_back(this); }

Renderable::~Renderable() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Renderable*>& Renderable::All() { return Registry(); }

}  // namespace engine
