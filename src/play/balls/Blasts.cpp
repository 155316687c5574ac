#include "play/balls/Blasts.h"

#include <algorithm>

#include "core/GlobalState.h"
#include "core/MyTags.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "play/balls/BallBaseController.h"
#include "play/balls/BallBurstEffect.h"
#include "play/balls/BlastReach.h"
#include "play/balls/ColoredBallController.h"
#include "play/powers/HabilityStatsProvider.h"

namespace morvessa {

void KillReachedBall(BallBaseController& ball, float delay) {
    const bool colored = dynamic_cast<ColoredBallController*>(&ball) && MyTags::IsColoredBall(ball.gameObject()->tag);
    ball.Die(colored, delay);
}

// ---- bomb blast ------------------------------------------------------------

void Explosion::Start() { Delay(kFuse, [this] { Blast(); }); }

void Explosion::Blast() {
    if (blasted_) return;
    blasted_ = true;
    const float r = radius > 0.f ? radius : HabilityStatsProvider::GetBombRadius({}, BattleMode::STORY);
    transform().localScale = transform().localScale * r;
    const BlastReach reach = BlastReach::Find(engine(), transform().position(), r, gameObject(), true);
    count = 0;
    for (BallBaseController* ball : reach.balls) {
        if (ball->IsInmune()) continue;
        ball->Die(true, GlobalState::simultaneousBallBreakElapsed * static_cast<float>(count));
        ++count;
    }
    reach.ExplodeBars();
    ShowBlast(r);
    OnExploded.Raise(count);
    Delay(1.5f, [this] { gameObject()->Destroy(); });
}

// The bomb's body goes and its sparks fly; a bomb without sparks of its own
// gets a burst the size of its reach.
void Explosion::ShowBlast(float radius) {
    for (engine::SpriteRenderer* body : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
        body->SetEnabled(false);
    std::vector<engine::ParticleSystem*> sparks = gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true);
    for (engine::ParticleSystem* ps : sparks) ps->Emit(90);
    if (sparks.empty()) BallBurstEffect::Create(engine(), transform().position(), radius * 1.5f, {1.f, 0.55f, 0.3f, 1.f});
}

// ---- debacle wave ------------------------------------------------------------

void ExplosiveWaveController::Start() {
    target_ = size > 0.f ? size : HabilityStatsProvider::GetDebacleSize({}, BattleMode::STORY);
    transform().localScale = {0.f, 0.f};
}

void ExplosiveWaveController::FixedUpdate() {
    if (done_) return;
    elapsed_ += time().fixedDeltaTime();
    const float t = growTime > 0.f ? std::min(1.f, elapsed_ / growTime) : 1.f;
    const float diameter = target_ * (1.f - (1.f - t) * (1.f - t));  // ease out
    transform().localScale = {diameter, diameter};
    // The wave's edge: its trigger's radius at this size (half the diameter
    // for a wave without one).
    auto* trigger = gameObject()->GetComponent<engine::CircleCollider2D>();
    const float reach = trigger ? trigger->radius * diameter : diameter * 0.5f;
    for (BallBaseController* ball : BlastReach::Find(engine(), transform().position(), reach, gameObject()).balls)
        KillReachedBall(*ball);
    if (t >= 1.f) Finish();
}

void ExplosiveWaveController::Finish() {
    done_ = true;
    for (engine::ParticleSystem* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Stop();
    Delay(1.f, [this] { gameObject()->Destroy(); });
}

// ---- crasher -----------------------------------------------------------------

void BallCrasher::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!collision.gameObject || !MyTags::IsBall(collision.otherTag)) return;
    if (auto* ball = collision.gameObject->GetComponent<BallBaseController>()) ball->Die(false);
}

}  // namespace morvessa
