#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "play/balls/HitResult.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "play/horns/HornSettings.h"
#include "core/Enumerations.h"
#include "play/level/LevelHornEvents.h"

namespace engine {
class CircleCollider2D;
class Collider2D;
class GameObject;
class Rigidbody2D;
class SpriteRenderer;
class Transform;
struct Collision2D;
}  // namespace engine

namespace morvessa {

class HornNeedleController;
class ParticleTrailController;

// "Was valid: True, was useful: False, has collided: False, phantomAvoidance: False, ballsBroken: 0"
std::string ToString(const HitResult& result);

// Base of everything the launcher fires: the horns, the lightning and
// debacle horns and the laser. Raises the three horn events with itself and
// mirrors spawn/destroy to LevelHornEvents for the level controller.
class GenericHornController : public engine::Component {
public:
    std::int32_t ballsBroken = 0;

    // The horn exists (its first frame).
    static inline engine::Event<GenericHornController*> OnHornSpawned;
    // The launcher may fire again.
    static inline engine::Event<GenericHornController*> OnHornUnlocked;
    // The horn is gone.
    static inline engine::Event<GenericHornController*> OnHornDestroyed;

    void FireOnHornSpawned();
    void FireOnHornUnlocked();
    void FireOnHornDestroyed();
    std::int32_t GetBallsBroken() const { return ballsBroken; }
    // Lightning, debacle horns and the laser.
    virtual bool IsTurbo() const { return false; }
    // Horns with a second tap (black, bomb, multiple).
    virtual bool IsSpecial() const { return false; }
    // What the level controller is told about this horn.
    virtual HornType ReportType() const { return HornType::NORMAL; }
    HornReport Report() const { return {ReportType(), ballsBroken}; }

    // Parts of the level that horns touch but that live elsewhere (cores,
    // bars, the turbo bar). Each is optional; unset, the horn takes the
    // conservative answer noted beside it.
    struct Hooks {
        // Whether the level lets combos send turbo particles. Unset: no.
        std::function<bool()> turboAllowed;
        // Whether a core (tagged CORE) is vulnerable now. Unset: no.
        std::function<bool(engine::GameObject& core)> isCoreVulnerable;
        // Hit() of a breakable bar; Explode() of an explodable bar. Unset: nothing.
        std::function<void(engine::GameObject& bar)> hitBar;
        std::function<void(engine::GameObject& bar)> explodeBar;
        // Lightning strikes and debacle wave size (Part of the habilities);
        // unset: the hability stats.
        std::function<std::int32_t()> lightningEmissions;
        std::function<float()> debacleSize;
    };
    static Hooks& hooks();
};

// The plain, phantom and rainbow horns, the children of a multiple horn, and
// the base of the horns with a second tap.
class HornController : public GenericHornController {
public:
    // A flight's combo, reported when the horn goes (the turbo bar listens).
    static inline engine::Event<std::int32_t> OnDidCombo;
    // A turbo particle left `position` (it flies to the turbo bar; visual only).
    static inline engine::Event<engine::Vec2> OnTurboParticle;

    // ---- settings ----
    // Burst created when the horn dies; empty: a particle burst in its color.
    std::string collisionTemplate;
    // Where bursts appear; null: the horn's own transform.
    engine::Transform* particlePosition = nullptr;
    ParticleTrailController* hitTrail = nullptr;
    ParticleTrailController* particleTrail = nullptr;
    // Sound object of a stop or death; empty: a one-shot of `hitClip`.
    std::string soundTemplate;
    // Turbo particle; empty: a small glowing particle.
    std::string turboParticleTemplate;
    std::string fireClip = "fire";
    std::string hitClip = "break";
    std::string bounceClip = "bounce";

    // ---- state ----
    std::int32_t id = -1;
    BallColor color = BallColor::BLUE;
    HornType type = HornType::NORMAL;
    std::shared_ptr<HornSettings> originalSettings;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    engine::Rigidbody2D* rb = nullptr;
    engine::CircleCollider2D* circleCollider = nullptr;
    HornNeedleController* needle = nullptr;
    // Ball colliders touched since the last physics step, by collider id (a
    // ball may be freed before the step that handles it).
    std::vector<std::uint64_t> collisionBalls;
    std::int32_t bounces = 0;
    bool hasCollided = false;
    std::int32_t sameColorCurrentInteractions = 0;
    std::int32_t sameColorInteractions = 0;
    bool bounced = false;
    bool isInstance = false;
    std::int32_t turboParticleCount = 0;

    // 10 BLACK, 8 MULTIPLE, 9 BOMB, 13 any other.
    static float GetVelocity(HornType type);

    // Called by the launcher right after creating the horn (and by a
    // multiple horn for its children).
    void SetUp(std::shared_ptr<HornSettings> settings, bool isInstance);
    bool WasUseful() const { return ballsBroken > 0; }
    // 0 for a child of a multiple horn, else the bounce hability's rule.
    std::int32_t GetMaxBounces() const;
    HornType ReportType() const override { return type; }
    bool IsSpecial() const override { return false; }
    // "HornController(type: NORMAL, color: PINK)"
    std::string ToString() const;

    // ---- moments ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnDestroy() override;

    // ---- what happens to it ----
    void TriggerEnter(engine::Collider2D& other);
    void TriggerExit(engine::Collider2D& other);
    void InteractBall(engine::Collider2D& ball);
    void EmitTurboParticles(engine::Vec2 position);
    // Burst, sound, then DestroyMe.
    virtual void Die();
    // Reports the combo, lets the trails go and destroys the horn (once).
    virtual void DestroyMe();

protected:
    // Turns the up axis along the velocity.
    void FaceVelocity();
    void CreateBurst(engine::Vec2 position, float scale);
    void CreateSound();
    void PlayClip(const std::string& clip, float volume = 1.f);
    bool destroying_ = false;

private:
    void TakeParts();
};

// Horns that take a second tap while they fly; the launcher stays blocked
// for their whole flight.
class SpecialHornController : public HornController {
public:
    std::int32_t secondClickNum = 0;
    std::int32_t maxClicks = 1;

    bool IsSpecial() const override { return true; }
    // Press while this horn flies (world position).
    virtual void SecondClickPre(engine::Vec2 targetPosition);
    // Release: counts the tap, then acts while taps are left.
    virtual void SecondClick(engine::Vec2 targetPosition);
    virtual void OnSecondClickPre(engine::Vec2 /*targetPosition*/) {}
    virtual void OnSecondClick(engine::Vec2 /*targetPosition*/) {}
};

}  // namespace morvessa
