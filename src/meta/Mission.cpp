/*
 * Counts how often a daily challenge was met, up to its target, and renders it as text for players
 * and logs.
 */
#include "meta/Mission.h"

#include <fmt/format.h>

#include "content/LocalizationManager.h"
#include "core/LogUtil.h"

namespace morvessa {

void Mission::TryToComplete() {
    // Logs the state before this call's count is added.
    LogUtil::Log(std::string("Try To Complete: ") + (IsAccomplished() ? "True" : "False") + " - " +
                 std::to_string(accomplishedTimes));
    if (accomplishedTimes < times) ++accomplishedTimes;
}

void Mission::TryToComplete(std::int32_t value) {
    // With amount 30 and times 2, the values 35, 10 and 30 count once, not at all, and once more.
    if (accomplishedTimes < times && value >= amount) ++accomplishedTimes;
}

std::string Mission::GetDescription() const {
    const std::string text = LocalizationManager::GetLocalizedValue(descriptionKey);
    try {
        // The pattern is only known at run time, so fmt cannot check it during compilation and
        // throws on a bad one.
        return fmt::format(fmt::runtime(text), amount);
    } catch (const fmt::format_error&) {
        // A translation with stray braces must not take the mission list down.
        return text;
    }
}

std::string Mission::ToString() const {
    return fmt::format("Mission[type: {0}, amount: {1}, times: {2}/{3}]", morvessa::ToString(type), amount,
                       accomplishedTimes, times);
}

}  // namespace morvessa
