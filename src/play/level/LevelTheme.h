#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "core/Enumerations.h"

namespace morvessa {

// The look of a level: which world it belongs to and the colors of the sky
// behind the playfield. The walls carry their own colors in the template;
// this is what the level screen paints around them once the level is built.
// A level without one keeps the screen's own backdrop.
class LevelTheme : public engine::Component {
public:
    WorldID world = WorldID::W1_HILLS;
    // The backdrop's bands fade from the top color to the bottom one.
    engine::Color backdropTop = engine::Color::FromBytes(44, 52, 96);
    engine::Color backdropBottom = engine::Color::FromBytes(24, 28, 54);
    // What shows past the backdrop (the camera's clear color).
    engine::Color sky = engine::Color::FromBytes(22, 24, 46);
};

}  // namespace morvessa
