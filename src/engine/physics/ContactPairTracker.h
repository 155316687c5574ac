#pragma once

#include "engine/physics/ContactRecorder.h"

#include <absl/container/flat_hash_map.h>

#include <cstdint>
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

    // Consumes the events of `batch` that name collider `only` (all of them
    // when it is 0) and leaves the others in place, in order. Appends the net
    // transitions to `out` in the order their pairs first appear in the batch.
    void Consume(std::vector<ContactEvent>& batch, std::vector<PairTransition>& out, std::uint64_t only = 0);
    std::vector<PairTransition> Consume(std::vector<ContactEvent>& batch, std::uint64_t only = 0) {
        std::vector<PairTransition> out;
        Consume(batch, out, only);
        return out;
    }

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
    Work& WorkFor(const Key& key);

    // Looked up once or twice per event, in a flat table: a lookup is a
    // probe or two in one array rather than a walk through scattered nodes,
    // and a pair that stops touching frees nothing. Never walked in an order
    // that matters (the table's order differs from run to run).
    absl::flat_hash_map<Key, PairState> pairs_;
    // Scratch of Consume, kept so removals allocate nothing: pairs in the
    // order they first appear, an index over them once there are many, and
    // the events left for later.
    std::vector<std::pair<Key, Work>> work_;
    absl::flat_hash_map<Key, std::size_t> index_;
    std::vector<ContactEvent> kept_;
};

}  // namespace engine
