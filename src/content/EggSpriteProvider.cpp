/*
 * Turns an egg colour or a world id into the sheet and sprite name that the engine's sprite sheets
 * are asked for. Suffix is the one place where a colour becomes a digit; the panel getters use it
 * for the name and, through PanelSheet, for the sheet. The names have to match those that
 * GameSprites.cpp registers.
 */
#include "content/EggSpriteProvider.h"

namespace morvessa {

std::string EggSpriteProvider::Suffix(EggColor color) {
    switch (color) {
        case EggColor::MULTICOLOR_VIOLET: return "4";
        case EggColor::DOTS_BLUE: return "3";
        case EggColor::DOTS_YELLOW: return "6";
        case EggColor::STRIPES_BLUE_PINK: return "2";
        case EggColor::TRIBAL_RED: return "5";
        case EggColor::MULTICOLOR_ORANGE:
        default: return "1";
    }
}

engine::SpriteRef EggSpriteProvider::GetMapSprite(EggColor color, bool opened) {
    return engine::SpriteSheets::Get("UI/egg_sprites_map",
                                     std::string("egg_") + (opened ? "opened_" : "closed_") + Suffix(color));
}

std::string EggSpriteProvider::PanelSheet(EggColor color) {
    const std::string suffix = Suffix(color);
    // Same split as in AddEggPanelSprites, which puts eggs 1 to 3 on the first sheet.
    return suffix == "1" || suffix == "2" || suffix == "3" ? "UI/egg_sprite" : "UI/egg_sprite2";
}

engine::SpriteRef EggSpriteProvider::GetClosedSprite(EggColor color) {
    return engine::SpriteSheets::Get(PanelSheet(color), "egg_closed_" + Suffix(color));
}

engine::SpriteRef EggSpriteProvider::GetOpenBaseSprite(EggColor color) {
    return engine::SpriteSheets::Get(PanelSheet(color), "egg_open_base_" + Suffix(color));
}

engine::SpriteRef EggSpriteProvider::GetOpenHeadSprite(EggColor color) {
    return engine::SpriteSheets::Get(PanelSheet(color), "egg_open_head_" + Suffix(color));
}

std::string EggSpriteProvider::BackgroundName(WorldID world) {
    const int index = static_cast<int>(world);
    int n = 0;
    // The index counts from 0: index 1, the second world, gives 1, index 7 gives 6, and a negative
    // or larger index keeps 0.
    if (index >= 1 && index <= 5) n = index;            // worlds 2..6
    else if (index >= 6 && index <= 8) n = 6;           // worlds 7..9
    return "egg_background_" + std::to_string(n);
}

engine::SpriteRef EggSpriteProvider::GetBackground(WorldID world) {
    return engine::SpriteSheets::Get("UI/egg_background", BackgroundName(world));
}

}  // namespace morvessa
