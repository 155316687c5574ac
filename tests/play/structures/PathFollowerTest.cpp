// The chain of balls on a path: its spacing, its three end-of-path modes,
// balls joining it (through its trigger, or split from a ball of the chain)
// and leaving it.
#include "play/structures/MultiplePathFollower.h"

#include "play/structures/StructureTestSupport.h"

using namespace morvessa;
using namespace structuretest;

namespace {

// Holds one chain and its balls in the order they were attached. MakeChain adds to balls without
// clearing it, so a test that builds several chains has to clear the list itself.
class PathFollowerTest : public StructureTest {
protected:
    MultiplePathFollower* follower = nullptr;
    std::vector<BallController*> balls;

    // A chain of `count` balls on a straight path along +x from (0, 0).
    void MakeChain(int count, float length, engine::EndOfPath end, float velocity, float space = 0.5f) {
        engine::GameObject* snake = scene().CreateObject("Snake");
        follower = snake->AddComponent<MultiplePathFollower>();
        follower->path = engine::Path({{0.f, 0.f}, {length, 0.f}});
        follower->endOfPath = end;
        follower->velocity = velocity;
        follower->spaceBetweenObjects = space;
        for (int i = 0; i < count; ++i) {
            const std::string name = "B" + std::to_string(i);
            // The balls start off the path, at x = -2, so finding them in their slots proves that
            // the follower moved them there.
            balls.push_back(ChildBall(snake, name.c_str(), {-2.f, 3.f + static_cast<float>(i)}));
            // The follower finds its first balls among its children by name, so the list must be
            // complete before its first frame.
            follower->initialAttachments.push_back(name);
        }
        RunFrames(1);  // the follower's first frame
    }
    float X(int i) { return Body(balls[static_cast<std::size_t>(i)])->position().x; }
};

}  // namespace

TEST_F(PathFollowerTest, BallsTakeTheirSlotsAndSlideAlongAtTheChainsSpeed) {
    MakeChain(3, 20.f, engine::EndOfPath::STOP, 1.f);
    ASSERT_EQ(follower->list.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Body(balls[i])->bodyType, engine::BodyType::Kinematic);
        // The first slot is one spacing along the path, not at its start, so three balls stand at
        // 0.5, 1.0 and 1.5.
        ExpectNear(balls[i]->transform().position(), {0.5f * (i + 1), 0.f});
    }
    RunSteps(50);  // one second at one unit per second
    for (int i = 0; i < 3; ++i) ExpectNear(Body(balls[i])->position(), {0.5f * (i + 1) + 1.f, 0.f});
    EXPECT_NEAR(X(1) - X(0), 0.5f, 1e-3f);
    EXPECT_NEAR(X(2) - X(1), 0.5f, 1e-3f);
}

TEST_F(PathFollowerTest, PastTheEndTheChainStopsLoopsOrComesBack) {
    struct Case {
        engine::EndOfPath end;
        float expectedX;  // slot 0.5 plus 3 units travelled on a path 2 long
    };
    // The ball has gone 3.5 along a path of length 2. STOP holds it at 2, LOOP starts again and
    // gives 3.5 - 2 = 1.5, and REVERSE turns back the extra 1.5 and gives 2 - 1.5 = 0.5.
    const Case cases[] = {{engine::EndOfPath::STOP, 2.f}, {engine::EndOfPath::LOOP, 1.5f}, {engine::EndOfPath::REVERSE, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::ToString(c.end));
        // Without this, index 0 would still be the ball of the previous chain, which has been
        // destroyed.
        balls.clear();
        MakeChain(1, 2.f, c.end, 1.f);
        // The first frame may already have run a step of the chain.
        RunSteps(150 - static_cast<int>(std::lround(follower->offset / StepSeconds())));
        ASSERT_NEAR(follower->offset, 3.f, 1e-3f);
        EXPECT_NEAR(X(0), c.expectedX, 2e-3f);
        follower->gameObject()->Destroy();
        RunFrames(1);
    }
}

TEST_F(PathFollowerTest, ABallEnteringTheTriggerJoinsAtTheFrontAndTheChainMakesRoom) {
    // Speed 0 keeps the chain itself still, so any movement seen later comes from the balls making
    // room.
    MakeChain(2, 20.f, engine::EndOfPath::STOP, 0.f);
    auto* trigger = follower->gameObject()->AddComponent<engine::CircleCollider2D>();
    trigger->isTrigger = true;
    trigger->radius = 0.3f;
    // The ball appears at the follower's own position, inside the trigger, which is also the start
    // of the path.
    BallController* newcomer = SpawnBall(BallColor::RED, {0.f, 0.f});
    RunSteps(2);
    ASSERT_EQ(follower->list.size(), 3u);
    EXPECT_EQ(follower->list.front().rb, Body(newcomer));
    EXPECT_EQ(Body(newcomer)->bodyType, engine::BodyType::Kinematic);
    // Joining takes effect in the list at once, but the balls slide to their slots gradually; 400
    // steps are 8 s, enough for them to settle.
    RunSteps(400);  // relaxed
    ExpectNear(Body(newcomer)->position(), {0.5f, 0.f});
    ExpectNear(Body(balls[0])->position(), {1.f, 0.f});
    ExpectNear(Body(balls[1])->position(), {1.5f, 0.f});
}

TEST_F(PathFollowerTest, ABallSplitFromAChainBallJoinsBesideIt) {
    MakeChain(3, 20.f, engine::EndOfPath::STOP, 0.f);
    BallController* split = SpawnBall(BallColor::RED, {-2.f, -3.f});
    // The split is announced by raising the event directly, with the chain ball as its source. The
    // new ball is far from the path, so it joins through the event and not by touch.
    BallBaseController::OnGenerate.Raise(balls[1], std::vector<BallBaseController*>{split});
    ASSERT_EQ(follower->list.size(), 4u);
    // The new ball takes the index of its source and pushes the source one place back. Both start
    // at the same distance, and the spacing then moves them apart to 1.0 and 1.5.
    EXPECT_EQ(follower->list[1].rb, Body(split));
    EXPECT_FLOAT_EQ(follower->list[1].distance, follower->list[2].distance);
    RunSteps(400);
    ExpectNear(Body(split)->position(), {1.f, 0.f});
    ExpectNear(Body(balls[1])->position(), {1.5f, 0.f});
    ExpectNear(Body(balls[2])->position(), {2.f, 0.f});

    // With this flag off, a split ball is left out of the chain even though its source still
    // belongs to it.
    follower->attachGenerated = false;
    BallController* loose = SpawnBall(BallColor::RED, {-2.f, -4.f});
    BallBaseController::OnGenerate.Raise(balls[0], std::vector<BallBaseController*>{loose});
    EXPECT_EQ(follower->list.size(), 4u);
}

TEST_F(PathFollowerTest, ABrokenBallLeavesTheChainAndTheOthersCloseUp) {
    MakeChain(3, 20.f, engine::EndOfPath::STOP, 0.f);
    // Taking the front ball makes both others move: they go from 1.0 and 1.5 to 0.5 and 1.0, so
    // the slots are counted anew from the start.
    balls[0]->gameObject()->Destroy();
    RunFrames(1);
    ASSERT_EQ(follower->list.size(), 2u);
    RunSteps(400);
    ExpectNear(Body(balls[1])->position(), {0.5f, 0.f});
    ExpectNear(Body(balls[2])->position(), {1.f, 0.f});
}

TEST_F(PathFollowerTest, AnAttacherSendsACaughtBallAlongItsPath) {
    engine::GameObject* zone = Zone("Attacher", {1.f, 1.f}, {0.6f, 0.6f});
    auto* attacher = zone->AddComponent<PathBallAttacher>();
    // The path is used relative to where the ball is caught: it climbs 3 units from its own start,
    // so a ball caught at (1, 1) ends at (1, 4).
    attacher->path = engine::Path({{0.f, 0.f}, {0.f, 3.f}});
    attacher->speed = 2.f;
    BallController* ball = SpawnBall(BallColor::GREEN, {1.f, 1.f});
    RunSteps(1);  // caught
    RunSteps(25);  // half a second at 2 units per second
    EXPECT_EQ(Body(ball)->bodyType, engine::BodyType::Kinematic);
    EXPECT_NEAR(Body(ball)->position().y, 1.f + 1.f, 0.05f);
    // The whole path takes 1.5 s, or 75 steps. With the 25 already run this makes 125, so the ball
    // has long arrived and must stay at the end.
    RunSteps(100);  // held at the end
    ExpectNear(Body(ball)->position(), {1.f, 4.f});
}
