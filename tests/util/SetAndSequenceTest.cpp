/*
 * Covers the set helpers, the seeded shuffle and random picks, and the range and fold helpers of
 * MyUtils. Random behaviour is made repeatable by passing in an engine::Random with a known seed,
 * so a test can replay the same draws and compare whole results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Random.h"
#include "core/Enumerations.h"
#include "util/HashSetExtensions.h"
#include "util/IEnumerableExtensions.h"
#include "util/MyUtils.h"

using namespace morvessa;

TEST(HashSetExtensionsTest, UpdateWithEqualSetReturnsFalseAndKeepsTheSet) {
    // The two sets list their members in different orders, so this also shows that order plays no
    // part in the comparison.
    std::unordered_set<BallColor> actual{BallColor::RED, BallColor::BLUE};
    std::unordered_set<BallColor> same{BallColor::BLUE, BallColor::RED};
    EXPECT_FALSE(HashSetExtensions::Update(actual, same));
    EXPECT_EQ(actual, (std::unordered_set<BallColor>{BallColor::RED, BallColor::BLUE}));
}

TEST(HashSetExtensionsTest, UpdateReplacesContentsWhenDifferent) {
    std::unordered_set<int> actual{1, 2, 3};
    // The result is exactly the new set: 1 and 3 go, 7 comes in, and true reports the change.
    EXPECT_TRUE(HashSetExtensions::Update(actual, std::unordered_set<int>{2, 7}));
    EXPECT_EQ(actual, (std::unordered_set<int>{2, 7}));
    // A subset is a change too.
    EXPECT_TRUE(HashSetExtensions::Update(actual, std::unordered_set<int>{7}));
    EXPECT_EQ(actual, (std::unordered_set<int>{7}));
}

TEST(HashSetExtensionsTest, RemoveLeavesBothInputsAlone) {
    const std::unordered_set<int> items{1, 2, 3, 4};
    // 9 is not among the items, and removing it has no effect.
    const std::unordered_set<int> removed{2, 4, 9};
    EXPECT_EQ(HashSetExtensions::Remove(items, removed), (std::unordered_set<int>{1, 3}));
    EXPECT_EQ(items.size(), 4u);
}

class SeededRandomTest : public ::testing::Test {
protected:
    // A new fixture per test restarts this source at 1234, so draws made in one test can't shift
    // those of another.
    engine::Random random{1234};
};

TEST_F(SeededRandomTest, ShuffleIsAPermutationAndRepeatsWithTheSameSeed) {
    std::vector<int> original = MyUtils::FromTo(1, 20);
    std::vector<int> a = original;
    MyUtils::Shuffle(random, a);
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    // Sorting the shuffled copy must give back 1 to 20, which proves that no value was lost or
    // doubled.
    EXPECT_EQ(sorted, original);
    EXPECT_NE(a, original);  // 20! orderings; staying put would mean no swaps happened

    // Reseeding rewinds the source, and b must start from the same original order for the two
    // shuffles to match.
    random.Seed(1234);
    std::vector<int> b = original;
    MyUtils::Shuffle(random, b);
    EXPECT_EQ(a, b);
}

TEST_F(SeededRandomTest, ShuffleFollowsTheBackToFrontDraws) {
    // Replays the draws on a separate source with the same seed.
    engine::Random replay(1234);
    std::vector<int> expected{0, 1, 2, 3, 4};
    // Five items take four draws. The first picks k from 0 to 4 and swaps it with index 4, the
    // next picks from 0 to 3, and so on. The upper bound is exclusive, and n drops before the swap
    // so that it names the last open slot. Changing the number or range of draws in Shuffle breaks
    // this test.
    for (int n = 5; n > 1;) {
        int k = replay.Range(0, n);
        --n;
        std::swap(expected[k], expected[n]);
    }
    std::vector<int> list{0, 1, 2, 3, 4};
    MyUtils::Shuffle(random, list);
    EXPECT_EQ(list, expected);
}

TEST_F(SeededRandomTest, GetRandomPicksOnlyMembersAndReachesEach) {
    const std::list<std::string> names{"a", "b", "c"};
    std::unordered_set<std::string> seen;
    // A list has no random access, so this also covers picking from a container without indexing.
    // 200 draws make missing one of three names practically impossible.
    for (int i = 0; i < 200; ++i) seen.insert(IEnumerableExtensions::GetRandom(random, names));
    EXPECT_EQ(seen, (std::unordered_set<std::string>{"a", "b", "c"}));

    const std::vector<int> one{42};
    EXPECT_EQ(MyUtils::GetRandom(random, one), 42);
    EXPECT_EQ(IEnumerableExtensions::ToHashSet(std::vector<int>{1, 1, 2}), (std::unordered_set<int>{1, 2}));
}

TEST(MyUtilsTest, FromToAndAccumulate) {
    EXPECT_EQ(MyUtils::FromTo(-1, 2), (std::vector<int>{-1, 0, 1, 2}));
    // Both ends are included, so equal bounds give one value, while a start above the end gives an
    // empty list.
    EXPECT_EQ(MyUtils::FromTo(3, 3), (std::vector<int>{3}));
    EXPECT_TRUE(MyUtils::FromTo(4, 3).empty());
    // 1..4 passed in order: ((((10*1)+... ) — order-sensitive on purpose.
    std::string trace = MyUtils::Accumulate(4, std::string("s"), [](std::string acc, int i) {
        return acc + std::to_string(i);
    });
    EXPECT_EQ(trace, "s1234");
    // A count of 0 never calls the function and returns the start value, 7.
    EXPECT_EQ(MyUtils::Accumulate(0, 7, [](int acc, int i) { return acc * i; }), 7);
}

TEST(MyUtilsTest, ProbablyTrueAtTheEnds) {
    engine::Random random(5);
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(MyUtils::ProbablyTrue(random, 1.f));
        EXPECT_FALSE(MyUtils::ProbablyTrue(random, -0.01f));
    }
}
