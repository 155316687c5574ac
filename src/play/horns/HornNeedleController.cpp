/*
 * Forwards the needle's trigger events to whichever callbacks are set; an unset one is skipped.
 */
#include "play/horns/HornNeedleController.h"

namespace morvessa {

void HornNeedleController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (onTriggerEnter) onTriggerEnter(other);
}

void HornNeedleController::OnTriggerExit2D(engine::Collider2D& other) {
    if (onTriggerExit) onTriggerExit(other);
}

}  // namespace morvessa
