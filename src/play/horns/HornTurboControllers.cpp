#include "play/horns/HornTurboControllers.h"

#include <algorithm>
#include <cmath>
#include <spdlog/spdlog.h>

#include "play/balls/BallBaseController.h"
#include "play/balls/BallBurstEffect.h"
#include "play/balls/BallManager.h"
#include "play/balls/ColoredBallController.h"
#include "play/balls/SpecialBalls.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/data/Templates.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "play/horns/HornNeedleController.h"
#include "play/horns/HornParticleTrail.h"
#include "play/horns/IdProvider.h"
#include "core/GlobalState.h"
#include "core/MyTags.h"
#include "play/powers/HabilityStatsProvider.h"
#include "util/MyUtils.h"

namespace morvessa {

namespace {

void TurnAlongVelocity(engine::Component& horn, engine::Rigidbody2D* rb) {
    if (!rb) return;
    const engine::Vec2 v = rb->velocity();
    if (v.Length() <= 0.1f) return;
    horn.transform().SetRotation(std::atan2(v.y, v.x) * engine::kRadToDeg - 90.f);
}

// Let the trail fade where it is, stop the horn.
void StopAndLetTrailGo(engine::Rigidbody2D* rb, ParticleTrailController* trail) {
    if (rb) rb->SetVelocity({0.f, 0.f});
    if (!trail) return;
    trail->Detach();
    trail->StopEmission();
    trail->Die(2.f);
}

engine::GameObject* MakeFromTemplate(engine::Component& owner, const std::string& path, engine::Vec2 position) {
    if (path.empty()) return nullptr;
    auto* templates = owner.engine().GetSystem<engine::Templates>();
    if (!templates) return nullptr;
    auto made = templates->Instantiate(path, position, nullptr, owner.gameObject()->scene());
    if (made) return made.value();
    spdlog::warn("Turbo horn effect: {}", made.ErrorText());
    return nullptr;
}

// Colored balls break with a reward; black and multicolor ones without.
void KillBall(BallBaseController& ball) {
    const bool colored = dynamic_cast<ColoredBallController*>(&ball) && MyTags::IsColoredBall(ball.gameObject()->tag);
    ball.Die(colored);
}

engine::Collider2D* ColliderOf(BallBaseController& ball) {
    return ball.gameObject()->GetComponent<engine::Collider2D>();
}

}  // namespace

// ---- bolt ------------------------------------------------------------------

void HornLightningBolt::Follow(BallBaseController* target, float delay) {
    // The target may be gone by then; remember its collider id to tell.
    engine::Collider2D* collider = target ? ColliderOf(*target) : nullptr;
    targetCollider_ = collider ? collider->id() : 0;
    target_ = target;
    if (delay <= 0.f) {
        Begin(target);
        return;
    }
    Delay(delay, [this] { Begin(target_); });
}

void HornLightningBolt::Begin(BallBaseController* target) {
    engine::PhysicsWorld* world = engine().GetSystem<engine::PhysicsWorld>();
    const bool alive = target && targetCollider_ != 0 && world && world->FindCollider(targetCollider_) &&
                       !target->gameObject()->IsDestroyed();
    if (!alive) {
        gameObject()->Destroy();
        return;
    }
    auto* line = gameObject()->GetComponent<engine::LineRenderer>();
    if (!line) line = gameObject()->AddComponent<engine::LineRenderer>();
    line->SetWidth(0.08f);
    line->SetColors({0.8f, 0.9f, 1.f, 1.f}, {1.f, 1.f, 0.6f, 0.9f});
    line->sortingOrder = 4;
    line->SetPositions({transform().position(), target->transform().position()});
    Delay(strikeDelay, [this] { Strike(); });
}

void HornLightningBolt::Strike() {
    engine::PhysicsWorld* world = engine().GetSystem<engine::PhysicsWorld>();
    if (target_ && world && world->FindCollider(targetCollider_) && !target_->gameObject()->IsDestroyed()) {
        BallBurstEffect::Create(engine(), target_->transform().position(), target_->scale * 0.5f, {0.85f, 0.92f, 1.f, 1.f});
        KillBall(*target_);
    }
    gameObject()->Destroy();
}

// ---- lightning ---------------------------------------------------------------

void LightningHornController::Start() {
    id = IdProvider::GetNewId();
    if (!needle) needle = gameObject()->GetComponentInChildren<HornNeedleController>(true);
    if (needle) needle->onTriggerEnter = [this](engine::Collider2D& other) { TriggerEnter(other); };
    if (!rb) rb = gameObject()->GetComponent<engine::Rigidbody2D>();
    if (!trailParticle) trailParticle = gameObject()->GetComponentInChildren<ParticleTrailController>(true);
    if (trailParticle) trailParticle->StartEmission(BallColor::YELLOW);
    FireOnHornSpawned();
    FireOnHornUnlocked();
}

void LightningHornController::FixedUpdate() { TurnAlongVelocity(*this, rb); }

void LightningHornController::OnDestroy() { FireOnHornDestroyed(); }

void LightningHornController::TriggerEnter(engine::Collider2D& other) {
    if (hasCollided || !other.gameObject()) return;
    engine::GameObject& object = *other.gameObject();
    const std::string& tag = object.tag;
    const engine::Vec2 here = transform().position();
    if (MyTags::IsColoredBall(tag)) {
        auto* ball = object.GetComponentInParent<ColoredBallController>();
        if (!ball) return;
        std::vector<BallBaseController*> targets;
        for (ColoredBallController* candidate : BallManager::GetColoredBalls())
            if (candidate != ball && candidate->color == ball->color) targets.push_back(candidate);
        const std::int32_t emissions =
            hooks().lightningEmissions ? hooks().lightningEmissions() : HabilityStatsProvider::GetLightningEmissions();
        ExplodeMultiple(std::move(targets), emissions, here);
        ball->Hit();
    } else if (tag == MyTags::MULTICOLOR_BALL || tag == MyTags::BLACK_BALL) {
        auto* ball = object.GetComponentInParent<BallBaseController>();
        if (!ball) return;
        std::vector<BallBaseController*> targets;
        if (tag == MyTags::MULTICOLOR_BALL) {
            for (MulticolorBallController* candidate : BallManager::GetMulticolorBalls())
                if (candidate != ball) targets.push_back(candidate);
        } else {
            for (BallBaseController* candidate : BallManager::GetBlackBalls())
                if (candidate != ball) targets.push_back(candidate);
        }
        const std::int32_t limit = tag == MyTags::MULTICOLOR_BALL ? GlobalState::multicolorLightningCount
                                                                   : GlobalState::blackLightningCount;
        ExplodeMultiple(std::move(targets), limit, here);
        ball->Die(false);
    } else if (MyTags::IsDestroyer(tag)) {
        Explode();
    }
}

void LightningHornController::ExplodeMultiple(std::vector<BallBaseController*> targets, std::int32_t maxEmit,
                                              engine::Vec2 position) {
    MyUtils::Shuffle(engine().random(), targets);
    std::int32_t created = 0;
    for (std::size_t i = 0; i < targets.size() && static_cast<std::int32_t>(i) < maxEmit; ++i) {
        engine::GameObject* strike = MakeFromTemplate(*this, subemitterTemplate, position);
        if (!strike) {
            strike = gameObject()->scene().CreateObject("LightningStrike");
            strike->transform().SetPosition(position);
            strike->AddComponent<HornLightningBolt>();
        }
        ISubemitterController* follower = nullptr;
        for (const auto& component : strike->components())
            if ((follower = dynamic_cast<ISubemitterController*>(component.get()))) break;
        if (follower) follower->Follow(targets[i], static_cast<float>(i) * 0.07f);
        ++created;
    }
    ballsBroken = created;
    Explode();
}

void LightningHornController::Explode() {
    if (hasCollided) return;
    hasCollided = true;
    StopAndLetTrailGo(rb, trailParticle);
    trailParticle = nullptr;
    if (!MakeFromTemplate(*this, explosionParticleTemplate, transform().position()))
        BallBurstEffect::Create(engine(), transform().position(), 1.5f, {1.f, 0.95f, 0.55f, 1.f});
    gameObject()->Destroy();
}

// ---- debacle wave ------------------------------------------------------------

void HornDebacleWave::Start() { transform().localScale = {0.f, 0.f}; }

void HornDebacleWave::FixedUpdate() {
    if (done_) return;
    elapsed_ += time().fixedDeltaTime();
    const float t = std::min(1.f, elapsed_ / growTime);
    const float eased = 1.f - (1.f - t) * (1.f - t);  // ease out
    const float diameter = size * eased;
    transform().localScale = {diameter, diameter};
    for (engine::Collider2D* collider : engine::Physics2D::OverlapCircleAll(engine(), transform().position(), diameter * 0.5f)) {
        engine::GameObject* object = collider->gameObject();
        if (!object || object->IsDestroyed() || !MyTags::IsBall(object->tag)) continue;
        if (auto* ball = object->GetComponentInParent<BallBaseController>()) KillBall(*ball);
    }
    if (t >= 1.f) {
        done_ = true;
        Delay(1.f, [this] { gameObject()->Destroy(); });
    }
}

// ---- debacle ---------------------------------------------------------------

void DebacleHornController::Start() {
    id = IdProvider::GetNewId();
    if (!needle) needle = gameObject()->GetComponentInChildren<HornNeedleController>(true);
    if (needle) needle->onTriggerEnter = [this](engine::Collider2D& other) { TriggerEnter(other); };
    if (!rb) rb = gameObject()->GetComponent<engine::Rigidbody2D>();
    if (!trailParticle) trailParticle = gameObject()->GetComponentInChildren<ParticleTrailController>(true);
    if (trailParticle) trailParticle->StartEmission(BallColor::BLUE);
    FireOnHornSpawned();
    FireOnHornUnlocked();
}

void DebacleHornController::FixedUpdate() { TurnAlongVelocity(*this, rb); }

void DebacleHornController::OnDestroy() { FireOnHornDestroyed(); }

void DebacleHornController::TriggerEnter(engine::Collider2D& other) {
    if (hasCollided || !other.gameObject()) return;
    const std::string& tag = other.gameObject()->tag;
    const bool ball = MyTags::IsBall(tag);
    if (!ball && !MyTags::IsDestroyer(tag)) return;
    ballsBroken = ball ? 1 : 0;
    hasCollided = true;
    StopAndLetTrailGo(rb, trailParticle);
    trailParticle = nullptr;
    const engine::Vec2 here = transform().position();
    if (!MakeFromTemplate(*this, explosionWaveTemplate, here)) {
        engine::GameObject* wave = gameObject()->scene().CreateObject("DebacleWave");
        wave->transform().SetPosition(here);
        wave->AddComponent<HornDebacleWave>()->size =
            hooks().debacleSize ? hooks().debacleSize() : HabilityStatsProvider::GetDebacleSize();
    }
    gameObject()->Destroy();
}

}  // namespace morvessa
