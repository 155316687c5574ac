#pragma once

#include <unordered_set>

#include "core/Enumerations.h"

namespace morvessa {

// A set of ball colors, as the emitters, the registry and the horn queue
// exchange them.
using BallColorSet = std::unordered_set<BallColor>;

}  // namespace morvessa
