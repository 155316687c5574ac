#include "play/level/ExitOverrider.h"

#include "play/level/GameController.h"

namespace morvessa {

std::string ToString(ExitCondition value) {
    switch (value) {
        case ExitCondition::FIRST_TIME: return "FIRST_TIME";
        case ExitCondition::ALWAYS: return "ALWAYS";
    }
    return std::to_string(static_cast<int>(value));
}

std::optional<ExitCondition> ParseExitCondition(std::string_view text) {
    if (text == "FIRST_TIME") return ExitCondition::FIRST_TIME;
    if (text == "ALWAYS") return ExitCondition::ALWAYS;
    return std::nullopt;
}

std::string ToString(ExitAction value) {
    if (value == ExitAction::GOTO_MAIN) return "GOTO_MAIN";
    return std::to_string(static_cast<int>(value));
}

std::optional<ExitAction> ParseExitAction(std::string_view text) {
    if (text == "GOTO_MAIN") return ExitAction::GOTO_MAIN;
    return std::nullopt;
}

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
