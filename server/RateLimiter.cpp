/*
 * Decides per key whether a request may pass, working out the refill from the time since the last
 * call.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace morvessa::server {

// A burst below 1 becomes 1, since a bucket that cannot hold a whole token would refuse
// everything.
RateLimiter::RateLimiter(double perMinute, double burst, std::size_t maxKeys)
    : perMicro_(perMinute / 60e6), burst_(std::max(1.0, burst)), maxKeys_(maxKeys) {}

double RateLimiter::Refilled(const Bucket& b, std::int64_t nowMicros) const {
    const double elapsed = static_cast<double>(std::max<std::int64_t>(0, nowMicros - b.at));
    return std::min(burst_, b.tokens + elapsed * perMicro_);
}

// With perMinute 60 and burst 2, two calls at once pass and a third is refused; half a second
// later 0.5 tokens are too few, but are kept.
bool RateLimiter::Allow(const std::string& key, std::int64_t nowMicros) {
    if (perMicro_ <= 0) return true;
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxKeys_) {
            // A full bucket equals a new one, so dropping it changes no answer.
            std::erase_if(buckets_, [&](const auto& entry) { return Refilled(entry.second, nowMicros) >= burst_; });
            // Still full: every key is busy. Refuse the newcomer rather than
            // forget a bucket that is limiting someone.
            if (buckets_.size() >= maxKeys_) return false;
        }
        it = buckets_.emplace(key, Bucket{burst_, nowMicros}).first;
    }
    Bucket& b = it->second;
    b.tokens = Refilled(b, nowMicros);
    // Never moves back, or the same interval would be refilled twice.
    b.at = std::max(b.at, nowMicros);
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

std::size_t RateLimiter::keys() const {
    std::lock_guard lock(mutex_);
    return buckets_.size();
}

}  // namespace morvessa::server
