/*
 * Runs the laser, lightning and debacle horns and the strikes that lightning sends out. The laser
 * finds its balls with one box query along the beam and kills them on a timed schedule, while the
 * other two fly as bodies and learn of contacts through their needle's callback. A lightning hit
 * hands other balls to strike objects, which follow them by pointer and collider id and kill them
 * later, after the horn itself is gone. A debacle hit leaves a wave object behind. Each horn
 * reports spawning, unlocking the launcher and destruction through the same three calls.
 */
#include "play/horns/HornTurboControllers.h"

#include <algorithm>
#include <cmath>
#include <spdlog/spdlog.h>

#include "play/balls/BallBaseController.h"
#include "play/balls/BallBurstEffect.h"
#include "play/balls/BallManager.h"
#include "play/balls/Blasts.h"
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
#include "engine/render/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CircleCollider2D.h"
#include "play/horns/HornNeedleController.h"
#include "play/horns/HornParticleTrail.h"
#include "play/horns/IdProvider.h"
#include "core/GlobalState.h"
#include "core/MyTags.h"
#include "play/powers/HabilityStatsProvider.h"
#include "util/MyUtils.h"

namespace morvessa {

namespace {

// Turns the horn so that its up axis follows its flight. atan2 measures from the right, hence the
// 90 degrees taken off: a velocity of (0, 5) gives rotation 0 and (5, 0) gives -90. At speeds of
// 0.1 or less the last rotation stays, since the direction of a nearly still body is unreliable.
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
    // Detached before the caller destroys the horn, so the trail can outlive it. Callers then
    // clear their pointer, as the trail is no longer theirs.
    trail->Detach();
    trail->StopEmission();
    trail->Die(2.f);
}

// Returns null for an empty path, a missing template system or a failed instantiation, and only
// the last is logged. Callers treat null as the cue to build a plain substitute or go without.
engine::GameObject* MakeFromTemplate(engine::Component& owner, const std::string& path, engine::Vec2 position) {
    if (path.empty()) return nullptr;
    auto* templates = owner.engine().GetSystem<engine::Templates>();
    if (!templates) return nullptr;
    auto made = templates->Instantiate(path, position, nullptr, owner.gameObject()->scene());
    if (made) return made.value();
    spdlog::warn("Turbo horn effect: {}", made.ErrorText());
    return nullptr;
}

// Looks on the ball's own object only. The id of this collider is what strikes remember as their
// target, so it must be the same one each time.
engine::Collider2D* ColliderOf(BallBaseController& ball) {
    return ball.gameObject()->GetComponent<engine::Collider2D>();
}

}  // namespace

// ---- strikes -----------------------------------------------------------------

namespace {

// Tells whether a remembered target can still be used. The order of the tests matters: the pointer
// may be stale, so the collider id is looked up in the physics world before the target is
// dereferenced. An id of 0 means there was no collider and counts as gone.
bool StrikeTargetAlive(engine::Engine& engine, BallBaseController* target, std::uint64_t colliderId) {
    engine::PhysicsWorld* world = engine.GetSystem<engine::PhysicsWorld>();
    return target && colliderId != 0 && world && world->FindCollider(colliderId) &&
           !target->gameObject()->IsDestroyed();
}

std::uint64_t ColliderIdOf(BallBaseController* target) {
    engine::Collider2D* collider = target ? ColliderOf(*target) : nullptr;
    return collider ? collider->id() : 0;
}

// The bolt's zigzag along the local up axis, from 0 to 1.
constexpr engine::Vec2 kBoltShape[] = {{0.f, 0.f},     {0.06f, 0.18f}, {-0.05f, 0.34f}, {0.07f, 0.52f},
                                       {-0.04f, 0.7f}, {0.05f, 0.86f}, {0.f, 1.f}};

}  // namespace

// Builds a strike without a template. The line stays hidden until Begin, because the strike may
// wait out its delay first.
LightningSpriteController* LightningSpriteController::Create(engine::Scene& scene, engine::Vec2 position) {
    engine::GameObject* strike = scene.CreateObject("LightningStrike");
    strike->transform().SetPosition(position);
    auto* line = strike->AddComponent<engine::LineRenderer>();
    // Local space lets the unit-long bolt be turned and stretched through the transform alone,
    // without rebuilding its points.
    line->useWorldSpace = false;
    line->SetWidth(0.09f);
    line->SetColors({0.85f, 0.92f, 1.f, 1.f}, {1.f, 1.f, 0.65f, 0.95f});
    line->sortingOrder = 4;
    line->SetEnabled(false);
    auto* bolt = strike->AddComponent<LightningSpriteController>();
    bolt->sprite = line;
    return bolt;
}

void LightningSpriteController::Start() {
    if (!sprite) sprite = gameObject()->GetComponent<engine::LineRenderer>();
    // One of four looks, so bolts fired together do not all look alike.
    flipX = engine().random().Range(0, 2) == 1;
    flipY = engine().random().Range(0, 2) == 1;
    DrawBolt();
}

// Mirrors the zigzag across either axis and hands it to the line. It runs once, from Start, after
// the flips are drawn.
void LightningSpriteController::DrawBolt() {
    if (!sprite) return;
    std::vector<engine::Vec2> points;
    for (engine::Vec2 p : kBoltShape) points.push_back({flipX ? -p.x : p.x, flipY ? 1.f - p.y : p.y});
    // Flipping y makes the list run from 1 down to 0; reversing it puts the start, and with it the
    // start color, back at the strike's origin. The point (0.06, 0.18) becomes (0.06, 0.82) and
    // moves from second place to second from last.
    if (flipY) std::reverse(points.begin(), points.end());
    sprite->SetPositions(std::move(points));
}

bool LightningSpriteController::TargetAlive() const { return StrikeTargetAlive(engine(), target_, targetCollider_); }

void LightningSpriteController::Follow(BallBaseController* target, float delay) {
    // The target may be gone by then; its collider id tells.
    target_ = target;
    // Taken now, while the target is known, because Begin may run after the ball has been
    // destroyed.
    targetCollider_ = ColliderIdOf(target);
    Delay(std::max(0.f, delay), [this] { Begin(); });
}

// Runs once the delay is over: a strike whose ball has died meanwhile removes itself without sound
// or bolt. Otherwise it shows the bolt, lets Update start stretching it and schedules the kill.
void LightningSpriteController::Begin() {
    if (!TargetAlive()) {
        gameObject()->Destroy();
        return;
    }
    if (!sound.empty() && engine().audio()) {
        auto* source = gameObject()->AddComponent<engine::AudioSource>();
        source->clip = sound;
        source->SetVolume(0.6f);
        source->Play();
    }
    if (sprite) sprite->SetEnabled(true);
    initiated = true;
    const engine::Vec2 to = target_->transform().position() - transform().position();
    // The bolt is drawn along local up, so the angle to the target loses 90 degrees. A target on
    // the same spot has no direction and leaves the rotation alone.
    if (to.Length() > 1e-5f) transform().SetRotation(std::atan2(to.y, to.x) * engine::kRadToDeg - 90.f);
    Delay(strikeDelay, [this] { Strike(); });
}

void LightningSpriteController::Update() {
    if (!initiated || gameObject()->IsDestroyed()) return;
    // Counts from Begin, not from creation, so the waiting delay does not use up the bolt's
    // duration.
    currentTime += time().deltaTime();
    if (TargetAlive() && currentTime <= duration) {
        const float d = engine::Vec2::Distance(transform().position(), target_->transform().position());
        // The shape is one unit long, so a scale equal to the distance puts its tip on the target
        // even while the ball moves. At distance 3 a sideways kink of 0.07 grows to 0.21.
        transform().localScale = {d, d};
    } else {
        gameObject()->Destroy();
    }
}

// Checks the target again, since another strike or horn may have killed it during strikeDelay.
void LightningSpriteController::Strike() {
    if (!TargetAlive()) return;
    const engine::Vec2 at = target_->transform().position();
    // Varies the effect by up to 20 percent around the ball's scale: a ball of scale 1 gives 0.8
    // to 1.2, and the substitute burst gets half of that.
    const float size = target_->transform().localScale.x * engine().random().Range(0.8f, 1.2f);
    engine::GameObject* effect = MakeFromTemplate(*this, explosionTemplate, at);
    if (effect)
        effect->transform().localScale = {size, size};
    else
        BallBurstEffect::Create(engine(), at, size * 0.5f, {0.85f, 0.92f, 1.f, 1.f});
    // The kill comes after the position and scale of the target have been read for the effect.
    KillReachedBall(*target_);
}

// Builds a spark without a template. The body is kinematic because FixedUpdate steers it by
// position, and the collider is a trigger so that it reports contact without pushing balls.
LightningSubemitterController* LightningSubemitterController::Create(engine::Scene& scene, engine::Vec2 position) {
    engine::GameObject* spark = scene.CreateObject("LightningSpark");
    spark->transform().SetPosition(position);
    auto* body = spark->AddComponent<engine::Rigidbody2D>();
    body->bodyType = engine::BodyType::Kinematic;
    auto* trigger = spark->AddComponent<engine::CircleCollider2D>();
    trigger->radius = 0.1f;
    trigger->isTrigger = true;
    auto* glow = spark->AddComponent<engine::ParticleSystem>();
    glow->startColor = {1.f, 0.95f, 0.55f, 1.f};
    glow->startLifetime = 0.25f;
    glow->startSpeed = 0.3f;
    glow->startSize = 0.12f;
    glow->rateOverTime = 40.f;
    glow->sortingOrder = 4;
    glow->Play();
    auto* controller = spark->AddComponent<LightningSubemitterController>();
    controller->rb = body;
    return controller;
}

void LightningSubemitterController::Start() {
    if (!rb) rb = gameObject()->GetComponent<engine::Rigidbody2D>();
}

bool LightningSubemitterController::TargetAlive() const { return StrikeTargetAlive(engine(), target_, targetCollider_); }

void LightningSubemitterController::Follow(BallBaseController* target, float delay) {
    Delay(std::max(0.f, delay), [this, target] {
        const std::uint64_t id = ColliderIdOf(target);
        if (!StrikeTargetAlive(engine(), target, id)) return;
        target_ = target;
        targetCollider_ = id;
        // The speed is raised to at least twice the starting distance per second, so a ball that
        // stays put is reached in about half a second. At distance 3 the spark flies at 6 or
        // faster; a higher vel is kept.
        vel = std::max(vel, 2.f * engine::Vec2::Distance(transform().position(), target->transform().position()));
    });
}

void LightningSubemitterController::FixedUpdate() {
    if (!target_ || hasCollided || !rb) return;
    if (!TargetAlive()) {
        target_ = nullptr;
        return;
    }
    const engine::Vec2 here = rb->position();
    const engine::Vec2 to = target_->transform().position() - here;
    const float length = to.Length();
    // The step below divides by this length, so a spark already on its target does not move.
    if (length < 1e-5f) return;
    rb->MovePosition(here + to * (vel * time().fixedDeltaTime() / length));
}

void LightningSubemitterController::OnTriggerEnter2D(engine::Collider2D& other) {
    // Only the remembered collider counts; the spark passes through other balls, and through other
    // colliders of the same ball, without effect.
    if (hasCollided || !target_ || !TargetAlive() || other.id() != targetCollider_) return;
    // Set before the kill, so a further contact cannot kill the ball twice; it also stops the
    // movement in FixedUpdate.
    hasCollided = true;
    target_->Die(true);
    if (auto* glow = gameObject()->GetComponent<engine::ParticleSystem>()) glow->Stop();
    // The object stays for a second after emission stops, so particles already out can fade.
    Delay(1.f, [this] { gameObject()->Destroy(); });
}

// ---- laser -------------------------------------------------------------------

engine::Vec2 LaserController::Center() const {
    if (center) return center->position();
    const float radians = (transform().rotation() + 90.f) * engine::kDegToRad;
    return transform().position() + engine::Vec2{std::cos(radians), std::sin(radians)} * (startOffset + height * 0.5f);
}

// Draws the beam and sets its whole life in motion: balls burn at 0.4 s, the launcher unlocks at
// 1.4 s and the object goes at 2.2 s. The unlock must come before the destruction, as OnDestroy
// reports only that the horn is gone.
void LaserController::Start() {
    width = HabilityStatsProvider::GetLaserWidth();
    transform().localScale = {width, 1.f};
    if (!beam) beam = gameObject()->GetComponent<engine::LineRenderer>();
    if (!beam) {
        beam = gameObject()->AddComponent<engine::LineRenderer>();
        beam->SetColors({1.f, 0.35f, 0.35f, 0.95f}, {1.f, 0.75f, 0.6f, 0.4f});
        beam->sortingOrder = 4;
    }
    // The end points below are world positions, so the scale set above must not be applied to
    // them.
    beam->useWorldSpace = true;
    const engine::Vec2 mid = Center();
    const engine::Vec2 from = transform().position();
    const engine::Vec2 axis = mid - from;
    const float length = axis.Length();
    // If the middle coincides with the horn there is no axis to take, and the beam points straight
    // up.
    const engine::Vec2 unit = length > 1e-5f ? axis * (1.f / length) : engine::Vec2{0.f, 1.f};
    beam->SetPositions({mid - unit * (height * 0.5f), mid + unit * (height * 0.5f)});
    // The same 0.75 share of the width is used for the box in BallsInBeam; change both together,
    // or the beam will burn balls it does not visibly touch.
    beam->SetWidth(width * 0.75f);
    FireOnHornSpawned();
    if (engine().audio()) {
        auto* source = gameObject()->AddComponent<engine::AudioSource>();
        source->clip = "fire";
        source->Play();
    }
    Delay(0.4f, [this] { Burn(); });
    Delay(1.4f, [this] { FireOnHornUnlocked(); });
    Delay(2.2f, [this] { gameObject()->Destroy(); });
}

void LaserController::OnDestroy() { FireOnHornDestroyed(); }

// Lists each ball under the beam once, nearest to the launcher first. Burn relies on that order
// for its delays.
std::vector<BallBaseController*> LaserController::BallsInBeam() const {
    const engine::Vec2 here = transform().position();
    std::vector<engine::Collider2D*> found =
        engine::Physics2D::OverlapBoxAll(engine(), Center(), {width * 0.75f, height}, transform().rotation());
    std::stable_sort(found.begin(), found.end(), [&](engine::Collider2D* a, engine::Collider2D* b) {
        return engine::Vec2::Distance(a->transform().position(), here) <
               engine::Vec2::Distance(b->transform().position(), here);
    });
    std::vector<BallBaseController*> balls;
    for (engine::Collider2D* collider : found) {
        engine::GameObject* object = collider->gameObject();
        if (!object || object->IsDestroyed() || !MyTags::IsBall(object->tag)) continue;
        auto* ball = object->GetComponentInParent<BallBaseController>();
        // A ball has more than one collider (its body, its glow).
        if (ball && std::find(balls.begin(), balls.end(), ball) == balls.end()) balls.push_back(ball);
    }
    return balls;
}

void LaserController::Burn() {
    std::int32_t k = 0;
    for (BallBaseController* ball : BallsInBeam()) {
        // Staggers the kills along the beam: the nearest ball goes at once, the next after one
        // interval, the third after two.
        KillReachedBall(*ball, static_cast<float>(k) * GlobalState::simultaneousBallBreakElapsed);
        ++k;
    }
}

// ---- lightning ---------------------------------------------------------------

void LightningHornController::Start() {
    id = IdProvider::GetNewId();
    if (!needle) needle = gameObject()->GetComponentInChildren<HornNeedleController>(true);
    // The needle, not the horn's own collider, decides what counts as a hit.
    if (needle) needle->onTriggerEnter = [this](engine::Collider2D& other) { TriggerEnter(other); };
    if (!rb) rb = gameObject()->GetComponent<engine::Rigidbody2D>();
    if (!trailParticle) trailParticle = gameObject()->GetComponentInChildren<ParticleTrailController>(true);
    if (trailParticle) trailParticle->StartEmission(BallColor::YELLOW);
    FireOnHornSpawned();
    FireOnHornUnlocked();
}

void LightningHornController::FixedUpdate() { TurnAlongVelocity(*this, rb); }

void LightningHornController::OnDestroy() { FireOnHornDestroyed(); }

// Picks the strike targets by what was touched: a colored ball brings in others of its color, a
// multicolor or black ball others of its kind, and a destroyer just ends the horn. Other tags are
// ignored and the horn flies on. The touched ball is left out of the targets because it is hit
// directly here.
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
        // The hook, when set, replaces the number given by the habilities.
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

// Sends strikes to at most maxEmit random targets and then ends the horn, even when there were no
// targets. Seven targets with a limit of 3 give three strikes, delayed by 0, 0.07 and 0.14 s.
void LightningHornController::ExplodeMultiple(std::vector<BallBaseController*> targets, std::int32_t maxEmit,
                                              engine::Vec2 position) {
    // Shuffled so that the limit does not favor the balls that come first in the manager's lists.
    MyUtils::Shuffle(engine().random(), targets);
    std::int32_t created = 0;
    for (std::size_t i = 0; i < targets.size() && static_cast<std::int32_t>(i) < maxEmit; ++i) {
        engine::GameObject* strike = MakeFromTemplate(*this, subemitterTemplate, position);
        if (!strike) strike = LightningSpriteController::Create(gameObject()->scene(), position)->gameObject();
        ISubemitterController* follower = nullptr;
        // A template may carry any kind of follower, so the components are searched for the
        // interface and the first match is used.
        for (const auto& component : strike->components())
            if ((follower = dynamic_cast<ISubemitterController*>(component.get()))) break;
        if (follower) follower->Follow(targets[i], static_cast<float>(i) * 0.07f);
        ++created;
    }
    // Must be set before Explode, whose Destroy leads to the destruction report. It counts strikes
    // sent, without the touched ball.
    ballsBroken = created;
    Explode();
}

// Ends the horn once. hasCollided also shuts TriggerEnter, so a second contact in the same step
// starts nothing.
void LightningHornController::Explode() {
    if (hasCollided) return;
    hasCollided = true;
    StopAndLetTrailGo(rb, trailParticle);
    trailParticle = nullptr;
    if (!MakeFromTemplate(*this, explosionParticleTemplate, transform().position()))
        BallBurstEffect::Create(engine(), transform().position(), 1.5f, {1.f, 0.95f, 0.55f, 1.f});
    gameObject()->Destroy();
}

// ---- debacle ---------------------------------------------------------------

void DebacleHornController::Start() {
    // Same sequence as the lightning horn: collect the parts, report the launch, free the launcher
    // at once.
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

// The first ball or destroyer touched ends the flight and leaves a wave at that spot. The touched
// ball is not killed here.
void DebacleHornController::TriggerEnter(engine::Collider2D& other) {
    if (hasCollided || !other.gameObject()) return;
    const std::string& tag = other.gameObject()->tag;
    const bool ball = MyTags::IsBall(tag);
    if (!ball && !MyTags::IsDestroyer(tag)) return;
    // Counts the touched ball as one; a destroyer counts as none.
    ballsBroken = ball ? 1 : 0;
    hasCollided = true;
    StopAndLetTrailGo(rb, trailParticle);
    trailParticle = nullptr;
    const engine::Vec2 here = transform().position();
    engine::GameObject* wave = MakeFromTemplate(*this, explosionWaveTemplate, here);
    if (!wave) {
        wave = gameObject()->scene().CreateObject("DebacleWave");
        wave->transform().SetPosition(here);
    }
    auto* controller = wave->GetComponent<ExplosiveWaveController>();
    // A template without the wave controller gets one added, so the size below has somewhere to
    // go.
    if (!controller) controller = wave->AddComponent<ExplosiveWaveController>();
    // Unset, the wave takes the debacle size of the habilities itself.
    if (hooks().debacleSize) controller->size = hooks().debacleSize();
    gameObject()->Destroy();
}

}  // namespace morvessa
