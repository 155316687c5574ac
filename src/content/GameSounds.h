#pragma once

namespace morvessa {

// The game's sounds, made with the engine's synthesizer. Effects: "fire",
// "break", "bounce", "win", "lose", "click", "coin"; music loops:
// "music_main" (calm, for the menus) and "music_battle" (upbeat, for the
// levels). Called once at start-up; calling again changes nothing.
void RegisterGameSounds();

}  // namespace morvessa
