#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/render/SpriteSheets.h"

namespace engine {
class AudioSource;
class GameObject;
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

namespace morvessa {

class BallSpawnerController;
class Vulnerator;

// A horn hitting the core counts a core hit and makes the colored balls
// around it (and the level's gates) vulnerable for a while; until that time
// is over the core takes no hit and destroys the horns that touch it. When
// it recovers its emitters release a burst.
class CoreController : public engine::Component {
public:
    static constexpr const char* kTemplate = "Prefabs/Core";

    float vulnerabilityTime = 5.f;
    float vulnerabilityRadius = 3.f;
    float particlesPerSecond = 60.f;
    engine::ParticleSystem* particles = nullptr;
    // Empty at creation: every gate / emitter of the scene.
    std::vector<Vulnerator*> vulnerators;
    std::vector<BallSpawnerController*> spawners;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    engine::SpriteRef whiteSprite;
    engine::SpriteRef blackSprite;

    // Takes a hit (true at start, false while its balls are vulnerable).
    bool vulnerable = true;
    engine::AudioSource* audioSource = nullptr;
    float initialVolume = 1.f;

    static inline engine::Event<> OnCoreHit;

    void Awake() override;
    void Start() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    void Hit();
    // What a horn touching it asks: whether the touch is a hit. The hit's
    // own contact still answers yes when the core heard it first.
    bool TakesHorn() const;
    // The core of a scene object, or null.
    static CoreController* Of(engine::GameObject& object);

private:
    void Recover();
    std::int64_t hitFrame_ = -1;
};

}  // namespace morvessa
