/*
 * Runs a horn from its set-up to its destruction. SetUp gives it color, type and id, and Start
 * connects the needle's triggers. Balls the needle enters are queued and handled nearest first in
 * FixedUpdate, through InteractBall, while scenery arrives by OnCollisionEnter2D, which bounces or
 * ends the horn. A horn ends itself through DestroyMe, and OnDestroy then tells the launcher and
 * the level. The flags hasCollided and destroying_ keep late contacts from acting on a horn that
 * is already finished.
 */
#include "play/horns/HornController.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "play/balls/BallBaseController.h"
#include "play/balls/BallBurstEffect.h"
#include "play/balls/ColorProvider.h"
#include "play/balls/ColoredBallController.h"
#include "engine/Installed.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "play/horns/HornComponents.h"
#include "play/horns/HornNeedleController.h"
#include "play/horns/HornParticleTrail.h"
#include "play/horns/IdProvider.h"
#include "core/GlobalState.h"
#include "core/MyTags.h"
#include "play/powers/HabilityStatsProvider.h"
#include "content/SpriteProvider.h"
#include "util/MyUtils.h"

namespace morvessa {

namespace {

const char* Bool(bool value) { return value ? "True" : "False"; }

// Removes its object after a while (one-shot sounds and small effects).
class HornTimedRemoval : public engine::Component {
public:
    // Read in Start, so callers can still change it right after AddComponent.
    float seconds = 1.5f;
    void Start() override {
        Delay(seconds, [this] { gameObject()->Destroy(); }, engine::TimeDomain::Real);
    }
};

// Null means there is no physics world or the collider is gone; FixedUpdate relies on this to drop
// stale ids.
engine::Collider2D* FindCollider(const engine::Engine& engine, std::uint64_t id) {
    engine::PhysicsWorld* world = engine.GetSystem<engine::PhysicsWorld>();
    return world ? world->FindCollider(id) : nullptr;
}

}  // namespace

std::string ToString(const HitResult& result) {
    return std::string("Was valid: ") + Bool(result.wasValid) + ", was useful: " + Bool(result.wasUseful) +
           ", has collided: " + Bool(result.hasCollided) + ", phantomAvoidance: " + Bool(result.phantomAvoidance) +
           ", ballsBroken: " + std::to_string(result.ballsBroken);
}

// ---- GenericHornController -------------------------------------------------

GenericHornController::Hooks& GenericHornController::hooks() { return engine::Installed<Hooks>::Get(); }

// Raised twice for two kinds of listener: the first gets the horn itself, the second a plain
// report.
void GenericHornController::FireOnHornSpawned() {
    OnHornSpawned.Raise(this);
    LevelHornEvents::OnHornSpawned.Raise(Report());
}

// Reaches the launcher's queue through the subscription made in InstallHornHooks.
void GenericHornController::FireOnHornUnlocked() { OnHornUnlocked.Raise(this); }

void GenericHornController::FireOnHornDestroyed() {
    OnHornDestroyed.Raise(this);
    LevelHornEvents::OnHornDestroyed.Raise(Report());
}

// ---- HornController --------------------------------------------------------

float HornController::GetVelocity(HornType type) {
    switch (type) {
        case HornType::BLACK: return 10.f;
        case HornType::MULTIPLE: return 8.f;
        case HornType::BOMB: return 9.f;
        default: return 13.f;
    }
}

// Null settings leave color and type as they were. It looks up the parts itself, so it does not
// depend on Start having run, and each call takes a new id.
void HornController::SetUp(std::shared_ptr<HornSettings> settings, bool instance) {
    if (settings) {
        color = settings->color;
        type = settings->type;
    }
    // Moved only after color and type were read; the parameter is empty from here on.
    originalSettings = std::move(settings);
    TakeParts();
    if (spriteRenderer) spriteRenderer->sprite = SpriteProvider::GetHornSprite(type, color);
    isInstance = instance;
    id = IdProvider::GetNewId();
}

// An instance has no bounces, so its first contact with scenery ends it unless that is a bouncy
// bar.
std::int32_t HornController::GetMaxBounces() const {
    if (isInstance) return 0;
    return HabilityStatsProvider::GetBounceTimes(type);
}

std::string HornController::ToString() const {
    return "HornController(type: " + morvessa::ToString(type) + ", color: " + morvessa::ToString(color) + ")";
}

// Fills only what is still null, so SetUp, Awake and Start can all call it, and a part assigned
// beforehand is kept.
void HornController::TakeParts() {
    engine::GameObject& self = *gameObject();
    if (!rb) rb = self.GetComponent<engine::Rigidbody2D>();
    if (!circleCollider) circleCollider = self.GetComponent<engine::CircleCollider2D>();
    if (!spriteRenderer) spriteRenderer = self.GetComponentInChildren<engine::SpriteRenderer>(true);
    if (!needle) needle = self.GetComponentInChildren<HornNeedleController>(true);
    if (!particlePosition) {
        engine::Transform* found = transform().Find("ParticlePosition");
        // Without a marked child the horn's own transform serves as the burst position.
        particlePosition = found ? found : &transform();
    }
    if (!hitTrail || !particleTrail) {
        for (ParticleTrailController* trail : self.GetComponentsInChildren<ParticleTrailController>(true)) {
            // The two trails are told apart by object name alone: "HitTrail" is the one for useful
            // hits, and the first with another name is the flight trail.
            if (trail->gameObject()->name == "HitTrail") {
                if (!hitTrail) hitTrail = trail;
            } else if (!particleTrail) {
                particleTrail = trail;
            }
        }
    }
}

void HornController::Awake() {
    // The layer table belongs to the physics world, so each horn applies the rule to the world it
    // wakes in.
    if (auto* world = engine().GetSystem<engine::PhysicsWorld>()) ConfigureHornLayers(world->layers());
    TakeParts();
}

void HornController::Start() {
    TakeParts();
    if (needle) {
        needle->onTriggerEnter = [this](engine::Collider2D& other) { TriggerEnter(other); };
        needle->onTriggerExit = [this](engine::Collider2D& other) { TriggerExit(other); };
    }
    collisionBalls.clear();
    if (particleTrail) particleTrail->StartEmission(color);
    FireOnHornSpawned();
    // An ordinary horn unlocks the queue as soon as it starts, while a special one waits until
    // OnDestroy. Instances stay out of this.
    if (!IsSpecial() && !isInstance) FireOnHornUnlocked();
    if (!isInstance) PlayClip(fireClip, 0.8f);
}

void HornController::Update() { FaceVelocity(); }

// Subtracts 90 degrees because the unrotated horn points up: velocity (0, 1) gives 0 and (1, 0)
// gives -90. A horn almost at rest keeps its last rotation, since its velocity no longer gives a
// useful angle.
void HornController::FaceVelocity() {
    if (!rb) return;
    const engine::Vec2 v = rb->velocity();
    if (v.SqrLength() <= 1e-8f) return;
    transform().SetRotation(std::atan2(v.y, v.x) * engine::kRadToDeg - 90.f);
}

// Works through the balls entered since the last step, nearest first, because an early ball may
// stop the horn before it reaches those behind.
void HornController::FixedUpdate() {
    if (!collisionBalls.empty()) {
        // Ids, not pointers: a ball broken in an earlier frame may already be
        // freed by the time the next physics step looks at the list.
        std::vector<engine::Collider2D*> balls;
        for (std::uint64_t id : collisionBalls) {
            engine::Collider2D* c = FindCollider(engine(), id);
            if (!c || !c->gameObject() || c->gameObject()->IsDestroyed()) continue;
            balls.push_back(c);
        }
        // Emptied before any ball is handled, so balls queued during the interactions wait for the
        // next step.
        collisionBalls.clear();
        const engine::Vec2 here = transform().position();
        std::stable_sort(balls.begin(), balls.end(), [&](engine::Collider2D* a, engine::Collider2D* b) {
            return engine::Vec2::Distance(a->transform().position(), here) <
                   engine::Vec2::Distance(b->transform().position(), here);
        });
        for (engine::Collider2D* c : balls) {
            // An earlier ball of this step may have ended another one.
            if (FindCollider(engine(), c->id()) != c) continue;
            InteractBall(*c);
        }
    }
    // Contacts only set the flag, so touching two walls of a corner at once costs one bounce. With
    // one bounce allowed, the first wall raises the count to 1 here and the next wall ends the
    // horn.
    if (bounced) {
        bounced = false;
        ++bounces;
    }
}

// Sorts what the needle touched by tag. A PHANTOM passes rough balls, breakable bars and kinetic
// objects, but destroyers still end it.
void HornController::TriggerEnter(engine::Collider2D& other) {
    if (hasCollided || destroying_ || !other.gameObject()) return;
    engine::GameObject& object = *other.gameObject();
    const std::string& tag = object.tag;
    const bool phantom = type == HornType::PHANTOM;
    if (MyTags::IsBall(tag)) {
        // Only noted here; FixedUpdate does the work once it can compare distances.
        collisionBalls.push_back(other.id());
    } else if (tag == MyTags::ROUGH_BALL) {
        if (!phantom) Die();
    } else if (MyTags::IsBreakableBar(tag)) {
        if (!phantom && hooks().hitBar) hooks().hitBar(object);
    } else if (MyTags::IsDestroyer(tag)) {
        Die();
    } else if (tag == MyTags::HORN) {
        if (isInstance) return;
        engine::GameObject* otherHorn = &object;
        // The collider may sit on a child object, so the search goes up to the controller.
        // Comparing whole horns keeps this one from reacting to its own parts.
        if (auto* horn = object.GetComponentInParent<GenericHornController>()) otherHorn = horn->gameObject();
        if (otherHorn == gameObject()) return;
        Die();
        otherHorn->Destroy();
    } else if (tag == MyTags::KINETIC_OBJECT) {
        if (!phantom) Die();
    }
}

void HornController::TriggerExit(engine::Collider2D& /*other*/) {
    // Exits arrive for whatever the needle leaves, counted or not, so the value is held at 0 or
    // above.
    sameColorCurrentInteractions = std::max(0, sameColorCurrentInteractions - 1);
    if (sameColorCurrentInteractions == 0 && hitTrail) hitTrail->StopEmission();
}

// The guard is needed for each ball: an earlier one in the same step may already have ended the
// horn.
void HornController::InteractBall(engine::Collider2D& collider) {
    if (hasCollided || destroying_) return;
    BallBaseController* ball = collider.gameObject()->GetComponentInParent<BallBaseController>();
    if (!ball) return;
    const engine::Vec2 ballPosition = ball->transform().position();
    const bool turbo = hooks().turboAllowed && hooks().turboAllowed();

    if (type == HornType::RAINBOW) {
        if (auto* colored = dynamic_cast<ColoredBallController*>(ball)) {
            // Measured before Interact, which may break the very balls being counted. A group of 5
            // with a multiplier of 0.5 gives 2.5, rounded up to 3 and then held to the maximum.
            const auto group = static_cast<float>(colored->GetAllContacts().size());
            const std::int32_t combo = std::min(static_cast<std::int32_t>(std::ceil(GlobalState::rainbowComboMultiplier * group)),
                                                GlobalState::maxHornRainbowCombo);
            OnDidCombo.Raise(combo);
            if (combo >= GlobalState::comboMinInteractions && turbo) EmitTurboParticles(ballPosition);
        }
    }

    // The ball decides the outcome and is told how many this horn has broken so far. An invalid
    // hit changes nothing on the horn.
    const HitResult result = ball->Interact(HornHit{type, color, ballsBroken});
    if (!result.wasValid) return;
    ballsBroken += result.ballsBroken;
    if (result.wasUseful) {
        // The first counter falls again in TriggerExit and controls the hit trail; the second only
        // grows and becomes the combo reported by DestroyMe.
        ++sameColorCurrentInteractions;
        ++sameColorInteractions;
        if (sameColorInteractions >= GlobalState::comboMinInteractions && turbo) EmitTurboParticles(ballPosition);
        if (hitTrail) hitTrail->StartEmission(color);
        PlayClip(hitClip, 0.7f);
    }
    if (result.hasCollided) {
        hasCollided = true;
        DestroyMe();
        CreateSound();
    }
}

// Thins out the effect as hits add up: calls 0, 2 and 4 emit, then 6, 9, 12 and so on. Skipped
// calls still count and raise no event.
void HornController::EmitTurboParticles(engine::Vec2 position) {
    const std::int32_t n = turboParticleCount;
    const bool emit = n <= 5 ? n % 2 == 0 : n % 3 == 0;
    ++turboParticleCount;
    if (!emit) return;
    engine::GameObject* particle = nullptr;
    if (!turboParticleTemplate.empty()) {
        if (auto* templates = engine().GetSystem<engine::Templates>()) {
            auto made = templates->Instantiate(turboParticleTemplate, position, nullptr, gameObject()->scene());
            if (made) particle = made.value();
            else spdlog::warn("Turbo particle: {}", made.ErrorText());
        }
    }
    // Built in code when no template is named, there is no template system or the instantiation
    // failed.
    if (!particle) {
        particle = gameObject()->scene().CreateObject("TurboParticle");
        particle->tag = MyTags::PARTICLE_TURBO;
        particle->transform().SetPosition(position);
        auto* ps = particle->AddComponent<engine::ParticleSystem>();
        ps->startColor = {1.f, 0.95f, 0.5f, 1.f};
        ps->startLifetime = 0.6f;
        ps->startSpeed = 0.8f;
        ps->startSize = 0.14f;
        ps->sortingOrder = 3;
        ps->Emit(8);
        particle->AddComponent<HornTimedRemoval>()->seconds = 1.f;
    }
    OnTurboParticle.Raise(position);
}

// The bounce limit is checked before the core, so a horn with no bounces left dies on a core as on
// a wall. Bouncy bars never use up a bounce and do not end a horn at its limit.
void HornController::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (hasCollided || destroying_) return;
    const bool bouncy = collision.otherTag == MyTags::BOUNCY_BAR;
    if (bounces >= GetMaxBounces()) {
        if (bouncy) {
            PlayClip(bounceClip, 0.6f);
            return;
        }
        Die();
        return;
    }
    if (collision.otherTag == MyTags::CORE) {
        const bool vulnerable = collision.gameObject && hooks().isCoreVulnerable &&
                                hooks().isCoreVulnerable(*collision.gameObject);
        // A vulnerable core neither ends the horn nor costs a bounce here. Without the hook a core
        // counts as not vulnerable and ends it.
        if (vulnerable) return;
        hasCollided = true;
        DestroyMe();
        return;
    }
    if (!collision.contacts.empty() && !bouncy) bounced = true;
    PlayClip(bounceClip, 0.6f);
}

// Burst and sound are made before DestroyMe, and the guard keeps a second call from repeating
// them.
void HornController::Die() {
    if (destroying_) return;
    CreateBurst(particlePosition ? particlePosition->position() : transform().position(), 1.f);
    CreateSound();
    DestroyMe();
}

void HornController::DestroyMe() {
    if (destroying_) return;
    // Set before the events below, so a listener that leads back here finds the horn already
    // ending. The combo is raised even when it is 0.
    destroying_ = true;
    OnDidCombo.Raise(sameColorInteractions);
    for (ParticleTrailController* trail : {hitTrail, particleTrail}) {
        if (!trail) continue;
        trail->StopEmission();
        // Detached so that destroying the horn does not take the trail's remaining particles with
        // it.
        trail->Detach();
        trail->Die(2.f);
    }
    if (rb) rb->SetVelocity({0.f, 0.f});
    gameObject()->Destroy();
}

// Also runs when something else destroys the horn, as another horn does in TriggerEnter, so a
// special horn still unlocks the queue.
void HornController::OnDestroy() {
    if (IsSpecial()) FireOnHornUnlocked();
    FireOnHornDestroyed();
}

// Prefers the template, tinted in the horn's color; a missing path, template system or instance
// falls through to the built-in burst.
void HornController::CreateBurst(engine::Vec2 position, float scale) {
    const engine::Color tint = ColorProvider::GetRGBColor(color);
    if (!collisionTemplate.empty()) {
        if (auto* templates = engine().GetSystem<engine::Templates>()) {
            auto made = templates->Instantiate(collisionTemplate, position, nullptr, gameObject()->scene());
            if (made) {
                made.value()->transform().localScale = {scale, scale};
                MyUtils::ColorizeParticles(*made.value(), tint);
                return;
            }
            spdlog::warn("Horn burst: {}", made.ErrorText());
        }
    }
    BallBurstEffect::Create(engine(), position, scale, tint);
}

// Plays the hit clip unless the sound template could be made, so one of the two is used and not
// both.
void HornController::CreateSound() {
    if (!soundTemplate.empty()) {
        if (auto* templates = engine().GetSystem<engine::Templates>()) {
            auto made = templates->Instantiate(soundTemplate, transform().position(), nullptr, gameObject()->scene());
            if (made) return;
        }
    }
    PlayClip(hitClip);
}

// The sound gets its own object because the horn is often destroyed right after. That object goes
// after 1.5 seconds, so a longer clip would be cut off. An empty clip name or missing audio makes
// no sound.
void HornController::PlayClip(const std::string& clip, float volume) {
    if (clip.empty() || !engine().audio()) return;
    engine::GameObject* sound = gameObject()->scene().CreateObject("HornSound");
    sound->transform().SetPosition(transform().position());
    auto* source = sound->AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->SetVolume(volume);
    source->Play();
    sound->AddComponent<HornTimedRemoval>()->seconds = 1.5f;
}

// ---- SpecialHornController -------------------------------------------------

void SpecialHornController::SecondClickPre(engine::Vec2 targetPosition) {
    // Checks the limit without using up a click; SecondClick does the counting.
    if (secondClickNum < maxClicks) OnSecondClickPre(targetPosition);
}

void SpecialHornController::SecondClick(engine::Vec2 targetPosition) {
    if (secondClickNum >= maxClicks) return;
    // Raised before the handler, which therefore sees 1 on the first click. With maxClicks 1 a
    // second call is refused, and with 0 none gets through.
    ++secondClickNum;
    OnSecondClick(targetPosition);
}

}  // namespace morvessa
