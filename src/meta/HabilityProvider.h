#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/Enumerations.h"
#include "meta/TalvenHability.h"

namespace morvessa {

// The fixed hability catalogue and the shop's order.
class HabilityProvider {
public:
    HabilityProvider() = delete;

    // Shop order. Differs from the enumeration: LIGHTNING comes before LASER and
    // AIM_EXTRA before STOP_TIME.
    static constexpr std::array<HabilityType, 15> shopOrdering = {
        HabilityType::AIM,           HabilityType::BOUNCE,       HabilityType::VELOCITY,
        HabilityType::GHOST_HORN,    HabilityType::RAINBOW_HORN, HabilityType::BLACK_HORN,
        HabilityType::MULTIPLE_HORN, HabilityType::BOMB_HORN,    HabilityType::LIGHTNING,
        HabilityType::LASER,         HabilityType::DEBACLE,      HabilityType::BOMB,
        HabilityType::AIM_EXTRA,     HabilityType::STOP_TIME,    HabilityType::RAINBOW_EXTRA,
    };

    // Position in shopOrdering, -1 when absent.
    static int ShopPosition(HabilityType type);

    // A level-0 hability from the catalogue. Throws std::invalid_argument
    // ("Unknown hability type") for a value outside the enumeration.
    static TalvenHability CreateHability(HabilityType type);
    // CreateHability, then the saved level restored (when > 0).
    static TalvenHability GetHability(HabilityType type, std::int32_t level);
    // One level-0 hability per shop entry, in shop order: a new player's list.
    static std::vector<TalvenHability> GetHabilities();

    // Improvements always; horn and turbo habilities once obtained; never the
    // consumables (they are bought in their own panel).
    static bool DisplayInShop(const TalvenHability& hability);
    // Pointers into `list` (the shop levels up the very habilities it shows).
    static std::vector<TalvenHability*> GetShopHabilities(std::vector<TalvenHability>& list);

    // Horn kind a HORN hability unlocks; NORMAL for every other hability.
    static HornType GetHornType(const TalvenHability& hability);
    static HornType GetHornType(HabilityType type);
};

}  // namespace morvessa
