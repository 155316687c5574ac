#pragma once

#include "engine/platform/WindowControl.h"

namespace morvessa {

// The game's art, painted by our own code into the engine's sprite sheets:
// "player_sprites" (balls, score and power-up icons), "horns", "UI/ui_icons",
// "UI/hability_icons", "talvens_complete", "kinetic_bars2", and the single
// sprites "Particles/gold" and "Particles/diamond". Called once at start-up;
// calling again changes nothing.
void RegisterGameSprites();

// The game's icon (window, desktop menu): `size` pixels square.
engine::RgbaImage PaintGameIcon(int size);

}  // namespace morvessa
