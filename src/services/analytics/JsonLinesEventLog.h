#pragma once

// The desktop stand-in for the engine's analytics service: each custom event
// is one JSON line appended to a file in the data folder. When the file would
// pass its size limit it is rotated: "<file>.1" is the newest full file, up to
// "<file>.<keep>"; anything older is deleted.

#include <cstdint>
#include <filesystem>
#include <string>

#include "services/analytics/EngineAnalytics.h"

namespace morvessa {

class JsonLinesEventLog : public IEngineAnalyticsSink {
public:
    static constexpr const char* kFileName = "engine-analytics.jsonl";
    static constexpr std::uintmax_t kDefaultMaxBytes = 1024 * 1024;
    static constexpr int kDefaultKeep = 3;

    explicit JsonLinesEventLog(std::filesystem::path file, std::uintmax_t maxBytes = kDefaultMaxBytes,
                               int keep = kDefaultKeep);

    AnalyticsResult SendCustomEvent(const AnalyticsEvent& event) override;

    // {"time": "<UTC yyyy-MM-ddTHH:mm:ss>", "event": name, "params": {...}}
    static std::string Line(const AnalyticsEvent& event);

    const std::filesystem::path& file() const { return file_; }

private:
    void RotateFor(std::uintmax_t incoming);

    std::filesystem::path file_;
    std::uintmax_t maxBytes_;
    int keep_;
};

}  // namespace morvessa
