/*
 * Lists the states an ad container passes through, with their names for lookup. The status records
 * the last event; whether an ad can be shown is asked of the ad itself.
 */
#pragma once

#include <cstdint>

#include "util/EnumNames.h"

namespace morvessa {

// One ad container's last known state. A new container starts at OPENING.
enum class AdStatus : std::int32_t {
    OPENING = 0,
    LOADED = 1,
    CLOSED_EARLY = 2,
    REWARDED = 3,
    // Set by a failed load, and by Show when no ad is ready.
    NOT_LOADED = 4,
};
template <>
struct EnumNameTable<AdStatus> {
    static constexpr EnumName<AdStatus> names[] = {{AdStatus::OPENING, "OPENING"},
                                                   {AdStatus::LOADED, "LOADED"},
                                                   {AdStatus::CLOSED_EARLY, "CLOSED_EARLY"},
                                                   {AdStatus::REWARDED, "REWARDED"},
                                                   {AdStatus::NOT_LOADED, "NOT_LOADED"}};
};

}  // namespace morvessa
