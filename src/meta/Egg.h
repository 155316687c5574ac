#pragma once

#include <string>
#include <vector>

#include "core/Enumerations.h"
#include "meta/EggContent.h"

namespace morvessa {

// A prize egg of the map: a look (its color) and what it holds.
class Egg {
public:
    explicit Egg(EggColor color = EggColor::MULTICOLOR_ORANGE) : color_(color) {}

    EggColor color() const { return color_; }
    std::vector<EggContent> list;

    void AddItemToInventory(const EggContent& item) { list.push_back(item); }
    const std::vector<EggContent>& GetContent() const { return list; }
    bool IsEmpty() const { return list.empty(); }
    // GiveContent of each item, in order (no save).
    void AddToInventory() const;

    // "Egg[[type: DIAMONDS, amount: 5], [type: GOLD, amount: 20]]"
    std::string ToString() const;

private:
    EggColor color_;
};

}  // namespace morvessa
