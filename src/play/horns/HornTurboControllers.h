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
class LineRenderer;
class Rigidbody2D;
class Scene;
class Transform;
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

// A stretched bolt from where it was made to its target: turned at the target
// and scaled to reach it, it strikes 0.4 s after it starts, with an
// explosion at the target scaled by the ball's size.
class LightningSpriteController : public engine::Component, public ISubemitterController {
public:
    float duration = 0.67f;
    float currentTime = 0.f;
    bool initiated = false;
    // Seconds between start and strike.
    float strikeDelay = 0.4f;
    // The bolt's drawing, drawn along the local up axis from 0 to 1.
    engine::LineRenderer* sprite = nullptr;
    bool flipX = false;
    bool flipY = false;
    std::string sound = "break";
    // Effect at the target; empty: a burst of sparks.
    std::string explosionTemplate;

    // A bolt at `position` in `scene` (what the lightning horn makes when its
    // template names no strike).
    static LightningSpriteController* Create(engine::Scene& scene, engine::Vec2 position);

    void Start() override;
    void Update() override;
    void Follow(BallBaseController* target, float delay) override;

    BallBaseController* target() const { return target_; }

private:
    bool TargetAlive() const;
    void Begin();
    void Strike();
    void DrawBolt();
    BallBaseController* target_ = nullptr;
    std::uint64_t targetCollider_ = 0;
};

// A spark that flies at its target and breaks it on touching it.
class LightningSubemitterController : public engine::Component, public ISubemitterController {
public:
    float vel = 10.f;
    engine::Rigidbody2D* rb = nullptr;
    bool hasCollided = false;

    // A spark with its body and trigger at `position` in `scene`.
    static LightningSubemitterController* Create(engine::Scene& scene, engine::Vec2 position);

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void Follow(BallBaseController* target, float delay) override;

    BallBaseController* target() const { return target_; }

private:
    bool TargetAlive() const;
    BallBaseController* target_ = nullptr;
    std::uint64_t targetCollider_ = 0;
};

// The laser turbo: a beam from the launcher along the aim that burns every
// ball in it, nearest first, and releases the launcher 1.4 s after it came.
class LaserController : public GenericHornController {
public:
    // Middle of the beam; null: `height` / 2 + `startOffset` along the laser's up axis.
    engine::Transform* center = nullptr;
    float height = 7.f;
    float width = 1.25f;
    float startOffset = 0.4f;
    engine::LineRenderer* beam = nullptr;

    bool IsTurbo() const override { return true; }
    HornType ReportType() const override { return HornType::LASER; }

    void Start() override;
    void OnDestroy() override;

    // Balls in the beam, nearest first (what the burn breaks, in order).
    std::vector<BallBaseController*> BallsInBeam() const;
    void Burn();

private:
    engine::Vec2 Center() const;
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

class DebacleHornController : public GenericHornController {
public:
    ParticleTrailController* trailParticle = nullptr;
    // The wave (an ExplosiveWaveController); empty: one made in code.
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
