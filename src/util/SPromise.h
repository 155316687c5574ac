#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace morvessa {

// A one-shot outcome: whoever starts something long (a leave animation)
// hands back a promise, the caller chains what comes after it. Settled once;
// actions added afterwards never run.
class SPromise {
public:
    using Action = std::function<void()>;

    // Actions are compared by their target, so the same function pointer (or
    // the same stored callable) is kept once; lambdas are always distinct.
    SPromise& Then(Action cb);
    SPromise& Catch(Action cb);
    void Resolve();
    void Reject();

    bool done() const { return done_; }
    std::size_t positiveCount() const { return positiveActions_.size(); }
    std::size_t negativeCount() const { return negativeActions_.size(); }

private:
    static void AddOnce(std::vector<Action>& list, Action cb);

    std::vector<Action> positiveActions_;
    std::vector<Action> negativeActions_;
    bool done_ = false;
};

// Promises outlive the call that made them: the animation that settles one
// and the caller that chains on it share it.
using SPromisePtr = std::shared_ptr<SPromise>;

}  // namespace morvessa
