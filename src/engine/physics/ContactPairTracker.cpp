#include "engine/physics/ContactPairTracker.h"

#include <algorithm>

namespace engine {

namespace {

// Flip an event so that colliderA is the smaller id.
ContactEvent Oriented(const ContactEvent& e) {
    if (e.colliderA <= e.colliderB) return e;
    ContactEvent o = e;
    std::swap(o.colliderA, o.colliderB);
    o.normal = -e.normal;
    o.relativeVelocity = -e.relativeVelocity;
    return o;
}

}  // namespace

ContactPairTracker::Work& ContactPairTracker::WorkFor(const Key& key) {
    // A removal hands over a handful of events: a short scan beats hashing.
    // Only a step's whole batch grows past it.
    constexpr std::size_t kScanned = 16;
    if (work_.size() <= kScanned) {
        for (auto& [k, w] : work_)
            if (k == key) return w;
        if (work_.size() == kScanned)
            for (std::size_t i = 0; i < work_.size(); ++i) index_.emplace(work_[i].first, i);
    } else if (auto it = index_.find(key); it != index_.end()) {
        return work_[it->second].second;
    }
    if (work_.size() >= kScanned) index_.emplace(key, work_.size());
    work_.emplace_back(key, Work{});
    Work& w = work_.back().second;
    w.fresh = true;
    return w;
}

std::vector<PairTransition> ContactPairTracker::Consume(
    std::vector<ContactEvent>& batch, const std::function<bool(const ContactEvent&)>& take) {
    work_.clear();
    if (!index_.empty()) index_.clear();
    kept_.clear();

    for (const ContactEvent& raw : batch) {
        if (take && !take(raw)) {
            kept_.push_back(raw);
            continue;
        }
        ContactEvent e = Oriented(raw);
        Key key{e.colliderA, e.colliderB};
        Work& w = WorkFor(key);
        auto pit = pairs_.find(key);
        if (w.fresh) {
            w.fresh = false;
            if (pit != pairs_.end()) {
                w.wasTouching = pit->second.count > 0;
                w.wasTrigger = pit->second.trigger;
            }
            w.nowTouching = w.wasTouching;
            w.nowTrigger = w.wasTrigger;
        }
        if (e.begin) {
            if (pit == pairs_.end()) pit = pairs_.emplace(key, PairState{}).first;
            ++pit->second.count;
            pit->second.trigger = e.sensor;
            w.sawBegin = true;
            w.lastBegin = e;
            w.nowTouching = true;
            w.nowTrigger = e.sensor;
        } else if (pit != pairs_.end()) {
            // An end without a begin we counted (contact made before we were
            // listening) is ignored rather than driving the count negative.
            if (--pit->second.count <= 0) {
                pairs_.erase(pit);
                w.nowTouching = w.nowTrigger = false;
            }
        }
    }
    // The events not taken stay, in order; the batch keeps no copy to make
    // when everything was taken.
    batch.swap(kept_);

    std::vector<PairTransition> out;
    out.reserve(work_.size());
    for (const auto& [key, w] : work_) {
        const bool now = w.nowTouching;
        const bool nowTrigger = w.nowTrigger;
        ContactEvent bare;
        bare.colliderA = key.first;
        bare.colliderB = key.second;
        if (w.wasTouching && (!now || nowTrigger != w.wasTrigger)) {
            bare.begin = false;
            bare.sensor = w.wasTrigger;
            out.push_back({false, w.wasTrigger, bare});
        }
        if (now && (!w.wasTouching || nowTrigger != w.wasTrigger)) {
            out.push_back({true, nowTrigger, w.sawBegin ? w.lastBegin : bare});
        }
    }
    return out;
}

bool ContactPairTracker::IsTouching(std::uint64_t a, std::uint64_t b) const {
    return pairs_.count(MakeKey(a, b)) > 0;
}

std::vector<std::uint64_t> ContactPairTracker::TouchingOf(std::uint64_t id) const {
    std::vector<std::uint64_t> out;
    for (const auto& [key, state] : pairs_) {
        if (key.first == id) out.push_back(key.second);
        else if (key.second == id) out.push_back(key.first);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
