#pragma once

#include <string>

#include "engine/render/SpriteSheets.h"
#include "core/Enumerations.h"

namespace morvessa {

// Sprite names of the eggs, on the map and in the egg panel.
class EggSpriteProvider {
public:
    EggSpriteProvider() = delete;

    // "1" orange (and anything unknown), "2" stripes, "3" dots blue,
    // "4" violet, "5" tribal red, "6" dots yellow.
    static std::string Suffix(EggColor color);
    // "UI/egg_sprites_map": "egg_opened_<n>" / "egg_closed_<n>".
    static engine::SpriteRef GetMapSprite(EggColor color, bool opened);
    // "UI/egg_sprite" for suffixes 1-3, "UI/egg_sprite2" for 4-6.
    static std::string PanelSheet(EggColor color);
    static engine::SpriteRef GetClosedSprite(EggColor color);
    static engine::SpriteRef GetOpenBaseSprite(EggColor color);
    static engine::SpriteRef GetOpenHeadSprite(EggColor color);
    // "UI/egg_background": 0 for the first world (and out-of-range ids),
    // 1..5 for worlds 2..6, 6 for worlds 7..9.
    static std::string BackgroundName(WorldID world);
    static engine::SpriteRef GetBackground(WorldID world);
};

}  // namespace morvessa
