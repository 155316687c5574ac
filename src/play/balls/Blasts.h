#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Event.h"

namespace morvessa {

class BallBaseController;

// What the turbo blasts (the debacle wave, the laser, the lightning bolt) do
// to a ball they reach, after `delay` seconds: a colored ball breaks as the
// player's own break, with its reward; a black or multicolor ball is
// removed without one.
void KillReachedBall(BallBaseController& ball, float delay = 0.f);

// The bomb's blast: a quarter of a second after it is placed it kills every
// ball within the bomb radius, of any kind and color, nearest first, one
// every simultaneousBallBreakElapsed seconds, and breaks explodable bars.
class Explosion : public engine::Component {
public:
    static constexpr const char* kTemplate = "Prefabs/Explosion";
    static constexpr float kFuse = 0.25f;

    // World units; 0: the bomb radius of the habilities (story mode).
    float radius = 0.f;

    static inline engine::Event<std::int32_t> OnExploded;

    // Balls the blast reached (0 until it went off).
    std::int32_t count = 0;

    void Start() override;
    void Blast();
    bool HasBlasted() const { return blasted_; }

private:
    void ShowBlast(float radius);
    bool blasted_ = false;
};

// The debacle horn's wave: it grows to the debacle size in 0.6 s and every
// ball it reaches dies by KillReachedBall.
class ExplosiveWaveController : public engine::Component {
public:
    static constexpr const char* kTemplate = "Prefabs/ExplosiveWave";

    // Diameter at the end; 0: the debacle size of the habilities (story mode).
    float size = 0.f;
    float growTime = 0.6f;

    void Start() override;
    void FixedUpdate() override;

private:
    void Finish();
    float elapsed_ = 0.f;
    float target_ = 0.f;
    bool done_ = false;
};

// A part of a structure that crushes the balls that run into it.
class BallCrasher : public engine::Component {
public:
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};

}  // namespace morvessa
