#include "play/level/ExitOverrider.h"

#include "play/level/GameController.h"

namespace morvessa {

std::optional<ExitCondition> ParseExitCondition(std::string_view text) {
    return ParseEnum<ExitCondition>(text);
}

std::optional<ExitAction> ParseExitAction(std::string_view text) { return ParseEnum<ExitAction>(text); }

bool ExitOverrider::Overrides(bool repeatingLevel) const {
    // ALWAYS installs nothing: only a first visit skips the map.
    return condition == ExitCondition::FIRST_TIME && !repeatingLevel && action == ExitAction::GOTO_MAIN;
}

void ExitOverrider::Start() {
    if (!Overrides(GameController::IsRepeatedLevel(engine()))) return;
    // Past the map, to the main screen.
    GameController::OverrideExit(engine(), [eng = &engine()] { GameController::NavigateBack(*eng, 2); });
}

}  // namespace morvessa
