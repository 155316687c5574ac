#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace morvessa {

// A one-shot particle burst that removes its object once the particles are gone.
class BallBurstEffect : public engine::Component {
public:
    int count = 18;
    engine::ParticleSystem* particles = nullptr;

    void Start() override;
    void Update() override;

    // A burst object in the engine's active scene at `position`, scaled to
    // `scale`, its particles tinted `tint`.
    static engine::GameObject* Create(engine::Engine& engine, engine::Vec2 position, float scale, engine::Color tint);
};

}  // namespace morvessa
