#pragma once

#include <cstdint>
#include <deque>

namespace morvessa {

// A bounded history: pushing onto a full stack forgets the oldest item.
// The horn generator remembers the colors of its last horns in one.
template <class T>
class FixedStack {
public:
    explicit FixedStack(std::int32_t maxSize_) : maxSize(maxSize_) {}

    void Push(const T& item) {
        // Callers give a positive size; with 0 we still refuse to pop an empty list.
        if (static_cast<std::int64_t>(items.size()) >= maxSize && !items.empty()) items.pop_front();
        items.push_back(item);
    }

    // Oldest item, or T{} when empty.
    T Peek() const { return items.empty() ? T{} : items.front(); }

    // True when not empty and every item equals the oldest.
    bool AreEqual() const {
        if (items.empty()) return false;
        for (const T& item : items) {
            if (!(item == items.front())) return false;
        }
        return true;
    }

    bool IsEmpty() const { return items.empty(); }
    bool IsFull() const { return static_cast<std::int64_t>(items.size()) == maxSize; }
    void Clear() { items.clear(); }
    std::int32_t Count() const { return static_cast<std::int32_t>(items.size()); }

    std::deque<T> items;  // oldest first
    const std::int32_t maxSize;
};

}  // namespace morvessa
