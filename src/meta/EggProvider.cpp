/*
 * Builds a prize egg from a fixed table keyed by id. The lambda adds the items in table order, and
 * each call returns a separate Egg that the caller may change.
 */
#include "meta/EggProvider.h"

namespace morvessa {

Egg EggProvider::GetEggById(std::int32_t id) {
    auto egg = [](EggColor color, std::initializer_list<EggContent> items) {
        Egg e(color);
        for (const EggContent& item : items) e.AddItemToInventory(item);
        return e;
    };
    using T = EggContentType;
    switch (id) {
        case 1: return egg(EggColor::MULTICOLOR_ORANGE, {{T::CONSUMABLE_RAINBOW, 3}});
        case 2: return egg(EggColor::DOTS_BLUE, {{T::CONSUMABLE_BOMB, 3}});
        // The only row with two items: AddToInventory pays the 5 diamonds first, then the 20 gold.
        case 3: return egg(EggColor::TRIBAL_RED, {{T::DIAMONDS, 5}, {T::GOLD, 20}});
        case 4: return egg(EggColor::MULTICOLOR_VIOLET, {{T::CONSUMABLE_CLOCK, 3}});
        case 5: return egg(EggColor::DOTS_YELLOW, {{T::CONSUMABLE_AIM, 3}});
        case 6: return egg(EggColor::DOTS_BLUE, {{T::GOLD, 25}});
        case 7: return egg(EggColor::STRIPES_BLUE_PINK, {{T::DIAMONDS, 5}});
        case 8: return egg(EggColor::MULTICOLOR_ORANGE, {{T::GOLD, 25}});
        default: return Egg(EggColor::MULTICOLOR_ORANGE);
    }
}

}  // namespace morvessa
