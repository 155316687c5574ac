#pragma once

#include "engine/Math.h"
#include "core/Enumerations.h"

namespace engine {
class Random;
}

namespace morvessa {

// Display colors of ball colors, and weighted random colors.
class ColorProvider {
public:
    ColorProvider() = delete;

    // Opaque display color (particles, trails); grey for an unknown value.
    static engine::Color GetRGBColor(BallColor ballColor);
    // A color drawn from `random` with probability proportional to the
    // counts. All counts 0 gives YELLOW.
    static BallColor GetRandomWeightColor(engine::Random& random, int blue, int green, int pink, int red, int yellow);
};

}  // namespace morvessa
