/*
 * Spawns, moves and draws short-lived sprites in world space. Update passes the frame's delta to
 * Simulate, which emits what the rate calls for, moves the particles and removes the expired ones;
 * Draw works out fade and size from age alone and changes no state. Emit can also be called
 * directly for a burst, whether or not the system is playing.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {

void ParticleSystem::Awake() {
    if (playOnAwake) playing_ = true;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    // Drops the pending fraction, so a later Play starts from zero.
    emitDebt_ = 0.f;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // Not on an object yet: no engine to draw the numbers from, nowhere to show them.
    if (!gameObject()) return;
    Random& rng = engine().random();
    Vec2 origin = transform().position();
    // Particles beyond maxParticles are skipped, not queued for later.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        float angle = direction + rng.Range(-spread * 0.5f, spread * 0.5f);
        float speed = startSpeed * (1.f + rng.Range(-speedVariation, speedVariation));
        p.velocity = Vec2{1.f, 0.f}.Rotated(angle) * speed;
        p.position = origin;
        if (emitRadius > 0.f) {
            float a = rng.Range(0.f, 360.f);
            // The square root spreads the points evenly over the circle's area; a plain random
            // radius would crowd the centre.
            float r = emitRadius * std::sqrt(rng.Value());
            p.position += Vec2{1.f, 0.f}.Rotated(a) * r;
        }
        // The floor keeps the lifetime above zero, since Draw divides by it.
        p.lifetime = std::max(0.01f, startLifetime * (1.f + rng.Range(-lifetimeVariation, lifetimeVariation)));
        p.size = startSize;
        p.rotation = rng.Range(0.f, 360.f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.f) return;
    if (playing_ && rateOverTime > 0.f) {
        emitDebt_ += rateOverTime * dt;
        // Only whole particles are emitted and the rest is carried over: 50 per second at 1/60 s
        // adds 0.83 a step, giving none at first, then one with 0.67 left.
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
    }
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::Update() {
    Simulate(useUnscaledTime ? time().unscaledDeltaTime() : time().deltaTime());
}

void ParticleSystem::Draw(RenderDevice& device, const ViewTransform& view) {
    if (!sprite || particles_.empty()) return;
    float ppu = view.PixelsPerUnit();
    Vec2 scale = gameObject() ? transform().lossyScale() : Vec2{1.f, 1.f};
    for (const Particle& p : particles_) {
        float t = Clamp01(p.age / p.lifetime);
        Color end{startColor.r * endColor.r, startColor.g * endColor.g, startColor.b * endColor.b, startColor.a * endColor.a};
        Color c = Color::Lerp(startColor, end, t);
        float s = p.size * (1.f + (endSizeFactor - 1.f) * t) * ppu;
        Vec2 centre = view.WorldToScreen(p.position);
        // DrawSprite takes a top-left corner, so half the scaled size is taken off the centre.
        device.DrawSprite(sprite, {centre.x - s * scale.x * 0.5f, centre.y - s * scale.y * 0.5f, s * scale.x, s * scale.y},
                          p.rotation, c);
    }
}

}  // namespace engine
