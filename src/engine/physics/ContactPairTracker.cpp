#include "engine/physics/ContactPairTracker.h"

#include <unordered_map>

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

struct KeyHash {
    std::size_t operator()(const ContactPairTracker::Key& k) const {
        return std::hash<std::uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
    }
};

}  // namespace

std::vector<PairTransition> ContactPairTracker::Consume(
    std::vector<ContactEvent>& batch, const std::function<bool(const ContactEvent&)>& take) {
    struct Work {
        bool wasTouching = false;
        bool wasTrigger = false;
        bool sawBegin = false;
        ContactEvent lastBegin;
    };
    std::vector<Key> order;
    std::unordered_map<Key, Work, KeyHash> work;
    std::vector<ContactEvent> kept;

    for (const ContactEvent& raw : batch) {
        if (take && !take(raw)) {
            kept.push_back(raw);
            continue;
        }
        ContactEvent e = Oriented(raw);
        Key key{e.colliderA, e.colliderB};
        auto [wit, fresh] = work.try_emplace(key);
        auto pit = pairs_.find(key);
        if (fresh) {
            order.push_back(key);
            if (pit != pairs_.end()) {
                wit->second.wasTouching = pit->second.count > 0;
                wit->second.wasTrigger = pit->second.trigger;
            }
        }
        if (e.begin) {
            if (pit == pairs_.end()) pit = pairs_.emplace(key, PairState{}).first;
            ++pit->second.count;
            pit->second.trigger = e.sensor;
            wit->second.sawBegin = true;
            wit->second.lastBegin = e;
        } else if (pit != pairs_.end()) {
            // An end without a begin we counted (contact made before we were
            // listening) is ignored rather than driving the count negative.
            if (--pit->second.count <= 0) pairs_.erase(pit);
        }
    }
    batch.swap(kept);

    std::vector<PairTransition> out;
    for (const Key& key : order) {
        const Work& w = work[key];
        auto pit = pairs_.find(key);
        bool now = pit != pairs_.end();
        bool nowTrigger = now && pit->second.trigger;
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
    return out;
}

}  // namespace engine
