/*
 * Fills the mission list at start with one button per mission of the day, giving each button its
 * mission's index.
 */
#include "ui/MissionPanelCoontroller.h"

#include "engine/GameObject.h"
#include "ui/MissionButtonController.h"
#include "meta/MissionManager.h"

namespace morvessa {

void MissionPanelCoontroller::Start() {
    engine::GameObject& parent = listParent != nullptr ? *listParent : *gameObject();
    const std::size_t count = MissionManager::GetTodaysMissions().size();
    for (std::size_t i = 0; i < count; ++i) {
        MissionButtonController* button =
            buttonTemplate ? buttonTemplate(parent) : MissionButtonController::Build(parent);
        // A template may return null; that mission gets no button, and later entries of buttons_
        // then sit below their mission index.
        if (button == nullptr) continue;
        button->SetMission(i);
        buttons_.push_back(button);
    }
}

}  // namespace morvessa
