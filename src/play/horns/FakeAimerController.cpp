/*
 * Shows the aimer and re-aims it at the target each frame, with bounces included.
 */
#include "play/horns/FakeAimerController.h"

#include "engine/Transform.h"
#include "play/horns/DrawAimerController.h"

namespace morvessa {

void FakeAimerController::Update() {
    if (!aimer || !target) return;
    aimer->Show();
    aimer->SetAim(target->position(), false);
}

}  // namespace morvessa
