/*
 * Checks the order in which an event calls its listeners and what happens when the list changes
 * while it is being raised. Listeners are removed by the id Add returns or by an owner address,
 * which serves only as a key. A removal counts at once, an addition from the next raise on, and a
 * callable stays alive until it has returned, even if it removed itself.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Event.h"

namespace {

TEST(CoreEventTest, ListenersRunInSubscriptionOrderAndTwiceWhenAddedTwice) {
    engine::Event<int> ev;
    std::vector<std::string> calls;
    auto a = [&](int v) { calls.push_back("a" + std::to_string(v)); };
    int ownerA = 0, ownerB = 0;
    ev.Add(a, &ownerA);
    ev.Add([&](int v) { calls.push_back("b" + std::to_string(v)); }, &ownerB);
    ev.Add(a, &ownerA);
    ev.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a1"}));

    calls.clear();
    ev.RemoveOne(&ownerA);  // the earliest registration only
    ev.Raise(2);
    // The first "a" is gone and its second registration keeps its later place, so b now runs
    // first.
    EXPECT_EQ(calls, (std::vector<std::string>{"b2", "a2"}));
    ev.RemoveOne(&ownerA);
    ev.RemoveOne(&ownerA);  // nothing left of that owner: harmless
    EXPECT_EQ(ev.size(), 1u);
}

TEST(CoreEventTest, RemovingDuringRaiseSkipsListenersNotYetRun) {
    engine::Event<> ev;
    std::vector<int> calls;
    // The first listener reads this by reference when raised; the real id is filled in by the
    // second Add.
    engine::ListenerId second = 0;
    ev.Add([&] {
        calls.push_back(1);
        ev.Remove(second);
    });
    second = ev.Add([&] { calls.push_back(2); });
    ev.Add([&] { calls.push_back(3); });
    ev.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_EQ(ev.size(), 2u);
}

TEST(CoreEventTest, ListenerAddedDuringRaiseWaitsForTheNextRaise) {
    engine::Event<> ev;
    int added = 0;
    // Every raise adds one more listener. The second raise runs only the one added by the first,
    // so the count is 1.
    ev.Add([&] { ev.Add([&] { ++added; }); });
    ev.Raise();
    EXPECT_EQ(added, 0);
    ev.Raise();
    EXPECT_EQ(added, 1);
}

TEST(CoreEventTest, ListenerMayRemoveItselfAndItsCaptureStaysAliveUntilItReturns) {
    engine::Event<> ev;
    engine::ListenerId self = 0;
    std::string seen;
    // The string lives inside the callable itself, so reading it after Remove would touch freed
    // memory if the callable were deleted at once.
    self = ev.Add([&, text = std::string("still here")] {
        ev.Remove(self);
        seen = text;  // the callable must not have been freed by Remove
    });
    ev.Raise();
    ev.Raise();
    EXPECT_EQ(seen, "still here");
    EXPECT_TRUE(ev.empty());
}

TEST(CoreEventTest, RemoveAllAndClear) {
    engine::Event<const std::string&> ev;
    int mine = 0, other = 0, count = 0;
    ev.Add([&](const std::string&) { ++count; }, &mine);
    ev.Add([&](const std::string&) { ++count; }, &mine);
    ev.Add([&](const std::string&) { count += 10; }, &other);
    ev.RemoveAll(&mine);
    ev.Raise("x");
    EXPECT_EQ(count, 10);
    ev.Clear();
    ev.Raise("x");
    EXPECT_EQ(count, 10);
    EXPECT_EQ(ev.size(), 0u);
}

TEST(CoreEventTest, ListenerThatThrowsDoesNotKeepRemovedListenersAlive) {
    engine::Event<> ev;
    // The local pointer and the listener's copy make two owners; a count of 1 later proves the
    // copy was destroyed.
    auto held = std::make_shared<int>(0);
    const engine::ListenerId holder = ev.Add([held] {});
    ev.Add([] { throw std::runtime_error("listener failed"); });
    // The exception leaves Raise early. The event must still notice that raising is over, or the
    // Remove below would keep the callable waiting for an end that never comes.
    EXPECT_THROW(ev.Raise(), std::runtime_error);
    ev.Remove(holder);
    // Freed at once: nothing is being raised any more.
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(ev.size(), 1u);
}

}  // namespace
