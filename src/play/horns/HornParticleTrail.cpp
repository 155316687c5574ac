/*
 * Turns the distance a trail has moved into whole particles and tints them with the trail's color.
 * StartEmission sets the rate, Update spends it frame by frame, and a rate of zero means stopped.
 */
#include "play/horns/HornParticleTrail.h"

#include <cmath>

#include "play/balls/ColorProvider.h"
#include "engine/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace morvessa {

void ParticleTrailController::Awake() { TakeParticles(); }

void ParticleTrailController::TakeParticles() {
    if (!particleSettings) particleSettings = gameObject()->GetComponent<engine::ParticleSystem>();
}

void ParticleTrailController::Start() {
    TakeParticles();
    lastPosition_ = transform().position();
    if (emitOnStart && color) StartEmission(*color);
}

void ParticleTrailController::Update() {
    const engine::Vec2 now = transform().position();
    const float travelled = engine::Vec2::Distance(now, lastPosition_);
    // Stored before the early return, so ground covered while stopped is not paid out in particles
    // on restart.
    lastPosition_ = now;
    if (!particleSettings || particleEmission <= 0.f) {
        debt_ = 0.f;
        return;
    }
    // The fraction is carried over: 0.05 units at 70 per unit makes 3.5, so 3 are emitted and 0.5
    // waits for the next frame.
    debt_ += travelled * particleEmission;
    const int count = static_cast<int>(std::floor(debt_));
    if (count > 0) {
        particleSettings->Emit(count);
        debt_ -= static_cast<float>(count);
    }
}

void ParticleTrailController::StartEmission(BallColor newColor) {
    if (!color) color = newColor;
    TakeParticles();
    if (particleSettings) {
        engine::Color rgb = ColorProvider::GetRGBColor(*color);
        // Only the hue comes from the ball color; the system keeps its own transparency.
        rgb.a = particleSettings->startColor.a;
        particleSettings->startColor = rgb;
    }
    particleEmission = rateOverDistance;
}

void ParticleTrailController::StopEmission() { particleEmission = 0.f; }

void ParticleTrailController::Detach() { transform().SetParent(nullptr, true); }

void ParticleTrailController::Die(float seconds) {
    Delay(seconds, [this] { gameObject()->Destroy(); });
}

}  // namespace morvessa
