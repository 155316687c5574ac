#pragma once

#include <vector>

#include "play/balls/BallColorSet.h"

namespace morvessa {

class ColoredBallController;

class BallColorsManager {
public:
    BallColorsManager() = delete;

    // Colors of the balls that have not exploded, in list order; stops as
    // soon as all five are found.
    static BallColorSet GetBallColors(const std::vector<ColoredBallController*>& balls);
};

}  // namespace morvessa
