#pragma once

#include <vector>

#include "engine/render/Renderable.h"
#include "engine/render/SpriteSheets.h"

namespace engine {

// Simple world-space particles: bursts and a steady rate, each particle flying
// straight out at a random angle with gravity, fading and shrinking over its life.
// All randomness comes from the engine's random(), so a seeded run repeats exactly.
class ParticleSystem : public Renderable {
public:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0.f;
        float lifetime = 1.f;
        float size = 0.2f;
        float rotation = 0.f;
    };

    SpriteRef sprite = SpriteSheets::GetSingle("Particles/soft");
    Color startColor;
    Color endColor{1.f, 1.f, 1.f, 0.f};   // multiplied onto startColor at the end of life
    float startLifetime = 1.f;
    float lifetimeVariation = 0.2f;       // +- fraction
    float startSpeed = 2.f;
    float speedVariation = 0.5f;          // +- fraction
    float startSize = 0.25f;
    float endSizeFactor = 0.2f;
    float gravity = 0.f;                  // world units / s^2, downwards when positive
    float emitRadius = 0.f;               // particles start within this circle
    float direction = 90.f;               // degrees, counter-clockwise from +x
    float spread = 360.f;                 // full cone angle in degrees
    float rateOverTime = 0.f;             // particles per second while playing
    int maxParticles = 500;
    bool playOnAwake = false;
    bool useUnscaledTime = false;         // keep moving while the game is paused

    void Emit(int count);
    void Play() { playing_ = true; }
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the simulation; Update calls it with the frame's delta.
    void Simulate(float dt);

    void Awake() override;
    void Update() override;
    void Draw(RenderDevice& device, const ViewTransform& view) override;

private:
    std::vector<Particle> particles_;
    bool playing_ = false;
    float emitDebt_ = 0.f;
};

}  // namespace engine
