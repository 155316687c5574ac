/*
 * Pulls balls toward a centre and removes them one by one until a timer closes the hole. The
 * trigger callbacks keep destroyBalls, a list of collider ids. FixedUpdate pushes the live balls
 * of that list inward, and Update takes the nearest one out and calls Vanish on it. Start
 * schedules End, whose ended flag stops both loops and refuses new balls while the object waits to
 * be destroyed.
 */
#include "play/balls/DarkHoleController.h"

#include <algorithm>

#include "core/MyTags.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "play/balls/BallBaseController.h"
#include "play/balls/GameLayers.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

namespace {

// Turns a stored id back into a collider. The result is null once the world no longer finds it or
// its object is marked destroyed, so callers must check it before use.
engine::Collider2D* Live(engine::Engine& engine, std::uint64_t id) {
    engine::PhysicsWorld* world = engine.GetSystem<engine::PhysicsWorld>();
    engine::Collider2D* collider = world ? world->FindCollider(id) : nullptr;
    if (!collider || !collider->gameObject() || collider->gameObject()->IsDestroyed()) return nullptr;
    return collider;
}

}  // namespace

engine::GameObject* DarkHoleController::CreatePlain(engine::Scene& scene, engine::Vec2 at) {
    engine::GameObject* hole = scene.CreateObject("DarkHole");
    if (auto* physics = scene.engine().GetSystem<engine::PhysicsWorld>())
        hole->layer = physics->layers().NameToLayer(GameLayers::TRIGGER);
    hole->transform().SetPosition(at);
    auto* trigger = hole->AddComponent<engine::CircleCollider2D>();
    trigger->isTrigger = true;
    trigger->radius = 0.5f;
    auto* swirl = hole->AddComponent<engine::ParticleSystem>();
    swirl->startColor = {0.22f, 0.08f, 0.32f, 0.9f};
    swirl->startLifetime = 0.5f;
    swirl->startSpeed = -0.6f;
    swirl->startSize = 0.12f;
    swirl->emitRadius = 0.45f;
    swirl->rateOverTime = 80.f;
    swirl->sortingOrder = 2;
    swirl->Play();
    // Added after the collider and the swirl, which its Awake looks up. No AudioSource is added
    // here, so End has no sound to fade.
    hole->AddComponent<DarkHoleController>();
    return hole;
}

void DarkHoleController::Awake() {
    circleCollider = gameObject()->GetComponent<engine::CircleCollider2D>();
    audioSource = gameObject()->GetComponentInChildren<engine::AudioSource>(true);
    if (emitters.empty()) emitters = gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true);
}

void DarkHoleController::Start() {
    transform().localScale = {scale, scale};
    Delay(duration, [this] { End(); });
}

void DarkHoleController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (ended || !other.gameObject() || !MyTags::IsBall(other.gameObject()->tag)) return;
    // An id is kept once, or FixedUpdate would push the same ball twice per step.
    if (std::find(destroyBalls.begin(), destroyBalls.end(), other.id()) == destroyBalls.end())
        destroyBalls.push_back(other.id());
}

void DarkHoleController::OnTriggerExit2D(engine::Collider2D& other) { std::erase(destroyBalls, other.id()); }

void DarkHoleController::FixedUpdate() {
    if (ended) return;
    const engine::Vec2 centre = transform().position();
    for (std::uint64_t id : destroyBalls) {
        engine::Collider2D* ball = Live(engine(), id);
        if (!ball) continue;
        auto* body = ball->gameObject()->GetComponent<engine::Rigidbody2D>();
        const engine::Vec2 toCentre = centre - ball->transform().position();
        // The push has the same strength at any distance. A ball practically at the centre is
        // skipped because it has no direction to normalize.
        if (body && toCentre.Length() > 1e-5f) body->AddForce(toCentre.Normalized() * force);
    }
}

void DarkHoleController::Update() {
    if (ended || destroyBalls.empty()) return;
    const float now = static_cast<float>(time().time());
    // With elapsedKill at 0.05, a kill at 1.00 s holds the next one back until 1.05 s. The hugely
    // negative starting value of lastKill lets the first ball go without a wait.
    if (now - lastKill < elapsedKill) return;
    // Dead ids must go first: distance() uses the result of Live without a null check, and
    // min_element needs a list that is not empty.
    std::erase_if(destroyBalls, [this](std::uint64_t id) { return Live(engine(), id) == nullptr; });
    if (destroyBalls.empty()) return;
    const engine::Vec2 centre = transform().position();
    auto distance = [this, centre](std::uint64_t id) {
        return engine::Vec2::Distance(Live(engine(), id)->transform().position(), centre);
    };
    auto nearest = std::min_element(destroyBalls.begin(), destroyBalls.end(),
                                    [&](std::uint64_t a, std::uint64_t b) { return distance(a) < distance(b); });
    // If the nearest ball is out of reach, so are the others. lastKill stays as it was, so the
    // next frame tries again. A scale of 2 gives a reach of 0.5 * 2 = 1 unit.
    if (distance(*nearest) > killRadius * scale) return;
    engine::Collider2D* collider = Live(engine(), *nearest);
    // The collider is fetched before this because erasing invalidates `nearest`. Erasing before
    // Vanish also keeps the ball from being picked again.
    destroyBalls.erase(nearest);
    lastKill = now;
    if (auto* ball = collider->gameObject()->GetComponent<BallBaseController>()) ball->Vanish();
}

void DarkHoleController::End() {
    if (ended) return;
    ended = true;
    if (circleCollider) circleCollider->SetEnabled(false);
    for (engine::ParticleSystem* emitter : emitters) emitter->Stop();
    if (audioSource) BehaviourExtensions::FadeOutSound(*this, *audioSource, 1.f);
    // The fade is started on this component, so the object stays two seconds longer.
    Delay(2.f, [this] { gameObject()->Destroy(); });
}

}  // namespace morvessa
