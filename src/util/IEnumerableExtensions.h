#pragma once

#include <cassert>
#include <iterator>
#include <ranges>
#include <unordered_set>

#include "engine/Random.h"

namespace morvessa {

class IEnumerableExtensions {
public:
    IEnumerableExtensions() = delete;

    // An element picked with `random`, in the collection's own iteration
    // order. The collection must not be empty.
    template <std::ranges::forward_range R>
    static auto GetRandom(engine::Random& random, const R& collection) -> std::ranges::range_value_t<R> {
        auto count = static_cast<int>(std::ranges::distance(collection));
        assert(count > 0 && "GetRandom needs a non-empty collection");
        int d = random.Range(0, count);
        auto it = std::ranges::begin(collection);
        std::ranges::advance(it, d);
        return *it;
    }

    template <std::ranges::input_range R>
    static auto ToHashSet(const R& collection) {
        using T = std::ranges::range_value_t<R>;
        return std::unordered_set<T>(std::ranges::begin(collection), std::ranges::end(collection));
    }
};

}  // namespace morvessa
