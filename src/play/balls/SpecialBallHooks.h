#pragma once

namespace morvessa {

// How horns in flight reach the cores and bars of the field: whether a core
// takes the hit, and a bar's Hit() or Explode().
void InstallSpecialBallHooks();

}  // namespace morvessa
