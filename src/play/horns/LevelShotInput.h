#pragma once

namespace morvessa {

// Adds the player's side of the launcher to every level scene: the touch
// input over the playfield, the aim line from the launcher and the hero
// standing beside it. Called once at start-up.
void InstallLevelShotInput();

}  // namespace morvessa
