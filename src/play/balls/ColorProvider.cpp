#include "play/balls/ColorProvider.h"

#include "engine/Random.h"

namespace morvessa {

engine::Color ColorProvider::GetRGBColor(BallColor ballColor) {
    switch (ballColor) {
        case BallColor::PINK: return {1.0f, 0.0f, 0.8f, 1.f};
        case BallColor::RED: return {1.0f, 0.2f, 0.0f, 1.f};
        case BallColor::YELLOW: return {1.0f, 0.7f, 0.0f, 1.f};
        case BallColor::GREEN: return {0.3f, 1.0f, 0.0f, 1.f};
        case BallColor::BLUE: return {0.0f, 0.8f, 1.0f, 1.f};
    }
    return {0.5f, 0.5f, 0.5f, 1.f};
}

BallColor ColorProvider::GetRandomWeightColor(engine::Random& random, int blue, int green, int pink, int red,
                                              int yellow) {
    int r = random.Range(0, blue + green + pink + red + yellow);
    if (r < blue) return BallColor::BLUE;
    if (r < blue + green) return BallColor::GREEN;
    if (r < blue + green + pink) return BallColor::PINK;
    if (r < blue + green + pink + red) return BallColor::RED;
    return BallColor::YELLOW;
}

}  // namespace morvessa
