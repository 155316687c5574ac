/*
 * Names the kinds of refusal and reports how many were counted since the last report. The totals
 * only grow; a second array remembers what was already reported, and the difference is what gets
 * printed.
 */
#include "Refusals.h"

namespace morvessa::server {

const char* RefusalName(Refusal kind) {
    switch (kind) {
        case Refusal::BAD_REQUEST: return "400 bad request";
        case Refusal::UNAUTHORIZED: return "401 missing or unknown token";
        case Refusal::NOT_FOUND: return "404 no such route";
        case Refusal::UNKNOWN_CODE: return "404 unknown, used or expired transfer code";
        case Refusal::METHOD_NOT_ALLOWED: return "405 method not allowed";
        case Refusal::HEAD_TIMEOUT: return "408 request not received in time";
        case Refusal::BODY_TOO_LARGE: return "413 body too large";
        case Refusal::BATCH_TOO_LARGE: return "413 event batch too large";
        case Refusal::URI_TOO_LONG: return "414 request line too long";
        case Refusal::HEADERS_TOO_LARGE: return "431 headers too large";
        case Refusal::RATE_ADDRESS: return "429 per-address rate limit";
        case Refusal::RATE_TOKEN: return "429 per-token rate limit";
        case Refusal::CONNECTIONS_FULL: return "503 connection limit";
        case Refusal::BODIES_FULL: return "503 body memory limit";
        case Refusal::STORAGE_FAILED: return "500 storage failure";
        // There is no default case, so compilers can warn when a new kind has no name.
        case Refusal::COUNT: break;
    }
    return "?";
}

// reported_ is not atomic, so calls must not overlap; Count may run meanwhile.
std::string Refusals::TakeReport() {
    std::string report;
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        // Read once, so a refusal counted after this load is left for the next report. A total of
        // 7 with 4 reported gives "x3".
        const std::uint64_t now = counts_[i].load();
        if (now == reported_[i]) continue;
        if (!report.empty()) report += ", ";
        report += RefusalName(static_cast<Refusal>(i));
        report += " x" + std::to_string(now - reported_[i]);
        reported_[i] = now;
    }
    return report;
}

}  // namespace morvessa::server
