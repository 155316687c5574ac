#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Collider2D;
class GameObject;
}  // namespace engine

namespace morvessa {

// Draws the turbo particles of good shots into the turbo bar. Only visual:
// the charge itself comes from the combos. Sits in the world where the bar is
// seen; a particle with a body that enters its trigger is taken over, and so
// is any particle that appears in the field without one.
class TurboParticleGuideController : public engine::Component {
public:
    engine::Vec2 particleTarget{};
    std::vector<engine::GameObject*> particleList;
    float removeDistance = 0.4f;
    float speed = 10.f;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    void Take(engine::GameObject* particle);

private:
    std::vector<engine::GameObject*> released_;
};

}  // namespace morvessa
