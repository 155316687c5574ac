#pragma once

#include <vector>

#include "engine/Math.h"

namespace engine {
class Engine;
class GameObject;
}

namespace morvessa {

class BallBaseController;

// What a blast around a point reaches: each ball once, found by its body
// (its glow is wider and does not count), and each explodable bar once.
struct BlastReach {
    // The balls, in the order the physics query gives them (or nearest
    // first), without `self`.
    std::vector<BallBaseController*> balls;
    std::vector<engine::GameObject*> bars;

    static BlastReach Find(const engine::Engine& engine, engine::Vec2 centre, float radius, const engine::GameObject* self = nullptr,
                           bool nearestFirst = false);
    // Explodes every bar found.
    void ExplodeBars() const;
};

}  // namespace morvessa
