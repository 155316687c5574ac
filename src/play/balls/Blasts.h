#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Event.h"

namespace morvessa {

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

    void Start() override;
    void Blast();

private:
    bool blasted_ = false;
};

// The debacle horn's wave: it grows to the debacle size in 0.6 s and every
// ball it reaches dies, colored ones as the player's break, black and
// multicolor ones without reward.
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
