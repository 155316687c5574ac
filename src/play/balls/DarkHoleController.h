#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class AudioSource;
class CircleCollider2D;
class Collider2D;
class GameObject;
class ParticleSystem;
class Scene;
}  // namespace engine

namespace morvessa {

// The vortex a black ball leaves: for `duration` seconds it draws the balls
// inside it to its centre and makes the nearest one vanish, one at most
// every `elapsedKill` seconds, once it is close enough.
class DarkHoleController : public engine::Component {
public:
    std::vector<engine::ParticleSystem*> emitters;
    float scale = 1.f;
    float force = 2.f;
    float duration = 1.f;
    float elapsedKill = 0.05f;
    float killRadius = 0.5f;

    engine::CircleCollider2D* circleCollider = nullptr;
    engine::AudioSource* audioSource = nullptr;
    // Colliders of the balls inside, by id (a ball may go before the hole does).
    std::vector<std::uint64_t> destroyBalls;
    bool ended = false;
    float lastKill = -1e9f;

    // A hole without a template: a trigger and a swirl of dark particles.
    static engine::GameObject* CreatePlain(engine::Scene& scene, engine::Vec2 at);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

    void End();
};

}  // namespace morvessa
