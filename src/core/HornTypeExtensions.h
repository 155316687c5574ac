#pragma once

#include "core/Enumerations.h"

namespace morvessa {

class HornTypeExtensions {
public:
    HornTypeExtensions() = delete;

    // A colored horn carries a BallColor that decides what it breaks; the
    // others (rainbow, black, the turbo horns) ignore color entirely.
    static bool IsColored(HornType hornType);
};

}  // namespace morvessa
