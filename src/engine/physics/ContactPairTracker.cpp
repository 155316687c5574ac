#include "engine/physics/ContactPairTracker.h"

#include <algorithm>

namespace engine {

namespace {

// The event with its sides swapped: colliderA becomes the smaller id.
ContactEvent Flipped(const ContactEvent& e) {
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

void ContactPairTracker::Consume(std::vector<ContactEvent>& batch, std::vector<PairTransition>& out,
                                 std::uint64_t only) {
    work_.clear();
    const auto names = [only](const ContactEvent& e) { return e.colliderA == only || e.colliderB == only; };
    // A removal usually finds only its own events in the batch: then nothing
    // has to be kept back.
    const bool all = only == 0 || std::all_of(batch.begin(), batch.end(), names);
    if (!all) kept_.clear();

    for (const ContactEvent& e : batch) {
        if (!all && !names(e)) {
            kept_.push_back(e);
            continue;
        }
        // Pairs are keyed, and their contact data oriented, smaller id first.
        const bool flip = e.colliderA > e.colliderB;
        const Key key = flip ? Key{e.colliderB, e.colliderA} : Key{e.colliderA, e.colliderB};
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
            w.lastBegin = flip ? Flipped(e) : e;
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
    // The events not taken stay, in order. The batch keeps its storage, so
    // the recorder does not allocate again for the next ones.
    if (all) batch.clear();
    else batch.swap(kept_);
    // Emptied here, by the batch that filled it: a removal coming next
    // should not pay for freeing a step's worth of entries.
    if (!index_.empty()) index_.clear();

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
