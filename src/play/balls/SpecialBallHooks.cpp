/*
 * Fills the shared hook table of GenericHornController, so horn code can ask about a core or
 * strike a bar through plain callbacks; an object without a core counts as not vulnerable.
 */
#include "play/balls/SpecialBallHooks.h"

#include "engine/GameObject.h"
#include "play/balls/BarControllers.h"
#include "play/balls/CoreController.h"
#include "play/horns/HornController.h"

namespace morvessa {

void InstallSpecialBallHooks() {
    auto& hooks = GenericHornController::hooks();
    hooks.isCoreVulnerable = [](engine::GameObject& object) {
        CoreController* core = CoreController::Of(object);
        return core && core->TakesHorn();
    };
    hooks.hitBar = [](engine::GameObject& bar) { BreakableBarController::HitBar(bar); };
    hooks.explodeBar = [](engine::GameObject& bar) { ExplodableBarController::ExplodeBar(bar); };
}

}  // namespace morvessa
