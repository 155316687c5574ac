/*
 * Pushes values through small fixed-capacity stacks and checks what is kept, what Peek returns and
 * when all held items count as equal. Each expectation depends on the pushes before it, so the
 * order of the lines matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Enumerations.h"
#include "util/FixedStack.h"

using namespace morvessa;

namespace {
std::vector<int> Items(const FixedStack<int>& s) { return {s.items.begin(), s.items.end()}; }
}  // namespace

TEST(FixedStackTest, ForgetsTheOldestWhenFull) {
    FixedStack<int> stack(2);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_FALSE(stack.AreEqual());
    // Peek on an empty stack yields a default value, 0 for int, instead of failing.
    EXPECT_EQ(stack.Peek(), 0);

    stack.Push(1);
    EXPECT_FALSE(stack.IsFull());
    EXPECT_TRUE(stack.AreEqual());  // one item equals itself
    stack.Push(2);
    stack.Push(3);
    EXPECT_EQ(Items(stack), (std::vector<int>{2, 3}));
    EXPECT_TRUE(stack.IsFull());
    // With 2 and 3 held, Peek gives 2, the older item, not the last one pushed.
    EXPECT_EQ(stack.Peek(), 2);
    EXPECT_FALSE(stack.AreEqual());

    stack.Push(3);
    EXPECT_EQ(Items(stack), (std::vector<int>{3, 3}));
    EXPECT_TRUE(stack.AreEqual());

    stack.Clear();
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_FALSE(stack.AreEqual());
}

TEST(FixedStackTest, PeekOfAnEmptyColorHistoryIsTheFirstColor) {
    FixedStack<BallColor> colors(3);
    EXPECT_EQ(colors.Peek(), BallColor::PINK);
    colors.Push(BallColor::BLUE);
    colors.Push(BallColor::BLUE);
    colors.Push(BallColor::BLUE);
    EXPECT_TRUE(colors.AreEqual());
    // Capacity is 3, so RED pushes out one BLUE and leaves BLUE, BLUE, RED: still three items, no
    // longer equal.
    colors.Push(BallColor::RED);
    EXPECT_FALSE(colors.AreEqual());
    EXPECT_EQ(colors.Count(), 3);
}
