/*
 * Shows a short burst of particles and then removes its own object. Create builds the object in
 * code and hands over its particle system; Start emits the particles in one go, and Update
 * destroys the object once they have died out.
 */
#include "play/balls/BallBurstEffect.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace morvessa {

void BallBurstEffect::Start() {
    // An effect not built by Create has no system set yet, so it takes the one on its own object.
    if (!particles) particles = gameObject()->GetComponent<engine::ParticleSystem>();
    if (particles) particles->Emit(count);
}

void BallBurstEffect::Update() {
    // Without a particle system the object goes at once instead of staying forever.
    if (!particles || !particles->IsAlive()) gameObject()->Destroy();
}

engine::GameObject* BallBurstEffect::Create(engine::Engine& engine, engine::Vec2 position, float scale,
                                            engine::Color tint) {
    engine::GameObject* object = engine.scenes().activeScene().CreateObject("BallBurst");
    object->transform().SetPosition(position);
    object->transform().localScale = {scale, scale};
    auto* ps = object->AddComponent<engine::ParticleSystem>();
    ps->startColor = tint;
    ps->startLifetime = 0.35f;
    ps->startSpeed = 1.6f;
    ps->startSize = 0.12f;
    ps->endSizeFactor = 0.1f;
    ps->emitRadius = 0.1f;
    ps->sortingOrder = 1;
    auto* effect = object->AddComponent<BallBurstEffect>();
    effect->particles = ps;
    return object;
}

}  // namespace morvessa
