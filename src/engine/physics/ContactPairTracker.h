#pragma once

#include "engine/physics/ContactRecorder.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// A pair of colliders starting or stopping to touch, as the game sees it.
struct PairTransition {
    bool enter = true;
    bool trigger = false;
    // colliderA < colliderB always; contact data is oriented the same way
    // (normal from A toward B, relative velocity of A minus B).
    ContactEvent contact;
};

// Turns fixture-level begin/end events into one enter and one exit per
// overlap of two colliders.
//
// Box2D reports per fixture pair and also ends contacts when we rebuild
// things ourselves (a body changing type drops its contacts, which re-form
// at the next step). Counting touches per collider pair over a whole batch
// and reporting only the net change keeps those rebuilds invisible, while a
// pair that really stopped touching still gets its exit.
class ContactPairTracker {
public:
    using Key = std::pair<std::uint64_t, std::uint64_t>;

    // Consumes the events of `batch` accepted by `take` (all when empty) and
    // leaves the others in place, in order. Returns the net transitions in
    // the order their pairs first appear in the batch.
    std::vector<PairTransition> Consume(std::vector<ContactEvent>& batch,
                                        const std::function<bool(const ContactEvent&)>& take = {});

    bool IsTouching(std::uint64_t a, std::uint64_t b) const;
    std::size_t touchingPairs() const { return pairs_.size(); }
    // Every collider currently touching `id`, smallest id first.
    std::vector<std::uint64_t> TouchingOf(std::uint64_t id) const;

    static Key MakeKey(std::uint64_t a, std::uint64_t b) {
        return a < b ? Key{a, b} : Key{b, a};
    }

private:
    struct PairState {
        int count = 0;
        bool trigger = false;
    };
    // What one Consume learns about one pair.
    struct Work {
        bool fresh = false;
        bool wasTouching = false;
        bool wasTrigger = false;
        bool sawBegin = false;
        // Where the pair stands after the events so far.
        bool nowTouching = false;
        bool nowTrigger = false;
        ContactEvent lastBegin;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
        }
    };
    Work& WorkFor(const Key& key);

    // Looked up once or twice per event: hashed, not ordered.
    std::unordered_map<Key, PairState, KeyHash> pairs_;
    // Scratch of Consume, kept so removals allocate nothing: pairs in the
    // order they first appear, an index over them once there are many, and
    // the events left for later.
    std::vector<std::pair<Key, Work>> work_;
    std::unordered_map<Key, std::size_t, KeyHash> index_;
    std::vector<ContactEvent> kept_;
};

}  // namespace engine
