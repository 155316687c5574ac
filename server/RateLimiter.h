#pragma once

// A token bucket per key (a client address or a token's hash): `burst`
// requests at once, refilled at `perMinute`. Thread-safe. Keys whose bucket is
// full again are forgotten when the table grows, so a scan of many addresses
// cannot grow it without bound.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace morvessa::server {

class RateLimiter {
public:
    // perMinute 0 turns the limit off.
    RateLimiter(double perMinute, double burst, std::size_t maxKeys = 100000);
    bool Allow(const std::string& key, std::int64_t nowMicros);
    std::size_t keys() const;

private:
    struct Bucket {
        double tokens;
        std::int64_t at;
    };
    double Refilled(const Bucket& b, std::int64_t nowMicros) const;

    double perMicro_;
    double burst_;
    std::size_t maxKeys_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace morvessa::server
