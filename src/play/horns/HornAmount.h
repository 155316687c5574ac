#pragma once

#include <cstdint>
#include <string>

#include "core/Enumerations.h"

namespace morvessa {

// How many horns of one type a module holds.
class HornAmount {
public:
    HornAmount(HornType hornType, std::int32_t amount) : hornType_(hornType), amount_(amount) {}

    HornType hornType() const { return hornType_; }
    std::int32_t amount() const { return amount_; }

    // "HornAmount(hotnType: BOMB, amount: 2)" — the misspelling is kept so
    // logs stay comparable across versions.
    std::string ToString() const;

    bool operator==(const HornAmount&) const = default;

private:
    HornType hornType_;
    std::int32_t amount_;
};

}  // namespace morvessa
