/*
 * Shows and hides the chooser by switching its own game object on and off.
 */
#include "play/horns/TalvenSelectorController.h"

#include "engine/GameObject.h"

namespace morvessa {

void TalvenSelectorController::Show() { gameObject()->SetActive(true); }

void TalvenSelectorController::Hide() { gameObject()->SetActive(false); }

}  // namespace morvessa
