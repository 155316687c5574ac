/*
 * Steers tagged particles to the point where this object stood at Start, then stops their emission
 * and destroys them a second later. Particles come in through the trigger or through the scan in
 * Update, and both ways end in Take, which refuses duplicates. On arrival a particle moves from
 * particleList to released_, so it is not taken again while it waits to be destroyed.
 */
#include "play/powers/TurboParticleGuideController.h"

#include <algorithm>

#include "core/MyTags.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

namespace {

bool Contains(const std::vector<engine::GameObject*>& list, const engine::GameObject* object) {
    return std::find(list.begin(), list.end(), object) != list.end();
}

}  // namespace

void TurboParticleGuideController::Start() { particleTarget = transform().position(); }

void TurboParticleGuideController::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject* object = other.gameObject();
    if (object && object->tag == MyTags::PARTICLE_TURBO) Take(object);
}

void TurboParticleGuideController::Take(engine::GameObject* particle) {
    if (!particle || Contains(particleList, particle) || Contains(released_, particle)) return;
    particleList.push_back(particle);
}

void TurboParticleGuideController::Update() {
    // Particles without a body never touch the trigger: pick them up here.
    // Guided particles are known by address only: one is alive while the
    // scene still lists it.
    const std::vector<engine::GameObject*> live = gameObject()->scene().FindObjectsWithTag(MyTags::PARTICLE_TURBO, true);
    for (engine::GameObject* particle : live)
        if (!particle->GetComponent<engine::Rigidbody2D>() && !particle->IsDestroyed()) Take(particle);
    // Forgetting addresses the scene no longer lists lets a new particle that reuses an old
    // address be taken.
    std::erase_if(released_, [&live](engine::GameObject* p) { return !Contains(live, p); });

    const float dt = time().deltaTime();
    // Going backwards, an erase at k leaves the indexes still to visit unchanged.
    for (std::size_t k = particleList.size(); k-- > 0;) {
        engine::GameObject* particle = particleList[k];
        // The lookup must come first: the pointer may be stale, and IsDestroyed would read through
        // it.
        if (!Contains(live, particle) || particle->IsDestroyed()) {
            particleList.erase(particleList.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        const engine::Vec2 at = particle->transform().position();
        const float d = engine::Vec2::Distance(at, particleTarget);
        if (d < removeDistance) {
            if (auto* emitter = particle->GetComponent<engine::ParticleSystem>()) emitter->Stop();
            // The particle may be gone before the second is over, so the callback looks it up
            // again by address.
            BehaviourExtensions::Delay(*this, 1.f, [this, particle] {
                if (Contains(gameObject()->scene().FindObjectsWithTag(MyTags::PARTICLE_TURBO, true), particle))
                    particle->Destroy();
            });
            released_.push_back(particle);
            particleList.erase(particleList.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        const engine::Vec2 toward = (particleTarget - at) * (1.f / d);
        // With the target 4 units away along +y and speed 10, this gives (-4, 10): the leftward
        // share fades with the distance and bends the path.
        const engine::Vec2 velocity = engine::Vec2{-d, 0.f} + toward * speed;
        if (auto* body = particle->GetComponent<engine::Rigidbody2D>())
            body->SetVelocity(velocity);
        else
            particle->transform().SetPosition(at + velocity * dt);
    }
}

}  // namespace morvessa
