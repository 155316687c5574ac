#pragma once

#include <cstdint>

#include "meta/Egg.h"

namespace morvessa {

// The eight eggs of the map by id.
class EggProvider {
public:
    EggProvider() = delete;
    // A new egg from the table; an unknown id gives an empty MULTICOLOR_ORANGE egg.
    static Egg GetEggById(std::int32_t id);
};

}  // namespace morvessa
