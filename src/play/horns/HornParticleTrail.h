#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "core/Enumerations.h"

namespace engine {
class ParticleSystem;
}

namespace morvessa {

// ParticleTrailController: a trail of particles behind a flying horn, emitted
// by distance travelled (not by time), so a slow black horn leaves as dense a
// trail as a fast one. The horn detaches it when it dies so the last
// particles fade where they are instead of vanishing with the horn.
class ParticleTrailController : public engine::Component {
public:
    // The particle system on this object (taken at the first frame).
    engine::ParticleSystem* particleSettings = nullptr;
    // Particles per world unit while emitting (0 when stopped).
    float particleEmission = 0.f;
    // The trail's color, fixed by the first StartEmission.
    std::optional<BallColor> color;
    float rateOverDistance = 70.f;
    // Emit from the start (the horn's always-on trail); the hit trail waits.
    bool emitOnStart = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    // The first call fixes the color (the particles take its RGB value).
    void StartEmission(BallColor color);
    void StopEmission();
    // Leaves the parent: stays where it is while the horn goes on or dies.
    void Detach();
    // Destroys the trail's object after `seconds` of game time.
    void Die(float seconds);

    bool emitting() const { return particleEmission > 0.f; }

private:
    void TakeParticles();
    engine::Vec2 lastPosition_{};
    float debt_ = 0.f;
};

}  // namespace morvessa
