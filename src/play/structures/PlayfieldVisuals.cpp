/*
 * Drives small visual effects from Start and Update, with no state shared between the classes.
 * Where an effect drives a component of its own object, it looks it up at the moment of use and
 * skips the work if there is none.
 */
#include "play/structures/PlayfieldVisuals.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIImage.h"

namespace morvessa {

void ColorRotation::Start() {
    if (colors.empty()) return;
    if (auto* image = gameObject()->GetComponent<engine::UIImage>()) image->color = colors[current % colors.size()];
}

void ColorRotation::Update() {
    if (colors.empty() || frecuency <= 0.f) return;
    elapsed_ += time().deltaTime();
    // A long frame may cover several periods: at 1 s a color, 2.5 s collected step twice and leave
    // 0.5 s for later. A period of 0 would keep this loop running forever, hence the check at the
    // top.
    while (elapsed_ >= frecuency) {
        elapsed_ -= frecuency;
        current = (current + 1) % colors.size();
        if (auto* image = gameObject()->GetComponent<engine::UIImage>()) image->color = colors[current];
    }
}

void DestroyMe::Start() {
    Delay(time, [this] { gameObject()->Destroy(); });
}

void LineRendererFollower::Update() {
    auto* line = gameObject()->GetComponent<engine::LineRenderer>();
    engine::GameObject* a = target1.empty() ? nullptr : gameObject()->scene().Find(target1);
    engine::GameObject* b = target2.empty() ? nullptr : gameObject()->scene().Find(target2);
    if (!line || !a || !b) return;
    float scale = 1.f;
    if (auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>(); canvas && canvas->scaleFactor() > 0.f)
        scale = 1.f / canvas->scaleFactor();
    line->useWorldSpace = true;
    line->SetPositions({a->transform().position() * scale, b->transform().position() * scale});
}

void MaintainZRotation::Update() { transform().SetRotation(0.f); }

void UnscaledTimeParticle::Update() {
    // Steps the particles by hand, in real time, just while the game clock is practically still.
    if (time().timeScale() >= 0.01f) return;
    if (auto* particles = gameObject()->GetComponent<engine::ParticleSystem>())
        particles->Simulate(time().unscaledDeltaTime());
}

}  // namespace morvessa
