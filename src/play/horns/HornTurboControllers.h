#pragma once

// The lightning and debacle turbo horns. Neither has a bounce limit: they
// fly off walls until they touch a ball or a destroyer, and release the
// launcher at once.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "play/horns/HornController.h"

namespace engine {
class Collider2D;
class GameObject;
class Rigidbody2D;
}  // namespace engine

namespace morvessa {

class BallBaseController;
class HornNeedleController;
class ParticleTrailController;

// A strike sent at one ball by the lightning horn.
class ISubemitterController {
public:
    virtual ~ISubemitterController() = default;
    // Goes for `target` after `delay` seconds of game time.
    virtual void Follow(BallBaseController* target, float delay) = 0;
};

// The strike used when the lightning horn's template names none: a bolt line
// from where it was made to the target, which then dies (a positive action
// for a colored ball, negative for the others).
class HornLightningBolt : public engine::Component, public ISubemitterController {
public:
    // Seconds between start and strike.
    float strikeDelay = 0.4f;

    void Follow(BallBaseController* target, float delay) override;

private:
    void Begin(BallBaseController* target);
    void Strike();
    BallBaseController* target_ = nullptr;
    std::uint64_t targetCollider_ = 0;
};

class LightningHornController : public GenericHornController {
public:
    // Trail child (found at the first frame when null).
    ParticleTrailController* trailParticle = nullptr;
    std::string explosionParticleTemplate;
    // Object with an ISubemitterController; empty: HornLightningBolt.
    std::string subemitterTemplate;
    HornNeedleController* needle = nullptr;
    engine::Rigidbody2D* rb = nullptr;
    bool hasCollided = false;
    std::int32_t id = -1;

    bool IsTurbo() const override { return true; }
    HornType ReportType() const override { return HornType::LIGHTNING; }

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void TriggerEnter(engine::Collider2D& other);
    void ExplodeMultiple(std::vector<BallBaseController*> targets, std::int32_t maxEmit, engine::Vec2 position);
    void Explode();
};

// The wave made when the debacle template names none: it grows to `size`
// (diameter) over 0.6 s and every ball it reaches dies.
class HornDebacleWave : public engine::Component {
public:
    float size = 6.f;
    float growTime = 0.6f;

    void Start() override;
    void FixedUpdate() override;

private:
    float elapsed_ = 0.f;
    bool done_ = false;
};

class DebacleHornController : public GenericHornController {
public:
    ParticleTrailController* trailParticle = nullptr;
    // Empty: HornDebacleWave.
    std::string explosionWaveTemplate;
    HornNeedleController* needle = nullptr;
    engine::Rigidbody2D* rb = nullptr;
    bool hasCollided = false;
    std::int32_t id = -1;

    bool IsTurbo() const override { return true; }
    HornType ReportType() const override { return HornType::DEBACLE; }

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void TriggerEnter(engine::Collider2D& other);
};

}  // namespace morvessa
