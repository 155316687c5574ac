/*
 * Two stateless switches tie ball colors to badge goals. They must stay in step: each goal the
 * first returns is one the second accepts, while a color without its own case is counted as blue.
 */
#include "play/level/GoalProvider.h"

namespace morvessa {

GoalType GoalProvider::GetGoalByColor(BallColor color) {
    switch (color) {
        case BallColor::PINK: return GoalType::PINK_BADGE;
        case BallColor::RED: return GoalType::RED_BADGE;
        case BallColor::YELLOW: return GoalType::YELLOW_BADGE;
        case BallColor::GREEN: return GoalType::GREEN_BADGE;
        case BallColor::BLUE:
        default: return GoalType::BLUE_BADGE;
    }
}

bool GoalProvider::IsColorGoal(GoalType goal) {
    switch (goal) {
        case GoalType::PINK_BADGE:
        case GoalType::RED_BADGE:
        case GoalType::YELLOW_BADGE:
        case GoalType::GREEN_BADGE:
        case GoalType::BLUE_BADGE: return true;
        default: return false;
    }
}

}  // namespace morvessa
