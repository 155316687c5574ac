/*
 * Makes the power components available under string names, and lets a level hand out a consumable
 * without limit. RegisterPowerComponents ties each name to a type; an InfiniteConsumableGrant
 * finds the consumable panel of its scene when it starts and makes the change there.
 */
#include "play/powers/PowerComponents.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldList.h"
#include "play/powers/ConsumablePanelController.h"
#include "play/powers/ConsumableSpawnerController.h"
#include "play/powers/HabilityObtainer.h"
#include "play/powers/TurboParticleGuideController.h"

namespace morvessa {

void InfiniteConsumableGrant::Start() {
    auto* panel = gameObject()->scene().FindObjectOfType<ConsumablePanelController>();
    // In a scene without a panel the grant has no effect.
    if (!panel) return;
    panel->AddInfiniteConsumable(consumable);
    panel->Refresh();
}

void RegisterPowerComponents(engine::ComponentRegistry& registry) {
    using engine::FieldList;
    // HabilityObtainer lists its fields in its own DeclareFields, so none are given here.
    registry.Register<HabilityObtainer>("HabilityObtainer");
    registry.Register<InfiniteConsumableGrant>("InfiniteConsumableGrant", [](FieldList<InfiniteConsumableGrant>& f) {
        f.Add("consumable", &InfiniteConsumableGrant::consumable, ParseConsumableType);
    });
    registry.Register<TurboParticleGuideController>("TurboParticleGuideController",
                                                    [](FieldList<TurboParticleGuideController>& f) {
                                                        f.Add("removeDistance", &TurboParticleGuideController::removeDistance).Min(0.f);
                                                    });
}

}  // namespace morvessa
