/*
 * Places a hero under its own object at start: from the `lightTalven` template when one is named
 * and can be made, otherwise from code. A failed template is only logged, since CreateHero then
 * takes over.
 */
#include "play/horns/TalvenAimerInstantiater.h"

#include <spdlog/spdlog.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/data/Templates.h"
#include "play/horns/TalvenAnimationController.h"

namespace morvessa {

void TalvenAimerInstantiater::Start() {
    if (!lightTalven.empty()) {
        if (auto* templates = engine().GetSystem<engine::Templates>()) {
            auto made = templates->Instantiate(lightTalven, gameObject(), gameObject()->scene());
            if (made) return;
            spdlog::warn("Hero template: {}", made.ErrorText());
        }
    }
    TalvenAnimationController::CreateHero(gameObject()->scene(), gameObject());
}

}  // namespace morvessa
