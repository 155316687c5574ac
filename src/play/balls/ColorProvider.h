#pragma once

#include "engine/Math.h"
#include "core/Enumerations.h"

namespace morvessa {

// Display colors of ball colors, and weighted random colors.
class ColorProvider {
public:
    ColorProvider() = delete;

    // Opaque display color (particles, trails); grey for an unknown value.
    static engine::Color GetRGBColor(BallColor ballColor);
    // A color drawn with probability proportional to the counts. All counts
    // 0 gives YELLOW.
    static BallColor GetRandomWeightColor(int blue, int green, int pink, int red, int yellow);
};

}  // namespace morvessa
