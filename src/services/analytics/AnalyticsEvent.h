#pragma once

// One analytics event as the game builds it: a name and its parameters in
// the order they were added. Both back-ends write the same debug line for it.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace morvessa {

using AnalyticsValue = std::variant<std::string, double, float, std::int64_t, std::int32_t, bool>;

struct AnalyticsEvent {
    AnalyticsEvent() = default;
    explicit AnalyticsEvent(std::string eventName) : name(std::move(eventName)) {}

    std::string name;
    std::vector<std::pair<std::string, AnalyticsValue>> params;

    AnalyticsEvent& Add(std::string_view key, AnalyticsValue value);
    // Values by key, for callers that do not care about order (tests).
    const AnalyticsValue* Find(std::string_view key) const;
};

// A value as the debug line prints it: booleans "True"/"False".
std::string AnalyticsValueText(const AnalyticsValue& value);

// "<label> event: <name>, params: { k: v, k: v}" — the last comma of the
// list becomes the closing brace, so an event without parameters ends in "}".
std::string EventLogLine(std::string_view label, const AnalyticsEvent& event);
// Writes EventLogLine through the developer log (tester builds and debugging only).
void LogEvent(std::string_view label, const AnalyticsEvent& event);

}  // namespace morvessa
