/*
 * Checks that integer draws cover a half-open range and that equal seeds repeat the same mixed
 * sequence.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Random.h"

TEST(RandomTest, IntegerDrawsStayInHalfOpenRangeAndCoverIt) {
    engine::Random random(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = random.Range(2, 6);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
    // An empty range returns its lower bound, although the upper bound is normally excluded.
    EXPECT_EQ(random.Range(3, 3), 3);
}

TEST(RandomTest, SameSeedSameSequence) {
    engine::Random a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
        ASSERT_FLOAT_EQ(a.Range(0.f, 1.f), b.Range(0.f, 1.f));
    }
}
