#pragma once

// Delivers one batch of analytics events to the game's server. Called on the
// outbox's own thread only, one call at a time, so an implementation may keep
// a connection between calls.

#include <atomic>
#include <string>

namespace morvessa {

// Where batches go: the server's base URL and the account's bearer token.
struct UploadTarget {
    std::string baseUrl;
    std::string token;

    bool complete() const { return !baseUrl.empty() && !token.empty(); }
    bool operator==(const UploadTarget&) const = default;
};

struct UploadOutcome {
    enum class Kind {
        SENT,         // the server took the batch
        RETRY_LATER,  // not reached, busy, failing or not signed in: keep it and try again
        REFUSED,      // the server will never take this batch as it is
    };
    Kind kind = Kind::RETRY_LATER;
    long status = 0;  // HTTP status, 0 when no answer came
    std::string error;

    // 202 (or any 2xx) sent; 401, 408, 429 and 5xx later; other 4xx refused;
    // no answer later.
    static UploadOutcome FromStatus(long status, std::string error = {});
};

class IEventUploader {
public:
    virtual ~IEventUploader() = default;
    // `body` is the JSON object {"events": [...]}. Gives up soon after
    // `cancelled` turns true.
    virtual UploadOutcome Upload(const UploadTarget& target, const std::string& body,
                                 const std::atomic<bool>& cancelled) = 0;
};

}  // namespace morvessa
