/*
 * Gathers the distinct colors of the balls it is given, skipping null entries and exploded balls;
 * the set is empty when no ball is left.
 */
#include "play/balls/BallColorsManager.h"

#include "play/balls/ColoredBallController.h"

namespace morvessa {

BallColorSet BallColorsManager::GetBallColors(const std::vector<ColoredBallController*>& balls) {
    BallColorSet colors;
    constexpr std::size_t kAllColors = std::size(kBallColorMembers);
    for (ColoredBallController* ball : balls) {
        if (!ball || ball->HasExploded()) continue;
        colors.insert(ball->color);
        if (colors.size() >= kAllColors) break;
    }
    return colors;
}

}  // namespace morvessa
