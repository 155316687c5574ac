#pragma once

// Counts of refused and limited requests by kind. The server logs what was
// refused since its last report once a minute (and at shutdown) instead of a
// line per request, so a flood cannot flood the log too.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace morvessa::server {

enum class Refusal {
    BAD_REQUEST,         // 400: malformed HTTP or JSON
    UNAUTHORIZED,        // 401: missing or unknown token
    NOT_FOUND,           // 404: no such route
    UNKNOWN_CODE,        // 404: transfer code unknown, used or expired
    METHOD_NOT_ALLOWED,  // 405
    HEAD_TIMEOUT,        // 408: the request's head or body did not arrive in time
    BODY_TOO_LARGE,      // 413: body over the limit
    BATCH_TOO_LARGE,     // 413: too many analytics events in one batch
    URI_TOO_LONG,        // 414: request line over the limit
    HEADERS_TOO_LARGE,   // 431: too many header lines, or one or all too long
    RATE_ADDRESS,        // 429: per-address limit
    RATE_TOKEN,          // 429: per-token limit
    CONNECTIONS_FULL,    // 503: connection cap reached, closed at once
    BODIES_FULL,         // 503: too many bodies being received at once
    STORAGE_FAILED,      // 500: the database failed
    COUNT
};

const char* RefusalName(Refusal kind);

class Refusals {
public:
    void Count(Refusal kind) { counts_[static_cast<std::size_t>(kind)].fetch_add(1, std::memory_order_relaxed); }
    std::uint64_t Total(Refusal kind) const { return counts_[static_cast<std::size_t>(kind)].load(); }
    // "431 headers too large x3, 429 per address x10" for what was counted since
    // the previous call; empty when nothing was.
    std::string TakeReport();

private:
    std::array<std::atomic<std::uint64_t>, static_cast<std::size_t>(Refusal::COUNT)> counts_{};
    std::array<std::uint64_t, static_cast<std::size_t>(Refusal::COUNT)> reported_{};
};

}  // namespace morvessa::server
