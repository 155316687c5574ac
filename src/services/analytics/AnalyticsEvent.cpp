/*
 * Builds an event's parameter list, looks values up by key and renders the event as one debug
 * line. LogEvent takes its text from EventLogLine, which formats each parameter through
 * AnalyticsValueText.
 */
#include "services/analytics/AnalyticsEvent.h"

#include <fmt/format.h>

#include "core/LogUtil.h"

namespace morvessa {

AnalyticsEvent& AnalyticsEvent::Add(std::string_view key, AnalyticsValue value) {
    // Appends without looking for the key, so a repeated key is kept twice and Find returns the
    // first.
    params.emplace_back(std::string(key), std::move(value));
    return *this;
}

const AnalyticsValue* AnalyticsEvent::Find(std::string_view key) const {
    for (const auto& [k, v] : params)
        if (k == key) return &v;
    return nullptr;
}

std::string AnalyticsValueText(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // bool has its own branch because the general one would print true and false in lower
            // case.
            if constexpr (std::is_same_v<T, bool>) {
                return v ? "True" : "False";
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else {
                return fmt::format("{}", v);
            }
        },
        value);
}

std::string EventLogLine(std::string_view label, const AnalyticsEvent& event) {
    std::string line = fmt::format("{} event: {}, params: {{", label, event.name);
    for (const auto& [key, value] : event.params) line += " " + key + ": " + AnalyticsValueText(value) + ",";
    // The last comma closes the list; with no parameters the "{" itself is
    // replaced, as the line has always read.
    line.back() = '}';
    return line;
}

void LogEvent(std::string_view label, const AnalyticsEvent& event) {
    // Checked first so that no text is built while the log is off.
    if (!LogUtil::Enabled()) return;
    LogUtil::Log(EventLogLine(label, event));
}

}  // namespace morvessa
