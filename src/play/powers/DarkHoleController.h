#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class AudioSource;
class CircleCollider2D;
class ParticleSystem;
}  // namespace engine

namespace morvessa {

class BallBaseController;

// The vortex a black ball leaves: it pulls the balls inside toward its
// centre and swallows the nearest one at its heart, one at a time, for
// `duration` seconds.
class DarkHoleController : public engine::Component {
public:
    std::vector<engine::ParticleSystem*> emitters;
    // Set by the black ball that makes it.
    float scale = 1.f;
    float force = 2.f;
    float duration = 1.f;
    // Found (or made, radius 0.5) at the first frame when null.
    engine::CircleCollider2D* circleCollider = nullptr;
    std::vector<BallBaseController*> destroyBalls;
    engine::AudioSource* audioSource = nullptr;
    bool ended = false;
    double lastKill = -1.0;
    float elapsedKill = 0.05f;
    float killRadius = 0.5f;

    // A dark hole at `position` in the running scene.
    static DarkHoleController* Create(engine::Component& owner, engine::Vec2 position, float scale);

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void End();

private:
    void DropRemoved();
};

}  // namespace morvessa
