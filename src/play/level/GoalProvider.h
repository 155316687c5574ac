#pragma once

#include "core/Enumerations.h"

namespace morvessa {

// Which goal a ball color counts for.
class GoalProvider {
public:
    GoalProvider() = delete;

    // The badge of the same color; BLUE_BADGE for BLUE and any unknown value.
    static GoalType GetGoalByColor(BallColor color);
    // One of the five badge goals (not CORE_HIT, not ANY_BADGE).
    static bool IsColorGoal(GoalType goal);
};

}  // namespace morvessa
