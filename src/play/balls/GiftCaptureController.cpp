/*
 * Marks a gift as collected and announces it when it enters the trigger zone, then destroys it
 * when it leaves.
 */
#include "play/balls/GiftCaptureController.h"

#include "play/balls/GiftController.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "core/MyTags.h"

namespace morvessa {

namespace {

GiftController* GiftOf(engine::Collider2D& collider) {
    engine::GameObject* object = collider.gameObject();
    if (!object || object->tag != MyTags::GIFT) return nullptr;
    return object->GetComponent<GiftController>();
}

}  // namespace

void GiftCaptureController::OnTriggerEnter2D(engine::Collider2D& other) {
    GiftController* gift = GiftOf(other);
    // A gift that never got its data is passed over too, since the lines below read it.
    if (!gift || gift->isCollected || !gift->gift) return;
    // Marked first: whatever the listeners do, this gift is never counted twice.
    gift->Collect();
    // Other types, such as POWER, are marked collected but raise no event.
    if (gift->gift->type == GiftType::SCORE || gift->gift->type == GiftType::CURRENCY)
        OnGiftCaptured.Raise(*gift->gift);
}

void GiftCaptureController::OnTriggerExit2D(engine::Collider2D& other) {
    if (GiftController* gift = GiftOf(other)) gift->gameObject()->Destroy();
}

}  // namespace morvessa
