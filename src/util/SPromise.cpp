#include "util/SPromise.h"

#include <algorithm>

#include "engine/platform/Log.h"

namespace morvessa {

namespace {

// Two actions are "the same" when they wrap the same plain function.
bool SameAction(const SPromise::Action& a, const SPromise::Action& b) {
    using Plain = void (*)();
    const Plain* pa = a.target<Plain>();
    const Plain* pb = b.target<Plain>();
    return pa && pb && *pa == *pb;
}

}  // namespace

void SPromise::AddOnce(std::vector<Action>& list, Action cb) {
    if (!cb) return;
    if (std::any_of(list.begin(), list.end(), [&](const Action& a) { return SameAction(a, cb); })) return;
    list.push_back(std::move(cb));
}

SPromise& SPromise::Then(Action cb) {
    AddOnce(positiveActions_, std::move(cb));
    return *this;
}

SPromise& SPromise::Catch(Action cb) {
    AddOnce(negativeActions_, std::move(cb));
    return *this;
}

void SPromise::Resolve() {
    if (done_) {
        engine::Log::Error("Cannot resolve this promise.");
        return;
    }
    done_ = true;
    // A copy: an action may add to the list (it will not run, as settled).
    const std::vector<Action> actions = positiveActions_;
    for (const Action& action : actions) action();
}

void SPromise::Reject() {
    if (done_) {
        engine::Log::Error("Cannot reject this promise.");
        return;
    }
    done_ = true;
    const std::vector<Action> actions = negativeActions_;
    for (const Action& action : actions) action();
}

}  // namespace morvessa
