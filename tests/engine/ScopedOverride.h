#pragma once

// A process-wide value a test changes for its own length only: the value it
// had comes back when the guard ends, so no test writes the reset itself and
// none sees what an earlier one left behind. Hold it as a fixture member (or
// a local) and set the value through it or directly afterwards.

#include <utility>

namespace testsupport {

template <class T>
class ScopedOverride {
public:
    // Keeps the current value; the test may change it freely afterwards.
    explicit ScopedOverride(T& variable) : variable_(variable), saved_(variable) {}
    // Keeps the current value and sets `value` for the guard's length.
    template <class U>
    ScopedOverride(T& variable, U&& value) : ScopedOverride(variable) {
        variable_ = std::forward<U>(value);
    }
    ~ScopedOverride() { variable_ = std::move(saved_); }
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

private:
    T& variable_;
    T saved_;
};

}  // namespace testsupport
