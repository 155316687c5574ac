#include "play/structures/EdgeZones.h"

#include "core/EventManager.h"
#include "core/MyTags.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "play/balls/BallBaseController.h"
#include "play/structures/CarriedBodies.h"

namespace morvessa {

void BoundKiller::OnTriggerExit2D(engine::Collider2D& other) {
    engine::GameObject* object = other.gameObject();
    if (!object || object->IsDestroyed() || !object->activeInHierarchy()) return;
    // Contacts also end when a collider is switched off or its object is
    // destroyed inside the field; only a real departure counts.
    auto* own = gameObject()->GetComponent<engine::Collider2D>();
    if (own && own->OverlapPoint(object->transform().position())) return;
    if (object->tag == MyTags::BALL) {
        if (auto* ball = object->GetComponent<BallBaseController>()) ball->Vanish();
    } else if (object->tag == MyTags::HORN) {
        object->Destroy();
    }
}

void OverflowController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (BallBodyOf(other)) EventManager::TriggerEvent(engine(), EventManager::BALL_OVERFLOW);
}

}  // namespace morvessa
