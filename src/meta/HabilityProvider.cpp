/*
 * Holds the fixed table of habilities and the rules that follow from their type: shop position,
 * whether the shop shows them and which HornType they give. CreateHability makes a new object from
 * the table; GetHability raises its level, and GetHabilities creates one for each entry of
 * shopOrdering, in that order.
 */
#include "meta/HabilityProvider.h"

#include <stdexcept>

namespace morvessa {

namespace {
constexpr CurrencyType D = CurrencyType::DIAMOND;
}

// The position is the index in shopOrdering, and -1 means the type is not listed there.
int HabilityProvider::ShopPosition(HabilityType type) {
    for (std::size_t i = 0; i < shopOrdering.size(); ++i)
        if (shopOrdering[i] == type) return static_cast<int>(i);
    return -1;
}

TalvenHability HabilityProvider::CreateHability(HabilityType type) {
    using T = HabilityType;
    using S = HabilitySubtype;
    // The rows are positional, so their values must keep the order TalvenHability takes them in.
    // The string can differ from the enumerator, as with GHOST_HORN and "GHOST".
    switch (type) {
        case T::AIM: return {type, "AIM", S::IMPROVEMENT, 3, 5, D, 50, 2.0f, D, true};
        case T::BOUNCE: return {type, "BOUNCE", S::IMPROVEMENT, 3, 1, D, 50, 2.0f, D, true};
        case T::VELOCITY: return {type, "VELOCITY", S::IMPROVEMENT, 10, 10, D, 25, 2.0f, D, true};
        case T::GHOST_HORN: return {type, "GHOST", S::HORN, 10, 10, D, 20, 1.5f, D, false};
        case T::RAINBOW_HORN: return {type, "RAINBOW_HORN", S::HORN, 5, 10, D, 20, 1.5f, D, false};
        case T::BLACK_HORN: return {type, "BLACK_HORN", S::HORN, 5, 10, D, 20, 1.5f, D, false};
        case T::MULTIPLE_HORN: return {type, "MULTIPLE_HORN", S::HORN, 5, 10, D, 20, 1.5f, D, false};
        case T::BOMB_HORN: return {type, "BOMB_HORN", S::HORN, 5, 10, D, 20, 1.5f, D, false};
        case T::LASER: return {type, "LASER", S::TURBO, 3, 10, D, 50, 1.5f, D, false};
        case T::LIGHTNING: return {type, "LIGHTNING", S::TURBO, 3, 10, D, 50, 1.5f, D, false};
        case T::DEBACLE: return {type, "DEBACLE", S::TURBO, 3, 10, D, 50, 1.5f, D, false};
        case T::BOMB: return {type, "BOMB", S::CONSUMIBLE, 5, 10, D, 500, 1.2f, D, false};
        case T::STOP_TIME: return {type, "STOP_TIME", S::CONSUMIBLE, 5, 10, D, 500, 1.2f, D, false};
        case T::AIM_EXTRA: return {type, "AIM_EXTRA", S::CONSUMIBLE, 3, 10, D, 500, 1.2f, D, false};
        case T::RAINBOW_EXTRA:
            return {type, "RAINBOW_EXTRA", S::CONSUMIBLE, 5, 10, D, 500, 1.2f, D, false};
    }
    // Reached by a value with no row above. Without a default case, compilers that check enum
    // switches can warn when a new type lacks its row.
    throw std::invalid_argument("Unknown hability type");
}

TalvenHability HabilityProvider::GetHability(HabilityType type, std::int32_t level) {
    TalvenHability hability = CreateHability(type);
    // Zero or a negative level returns the hability just as the table creates it.
    if (level > 0) hability.LevelUp(level);
    return hability;
}

std::vector<TalvenHability> HabilityProvider::GetHabilities() {
    std::vector<TalvenHability> list;
    list.reserve(shopOrdering.size());
    for (HabilityType type : shopOrdering) list.push_back(CreateHability(type));
    return list;
}

bool HabilityProvider::DisplayInShop(const TalvenHability& hability) {
    using T = HabilityType;
    switch (hability.type) {
        case T::AIM:
        case T::BOUNCE:
        case T::VELOCITY:
            return true;
        case T::GHOST_HORN:
        case T::RAINBOW_HORN:
        case T::BLACK_HORN:
        case T::MULTIPLE_HORN:
        case T::BOMB_HORN:
        case T::LASER:
        case T::LIGHTNING:
        case T::DEBACLE:
            // Horn and turbo habilities stay hidden at level 0 and appear from level 1, while the
            // improvements above show at any level.
            return hability.level > 0;
        case T::BOMB:
        case T::STOP_TIME:
        case T::AIM_EXTRA:
        case T::RAINBOW_EXTRA:
            return false;
    }
    return false;
}

// The pointers refer to elements of the caller's list, so it must outlive the result and must not
// grow meanwhile: a reallocation would leave them dangling.
std::vector<TalvenHability*> HabilityProvider::GetShopHabilities(
    std::vector<TalvenHability>& list) {
    std::vector<TalvenHability*> shown;
    for (auto& hability : list)
        if (DisplayInShop(hability)) shown.push_back(&hability);
    return shown;
}

HornType HabilityProvider::GetHornType(const TalvenHability& hability) {
    return GetHornType(hability.type);
}

HornType HabilityProvider::GetHornType(HabilityType type) {
    switch (type) {
        case HabilityType::GHOST_HORN: return HornType::PHANTOM;
        case HabilityType::RAINBOW_HORN: return HornType::RAINBOW;
        case HabilityType::BLACK_HORN: return HornType::BLACK;
        case HabilityType::MULTIPLE_HORN: return HornType::MULTIPLE;
        case HabilityType::BOMB_HORN: return HornType::BOMB;
        // Types without a horn of their own here give NORMAL, including LASER, although HornType
        // has a LASER too. NORMAL therefore does not show that the hability is a horn.
        default: return HornType::NORMAL;
    }
}

}  // namespace morvessa
