/*
 * Pulls balls towards a centre and removes them one at a time. FixedUpdate gathers the balls
 * within reach into destroyBalls and pushes them inward, while Update takes the nearest one that
 * has come close enough and makes it vanish. Both call DropRemoved before using the list, because
 * it holds plain pointers to balls that may have gone since. End, scheduled by Start, sets ended,
 * which halts both updates before the object is destroyed.
 */
#include "play/powers/DarkHoleController.h"

#include <algorithm>

#include "core/MyTags.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "play/balls/BallBaseController.h"
#include "play/balls/BallManager.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

DarkHoleController* DarkHoleController::Create(engine::Component& owner, engine::Vec2 position, float scale) {
    engine::GameObject* object = owner.gameObject()->scene().CreateObject("DarkHole");
    object->transform().SetPosition(position);
    auto* swirl = object->AddComponent<engine::ParticleSystem>();
    swirl->startColor = {0.35f, 0.1f, 0.5f, 0.9f};
    swirl->startLifetime = 0.5f;
    swirl->startSpeed = -0.8f;
    swirl->startSize = 0.16f;
    swirl->emitRadius = 0.5f;
    swirl->rateOverTime = 60.f;
    swirl->sortingOrder = 2;
    swirl->Play();
    auto* hole = object->AddComponent<DarkHoleController>();
    hole->emitters.push_back(swirl);
    // Start applies the scale to the transform, so it has to be set before that runs.
    hole->scale = scale;
    return hole;
}

void DarkHoleController::Start() {
    transform().localScale = {scale, scale};
    // A collider already on the object keeps its own radius and settings.
    if (!circleCollider) circleCollider = gameObject()->GetComponent<engine::CircleCollider2D>();
    if (!circleCollider) {
        circleCollider = gameObject()->AddComponent<engine::CircleCollider2D>();
        circleCollider->radius = 0.5f;
        circleCollider->isTrigger = true;
    }
    BehaviourExtensions::Delay(*this, duration, [this] { End(); });
}

void DarkHoleController::DropRemoved() {
    const std::vector<BallBaseController*> live = BallManager::GetScenaryBalls();
    std::erase_if(destroyBalls, [&live](BallBaseController* ball) {
        // The order matters: the list search compares pointers only, so a ball no longer known to
        // BallManager is dropped without being touched. Balls that have become immune are let go
        // as well.
        return std::find(live.begin(), live.end(), ball) == live.end() || ball->gameObject()->IsDestroyed() ||
               ball->IsInmune();
    });
}

void DarkHoleController::FixedUpdate() {
    if (ended) return;
    const engine::Vec2 centre = transform().position();
    // The collider's radius is unscaled, so 0.5 at scale 2 reaches 1 unit.
    const float reach = (circleCollider ? circleCollider->radius : 0.5f) * scale;
    DropRemoved();
    for (engine::Collider2D* collider : engine::Physics2D::OverlapCircleAll(centre, reach)) {
        engine::GameObject* object = collider->gameObject();
        if (!object || object->IsDestroyed() || !MyTags::IsBall(object->tag)) continue;
        auto* ball = object->GetComponentInParent<BallBaseController>();
        // The same ball overlaps step after step, and a duplicate entry would double its pull.
        // Once listed, a ball is still pulled after leaving the reach.
        if (ball && !ball->IsInmune() && std::find(destroyBalls.begin(), destroyBalls.end(), ball) == destroyBalls.end())
            destroyBalls.push_back(ball);
    }
    for (BallBaseController* ball : destroyBalls) {
        auto* body = ball->gameObject()->GetComponent<engine::Rigidbody2D>();
        const engine::Vec2 toward = centre - ball->transform().position();
        const float length = toward.Length();
        // Dividing by the length makes the pull equally strong at any distance: an offset of (3,
        // 4) with force 10 gives (6, 8). The length check avoids dividing by zero at the centre.
        if (body && length > 1e-5f) body->AddForce(toward * (force / length));
    }
}

void DarkHoleController::Update() {
    if (ended || destroyBalls.empty()) return;
    const double now = time().time();
    // A negative lastKill means no ball has been taken yet, so the first one does not wait.
    if (lastKill >= 0.0 && now - lastKill < elapsedKill) return;
    DropRemoved();
    if (destroyBalls.empty()) return;
    const engine::Vec2 centre = transform().position();
    std::stable_sort(destroyBalls.begin(), destroyBalls.end(), [&](BallBaseController* a, BallBaseController* b) {
        return engine::Vec2::Distance(a->transform().position(), centre) <
               engine::Vec2::Distance(b->transform().position(), centre);
    });
    BallBaseController* nearest = destroyBalls.front();
    // If the nearest ball is too far out, so are the rest. lastKill stays as it was, so the next
    // frame tries again.
    if (engine::Vec2::Distance(nearest->transform().position(), centre) > killRadius * scale) return;
    // Taken off the list before Vanish, so no pointer to the ball is left behind whatever happens
    // to it.
    destroyBalls.erase(destroyBalls.begin());
    lastKill = now;
    nearest->Vanish();
}

void DarkHoleController::End() {
    if (ended) return;
    ended = true;
    if (circleCollider) circleCollider->SetEnabled(false);
    for (engine::ParticleSystem* emitter : emitters)
        if (emitter) emitter->Stop();
    if (audioSource) BehaviourExtensions::FadeOutSound(*this, *audioSource, 1.f);
    // Two seconds leave room for the one-second sound fade and for the last particles to die out.
    BehaviourExtensions::Delay(*this, 2.f, [this] { gameObject()->Destroy(); });
}

}  // namespace morvessa
