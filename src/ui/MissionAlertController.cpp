#include "ui/MissionAlertController.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/UIText.h"
#include "meta/MissionManager.h"

namespace morvessa {

// Subscribed from Awake to OnDestroy rather than while enabled: the alert
// hides its own object when there is nothing to claim and must still hear
// when there is again.
void MissionAlertController::Awake() {
    if (countText == nullptr) {
        if (engine::Transform* t = transform().Find("Text")) countText = t->gameObject().GetComponent<engine::UIText>();
    }
    MissionManager::OnMissionsChanged().Add([this] { Refresh(); }, this);
    Refresh();
}

void MissionAlertController::OnDestroy() { MissionManager::OnMissionsChanged().RemoveAll(this); }

void MissionAlertController::Refresh() {
    const int count = MissionManager::ClaimableCount();
    if (countText != nullptr) countText->text = std::to_string(count);
    gameObject()->SetActive(count > 0);
}

}  // namespace morvessa
