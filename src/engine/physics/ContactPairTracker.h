#pragma once

#include "engine/physics/ContactRecorder.h"

#include <cstdint>
#include <functional>
#include <map>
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
    // Every collider currently touching `id`.
    std::vector<std::uint64_t> TouchingOf(std::uint64_t id) const;

    static Key MakeKey(std::uint64_t a, std::uint64_t b) {
        return a < b ? Key{a, b} : Key{b, a};
    }

private:
    struct PairState {
        int count = 0;
        bool trigger = false;
    };
    std::map<Key, PairState> pairs_;
};

}  // namespace engine
