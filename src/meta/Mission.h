#pragma once

#include <cstdint>
#include <string>

#include "core/Enumerations.h"
#include "core/CurrencyAmount.h"

namespace morvessa {

// One daily challenge: reach `amount` of something in a completed level,
// `times` times, and claim `reward` once it is accomplished.
class Mission {
public:
    MissionType type = MissionType::MISS_0;
    std::int32_t amount = 0;
    std::int32_t times = 1;
    CurrencyAmount reward;
    std::int32_t accomplishedTimes = 0;  // 0 ... times
    bool hasBeenRewarded = false;
    // Localization key of the description; formatted with `amount` as {0}.
    std::string descriptionKey;

    // Counts one more accomplishment, never beyond `times`.
    void TryToComplete();
    // Counts one more when `value` reaches the mission's amount.
    void TryToComplete(std::int32_t value);
    bool IsAccomplished() const { return accomplishedTimes >= times; }
    // Accomplished and the reward not yet taken.
    bool CanBeClaimed() const { return IsAccomplished() && !hasBeenRewarded; }
    // The localized description with the amount filled in.
    std::string GetDescription() const;

    // "Mission[type: BLUE_X, amount: 30, times: 0/1]"
    std::string ToString() const;
};

}  // namespace morvessa
