#include "play/balls/CoreController.h"

#include "core/MyTags.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "play/balls/BallManager.h"
#include "play/balls/BallSpawnerController.h"
#include "play/balls/ColoredBallController.h"
#include "play/balls/Vulnerators.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

void CoreController::Awake() {
    if (!spriteRenderer) spriteRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
    if (!particles) particles = gameObject()->GetComponentInChildren<engine::ParticleSystem>(true);
    audioSource = gameObject()->GetComponentInChildren<engine::AudioSource>(true);
    if (audioSource) initialVolume = audioSource->volume();
    if (!whiteSprite) whiteSprite = engine::SpriteSheets::Get("kinetic_bars2", "core_white");
    if (!blackSprite) blackSprite = engine::SpriteSheets::Get("kinetic_bars2", "core_black");
}

void CoreController::Start() {
    // Taken at the first frame: the level's emitters and gates exist by then.
    if (spawners.empty()) spawners = gameObject()->scene().FindObjectsOfType<BallSpawnerController>(true);
    if (vulnerators.empty()) vulnerators = gameObject()->scene().FindObjectsOfType<Vulnerator>(true);
    if (particles) {
        particles->rateOverTime = 0.f;
        particles->Play();
    }
    if (spriteRenderer) spriteRenderer->sprite = whiteSprite;
}

void CoreController::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (collision.otherTag == MyTags::HORN) Hit();
}

bool CoreController::TakesHorn() const { return vulnerable || hitFrame_ == time().frameCount(); }

CoreController* CoreController::Of(engine::GameObject& object) { return object.GetComponentInParent<CoreController>(); }

void CoreController::Hit() {
    if (!vulnerable) return;
    vulnerable = false;
    hitFrame_ = time().frameCount();
    if (particles) {
        particles->rateOverTime = particlesPerSecond;
        particles->transform().localScale = {0.f, 0.f};
        engine::ParticleSystem* ps = particles;
        BehaviourExtensions::AnimateValue(*this, 0.f, vulnerabilityRadius, 0.5f, EaseMode::OUT,
                                          [ps](float s) { ps->transform().localScale = {s, s}; });
    }
    if (spriteRenderer) spriteRenderer->sprite = blackSprite;

    const engine::Vec2 here = transform().position();
    for (ColoredBallController* ball : BallManager::GetColoredBalls())
        if (engine::Vec2::Distance(ball->transform().position(), here) <= vulnerabilityRadius)
            ball->MakeVulnerable(vulnerabilityTime);
    for (Vulnerator* gate : vulnerators) gate->GetVulnerable(vulnerabilityTime);

    if (audioSource) {
        audioSource->SetVolume(initialVolume);
        audioSource->Play();
    }
    OnCoreHit.Raise();
    Delay(vulnerabilityTime, [this] { Recover(); });
}

void CoreController::Recover() {
    vulnerable = true;
    if (particles) particles->rateOverTime = 0.f;
    if (spriteRenderer) spriteRenderer->sprite = whiteSprite;
    if (audioSource) {
        engine::AudioSource* audio = audioSource;
        BehaviourExtensions::FadeOutSound(*this, *audio, 0.5f);
    }
    for (BallSpawnerController* spawner : spawners) spawner->EmitNow();
}

}  // namespace morvessa
