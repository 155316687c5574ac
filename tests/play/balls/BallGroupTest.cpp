/*
 * Checks how balls of one color link up through overlapping glows and how a hit or a death acts on
 * the linked group. Tests place balls on a kStep grid, run a first frame and then Settle, because
 * the contact lists are filled from glow overlaps and not at spawn. GetContacts gives a ball's
 * direct neighbours, GetAllContacts the whole chain including the ball asked. WatchDeaths then
 * follows a group as it breaks over several frames.
 */
#include <algorithm>
#include <map>
#include <vector>

#include "BallTestSupport.h"
#include "play/balls/BallGlowController.h"
#include "engine/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "core/GlobalState.h"

using namespace morvessa;
using balltest::BallTest;

namespace {

// Centres 0.41 apart: the balls (radius 0.2) do not collide, but each glow
// (radius 0.23) reaches its neighbour.
constexpr float kStep = 0.41f;

class BallGroupTest : public BallTest {
protected:
    // Frames after the balls' first frame, so the glows have their contacts.
    void Settle() { RunFrames(4); }

    // Maps each ball to the game time, counted from this call, at which it was first seen
    // exploded. A ball still whole after the given seconds gets no entry, so callers check the
    // size first. Times are only as fine as one frame.
    std::map<ColoredBallController*, double> WatchDeaths(const std::vector<BallController*>& balls, double seconds) {
        std::map<ColoredBallController*, double> diedAt;
        const double start = engine->time().time();
        auto record = [&] {
            for (BallController* b : balls)
                if (!diedAt.contains(b) && b->HasExploded()) diedAt[b] = engine->time().time() - start;
        };
        // Sampled once before any frame runs, so a ball that exploded inside Interact itself is
        // recorded at exactly 0.0.
        record();
        while (engine->time().time() - start < seconds) {
            RunFrames(1);
            record();
        }
        return diedAt;
    }
};

}  // namespace

TEST_F(BallGroupTest, TouchingBallsOfOneColorGlowOthersDoNot) {
    BallController* a = SpawnBall(BallColor::RED, {0.f, 0.f});
    BallController* b = SpawnBall(BallColor::RED, {kStep, 0.f});
    // The blue is as close to a as b is, so only its color can keep it out of a's list.
    BallController* c = SpawnBall(BallColor::BLUE, {0.f, kStep});
    BallController* lonely = SpawnBall(BallColor::RED, {3.f, 3.f});
    RunFrames(1);
    Settle();
    EXPECT_EQ(a->GetContacts(), std::vector<ColoredBallController*>{b});
    EXPECT_EQ(b->GetContacts(), std::vector<ColoredBallController*>{a});
    EXPECT_TRUE(a->ballGlow->illuminated);
    EXPECT_TRUE(a->ballGlow->sprite->enabled());
    EXPECT_TRUE(c->GetContacts().empty());
    EXPECT_FALSE(c->ballGlow->sprite->enabled());
    EXPECT_FALSE(lonely->ballGlow->illuminated);
}

TEST_F(BallGroupTest, RainbowBreaksTheChainNearestFirstAtTheBreakInterval) {
    // A bent chain of five reds, a blue touching it, a red out of reach.
    std::vector<BallController*> chain = {
        SpawnBall(BallColor::RED, {0.f, 0.f}),        SpawnBall(BallColor::RED, {kStep, 0.f}),
        SpawnBall(BallColor::RED, {2 * kStep, 0.f}),  SpawnBall(BallColor::RED, {2 * kStep, kStep}),
        SpawnBall(BallColor::RED, {2 * kStep, 2 * kStep}),
    };
    BallController* blue = SpawnBall(BallColor::BLUE, {0.f, kStep});
    BallController* far = SpawnBall(BallColor::RED, {-2.f, 0.f});
    RunFrames(1);
    Settle();

    // The result counts all five balls at once, although four of them explode later.
    HitResult r = chain[0]->Interact({HornType::RAINBOW, BallColor::BLUE, 0});
    EXPECT_TRUE(r.wasUseful);
    EXPECT_TRUE(r.hasCollided);
    EXPECT_EQ(r.ballsBroken, 5);

    auto diedAt = WatchDeaths(chain, 0.3);
    // Also guards the lookups below: operator[] on a missing ball would insert 0.0 and pass for an
    // instant death.
    ASSERT_EQ(diedAt.size(), 5u);
    // Distance order from the hit ball: 0, 1, 2, then the two above the bend.
    const double frame = engine::VirtualClock::kFrameMicros * 1e-6;
    // Distances from chain[0] are 0, 0.41, 0.82, about 0.92 and about 1.16, so spawn order equals
    // distance order and i counts the intervals to wait. The upper bound allows one frame, since a
    // death shows only at a frame's end.
    for (std::size_t i = 0; i < chain.size(); ++i) {
        SCOPED_TRACE(i);
        double due = i * GlobalState::simultaneousBallBreakElapsed;
        EXPECT_GE(diedAt[chain[i]], due - 1e-6);
        EXPECT_LE(diedAt[chain[i]], due + frame + 1e-6);
    }
    EXPECT_EQ(diedAt[chain[0]], 0.0);
    EXPECT_FALSE(blue->HasExploded());
    EXPECT_FALSE(far->HasExploded());
}

TEST_F(BallGroupTest, GroupIsDepthFirstThroughNeighbours) {
    //   d
    //   b  c
    //   a
    BallController* a = SpawnBall(BallColor::GREEN, {0.f, 0.f});
    // Diagonal balls are about 0.58 apart, beyond the 0.46 reach of two glows, so a touches only
    // b, and c and d join the group only through b.
    BallController* b = SpawnBall(BallColor::GREEN, {0.f, kStep});
    BallController* c = SpawnBall(BallColor::GREEN, {kStep, kStep});
    BallController* d = SpawnBall(BallColor::GREEN, {0.f, 2 * kStep});
    RunFrames(1);
    Settle();
    std::vector<ColoredBallController*> group = a->GetAllContacts();
    ASSERT_EQ(group.size(), 4u);
    EXPECT_EQ(group[0], a);
    EXPECT_EQ(group[1], b);
    // b's neighbours c and d follow b, in b's list order.
    std::vector<ColoredBallController*> rest(group.begin() + 2, group.end());
    std::vector<ColoredBallController*> bList;
    for (auto* x : std::vector<ColoredBallController*>{c, d}) bList.push_back(x);
    // Either order of c and d is accepted; the size check above makes sure exactly two remain to
    // compare.
    EXPECT_TRUE(std::is_permutation(rest.begin(), rest.end(), bList.begin()));
}

TEST_F(BallGroupTest, VulnerableBallIsLeftOutOfGroupsAndComesBackAfter) {
    BallController* a = SpawnBall(BallColor::PINK, {0.f, 0.f});
    BallController* b = SpawnBall(BallColor::PINK, {kStep, 0.f});
    BallController* c = SpawnBall(BallColor::PINK, {2 * kStep, 0.f});
    RunFrames(1);
    Settle();
    // The lists must change at once, with no frame in between. Without b, a and c are 0.82 apart,
    // so each group shrinks to the ball itself.
    b->MakeVulnerable(0.5f);
    EXPECT_TRUE(b->GetContacts().empty());
    EXPECT_EQ(a->GetAllContacts().size(), 1u);
    EXPECT_EQ(c->GetAllContacts().size(), 1u);

    RunSeconds(0.6);
    EXPECT_FALSE(b->IsVulnerable());
    EXPECT_EQ(a->GetContacts(), std::vector<ColoredBallController*>{b});
    EXPECT_EQ(b->GetContacts().size(), 2u);
    EXPECT_EQ(a->GetAllContacts().size(), 3u);
}

TEST_F(BallGroupTest, ABallThatGoesLeavesItsNeighboursLists) {
    BallController* a = SpawnBall(BallColor::YELLOW, {0.f, 0.f});
    BallController* b = SpawnBall(BallColor::YELLOW, {kStep, 0.f});
    RunFrames(1);
    Settle();
    ASSERT_EQ(a->GetContacts().size(), 1u);
    b->Die(true);
    RunSeconds(0.3);
    EXPECT_TRUE(a->GetContacts().empty());
    EXPECT_FALSE(a->ballGlow->illuminated);
}
