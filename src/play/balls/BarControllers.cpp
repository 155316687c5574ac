#include "play/balls/BarControllers.h"

#include <algorithm>
#include <cmath>

#include "core/MyTags.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace morvessa {

void BarBreaker::Awake() {
    if (!particle) particle = gameObject()->GetComponentInChildren<engine::ParticleSystem>(true);
}

void BarBreaker::Break() {
    // A bar both horns and blasts break carries both components: it breaks once.
    for (BarBreaker* part : gameObject()->GetComponents<BarBreaker>())
        if (part->broken_) return;
    broken_ = true;
    auto* box = gameObject()->GetComponent<engine::BoxCollider2D>();
    if (particle) {
        // The pieces cover the bar and a little beyond it.
        const engine::Vec2 scale = transform().lossyScale();
        const engine::Vec2 size = box ? engine::Vec2{box->size.x * std::abs(scale.x), box->size.y * std::abs(scale.y)}
                                      : engine::Vec2{0.f, 0.f};
        particle->emitRadius = 0.5f * std::max(size.x, size.y) + 0.1f;
        particle->gameObject()->SetActive(true);
        particle->Emit(std::clamp(static_cast<int>((size.x + 0.2f) * (size.y + 0.2f) * 60.f), 8, 120));
    }
    if (box) box->SetEnabled(false);
    if (auto* sprite = gameObject()->GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
    Delay(1.f, [this] { gameObject()->Destroy(); });
}

void BreakableBarController::HitBar(engine::GameObject& bar) {
    if (!MyTags::IsBreakableBar(bar.tag)) return;
    if (auto* breakable = bar.GetComponent<BreakableBarController>()) breakable->Hit();
}

void ExplodableBarController::ExplodeBar(engine::GameObject& bar) {
    if (!MyTags::IsExplodableBar(bar.tag)) return;
    if (auto* explodable = bar.GetComponent<ExplodableBarController>()) explodable->Explode();
}

}  // namespace morvessa
