#include "persistence/CloudData.h"

#include <cmath>

#include <fmt/format.h>

namespace morvessa {

CloudData CloudData::FromPlayedTime(float playedTimeSeconds, std::string text) {
    // Cut, not rounded: 812.9 s travel as 812 s. Negative or absurd values
    // (a damaged record) travel as 0 rather than wrapping.
    double whole = std::trunc(static_cast<double>(playedTimeSeconds));
    if (!(whole >= 0.0) || whole > 1e15) whole = 0.0;
    return CloudData(std::chrono::seconds(static_cast<std::int64_t>(whole)), std::move(text));
}

std::string CloudData::ToString() const {
    // Time span text: [d.]hh:mm:ss
    std::int64_t total = playedTime.count();
    std::string sign = total < 0 ? "-" : "";
    if (total < 0) total = -total;
    std::int64_t days = total / 86400;
    std::int64_t hours = (total / 3600) % 24;
    std::int64_t minutes = (total / 60) % 60;
    std::int64_t seconds = total % 60;
    std::string span = days > 0 ? fmt::format("{}{}.{:02}:{:02}:{:02}", sign, days, hours, minutes, seconds)
                                : fmt::format("{}{:02}:{:02}:{:02}", sign, hours, minutes, seconds);
    return fmt::format("CloudData(playedTime: {}, data: {})", span, data);
}

}  // namespace morvessa
