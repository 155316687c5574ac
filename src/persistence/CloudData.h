#pragma once

#include <chrono>
#include <string>
#include <utility>

namespace morvessa {

// What the cloud save slot stores and gives back: the record's cloud text and
// the total played time (whole seconds) as the slot's metadata.
struct CloudData {
    std::chrono::seconds playedTime{0};
    std::string data;

    CloudData() = default;
    CloudData(std::chrono::seconds time, std::string text)
        : playedTime(time), data(std::move(text)) {}
    // The record's played time cut to whole seconds (812.9 -> 812).
    static CloudData FromPlayedTime(float playedTimeSeconds, std::string text);

    bool HasData() const { return !data.empty(); }
    // "CloudData(playedTime: 00:13:32, data: ...)"
    std::string ToString() const;
};

}  // namespace morvessa
