#pragma once

#include "core/Enumerations.h"

namespace morvessa {

// Which turbo horn a turbo hability gives.
class TurboProvider {
public:
    TurboProvider() = delete;

    // LIGHTNING and LASER give their own turbo; any other hability DEBACLE.
    static TurboType GetTurbo(HabilityType hability);
};

}  // namespace morvessa
