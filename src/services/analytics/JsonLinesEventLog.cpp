/*
 * Appends each event as one JSON line to a log file, moving full files aside first so the log's
 * disk use stays bounded.
 */
#include "services/analytics/JsonLinesEventLog.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "util/DateTime.h"
#include "util/WallClock.h"

namespace morvessa {

namespace fs = std::filesystem;

// At least one old file is kept, because RotateFor always moves the full file to ".1".
JsonLinesEventLog::JsonLinesEventLog(fs::path file, std::uintmax_t maxBytes, int keep)
    : file_(std::move(file)), maxBytes_(maxBytes), keep_(keep < 1 ? 1 : keep) {}

std::string JsonLinesEventLog::Line(const AnalyticsEvent& event) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : event.params) {
        std::visit([&, &key = key](const auto& v) { params[key] = v; }, value);
    }
    nlohmann::ordered_json line;
    line["time"] = DateTime::FromUnixMicros(WallClock::UtcMicros()).ToString();
    line["event"] = event.name;
    line["params"] = std::move(params);
    return line.dump() + "\n";
}

// Shifts from the highest number down so no file overwrites one still to be moved: with keep 3,
// ".3" is deleted, ".2" becomes ".3", ".1" becomes ".2" and the current file ".1". An empty file
// is never rotated, so a line longer than the limit is still written.
void JsonLinesEventLog::RotateFor(std::uintmax_t incoming) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file_, ec);
    if (ec || size == 0 || size + incoming <= maxBytes_) return;
    auto numbered = [this](int n) { return fs::path(file_.string() + "." + std::to_string(n)); };
    fs::remove(numbered(keep_), ec);
    for (int n = keep_ - 1; n >= 1; --n) {
        if (fs::exists(numbered(n), ec)) fs::rename(numbered(n), numbered(n + 1), ec);
    }
    fs::rename(file_, numbered(1), ec);
}

AnalyticsResult JsonLinesEventLog::SendCustomEvent(const AnalyticsEvent& event) {
    if (event.name.empty()) return AnalyticsResult::INVALID_DATA;
    const std::string line = Line(event);
    RotateFor(line.size());
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    if (!out) return AnalyticsResult::WRITE_FAILED;
    out << line;
    // Flushing makes a failed write show in the stream's state before the result is chosen.
    out.flush();
    return out ? AnalyticsResult::OK : AnalyticsResult::WRITE_FAILED;
}

}  // namespace morvessa
