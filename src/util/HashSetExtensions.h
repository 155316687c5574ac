#pragma once

#include <unordered_set>

namespace morvessa {

class HashSetExtensions {
public:
    HashSetExtensions() = delete;

    // Members of `items` that are not in `removeItems`, as a new set.
    template <class T, class H, class E>
    static std::unordered_set<T, H, E> Remove(const std::unordered_set<T, H, E>& items,
                                              const std::unordered_set<T, H, E>& removeItems) {
        std::unordered_set<T, H, E> result;
        for (const T& item : items) {
            if (!removeItems.contains(item)) result.insert(item);
        }
        return result;
    }

    // Replaces the contents of `actualSet` with `newSet`. Returns false and
    // leaves `actualSet` untouched when both already hold the same members, so
    // callers can skip work (and events) when nothing changed.
    template <class T, class H, class E>
    static bool Update(std::unordered_set<T, H, E>& actualSet, const std::unordered_set<T, H, E>& newSet) {
        if (actualSet == newSet) return false;
        actualSet.clear();
        actualSet.insert(newSet.begin(), newSet.end());
        return true;
    }
};

}  // namespace morvessa
