/*
 * Creates an effect object at a point and returns it, trying the named template first. An empty
 * name, an absent template system or a failed instantiation all fall through to a particle burst
 * built in code, and only the failed instantiation logs a warning.
 */
#include "play/balls/BallEffects.h"

#include <spdlog/spdlog.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/data/Templates.h"
#include "engine/render/ParticleSystem.h"
#include "play/balls/BallBurstEffect.h"

namespace morvessa {

engine::GameObject* BallEffects::Spawn(engine::Component& owner, const std::string& effectTemplate, engine::Vec2 at,
                                       engine::Vec2 scale, std::optional<engine::Color> tint) {
    auto* templates = owner.engine().GetSystem<engine::Templates>();
    if (!effectTemplate.empty() && templates) {
        auto made = templates->Instantiate(effectTemplate, at, nullptr, owner.gameObject()->scene());
        if (made) {
            engine::GameObject* effect = made.value();
            effect->transform().localScale = scale;
            // Without a tint the template's particles keep their own colors.
            if (tint)
                for (engine::ParticleSystem* ps : effect->GetComponentsInChildren<engine::ParticleSystem>(true))
                    ps->startColor = *tint;
            return effect;
        }
        spdlog::warn("ball effect: {}", made.ErrorText());
    }
    // The burst takes a single size, so only scale.x counts: {2, 3} gives 2.
    return BallBurstEffect::Create(owner.engine(), at, scale.x, tint.value_or(engine::Color{1.f, 1.f, 1.f, 1.f}));
}

}  // namespace morvessa
