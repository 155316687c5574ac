#pragma once

// The balls with behaviours of their own: the explosive ball blows up balls
// of its color around it, the clock ball gives time, the multicolor ball
// bursts into plain balls and the black ball stops every horn and leaves a
// dark hole behind.

#include <cstdint>
#include <string>

#include "engine/Event.h"
#include "engine/Math.h"
#include "play/balls/BallBaseController.h"
#include "play/balls/ColoredBallController.h"

namespace engine {
class GameObject;
}

namespace morvessa {

class ExplosiveBallController : public ColoredBallController {
public:
    static constexpr const char* kTemplate = "Prefabs/ExplodableBall";
    // Seconds before an explosive ball reached by a blast blows up itself,
    // so chains ripple outwards.
    static constexpr float kChainDelay = 0.1f;

    // Shown when the ball goes without a blast; empty: a plain burst.
    std::string destroyEffect;
    // Shown at the blast, scaled to its radius; empty: a plain burst.
    std::string explosionEffect;
    // Blast radius = ballRadius x scale x explosionRadius (0.8 by default).
    float explosionRadius = 4.f;
    float ballRadius = 0.1f;

    // The blast's combo (capped at maxBallExplodedCombo), for the turbo bar.
    static inline engine::Event<std::int32_t> OnDidCombo;
    // Balls the blast broke, for the star score.
    static inline engine::Event<std::int32_t> OnExploded;

    float BlastRadius() const { return ballRadius * scale * explosionRadius; }

    void Start() override;
    void Refresh() override;
    void Explode(bool positiveAction) override;
    void CreateDestroyExplosion() override;
    // Removed without a blast.
    void InvalidHit() override;

private:
    void Blast();
};

class ClockBallController : public ColoredBallController {
public:
    static constexpr const char* kTemplate = "Prefabs/ClockBall";
    // Where the time label flies: the level timer's corner of the board.
    static constexpr engine::Vec2 kTimerPoint{-1.7f, 5.3f};
    static constexpr float kLabelFlightTime = 0.7f;

    std::int32_t seconds = 5;
    std::string destroyEffect;
    // The time label (a child, "TimeLabel" unless set).
    engine::GameObject* gift = nullptr;

    // The player broke a clock ball: the level timer adds `seconds`.
    static inline engine::Event<std::int32_t> OnAddTime;

    void Awake() override;
    void Start() override;
    void Refresh() override;
    void Explode(bool positiveAction) override;
    void CreateDestroyExplosion() override;
    void InvalidHit() override;

private:
    void SendLabel();
};

// Not colored: every horn but a phantom one breaks it and stops; broken by
// the player it bursts into plain balls, one per count of each color.
class MulticolorBallController : public BallBaseController {
public:
    static constexpr const char* kTemplate = "Prefabs/MulticolorBall";

    float explosionForce = 5.f;
    std::string ballTemplate = "Prefabs/Ball";
    std::string explosionEffect;
    // In the burst's order: blue, red, pink, yellow, green.
    std::int32_t blueNum = 1, redNum = 1, pinkNum = 1, yellowNum = 1, greenNum = 1;
    // Whether the new balls of a color carry a score gift of it.
    bool bluePrize = false, redPrize = false, pinkPrize = false, yellowPrize = false, greenPrize = false;

    void Start() override;

protected:
    HitResult OnInteract(const HornHit& horn) override;
    void OnDie(bool positiveAction) override;
    void OnVanish() override;

private:
    void Burst();
    void ShrinkAndDestroy();
};

// Blocks horns: any horn that touches it stops, and any but a phantom horn
// kills it. Killed without reward (or vanishing) it leaves a dark hole.
class BallBlackController : public BallBaseController {
public:
    static constexpr const char* kTemplate = "Prefabs/BlackBall";

    float darkHoleScale = 2.f;
    std::string darkHoleTemplate = "Prefabs/DarkHole";
    // Shown when the player's blast killed it; empty: a plain dark burst.
    std::string darkParticlesEffect;

    void Start() override;

protected:
    HitResult OnInteract(const HornHit& horn) override;
    void OnDie(bool positiveAction) override;
    void OnVanish() override;

private:
    void LeaveDarkHole();
};

}  // namespace morvessa
