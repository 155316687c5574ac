// The motion rules of the turning, pulling and pacing structures, step by
// step on the virtual clock.
#include <numbers>

#include "core/EventManager.h"
#include "play/structures/ForceFields.h"
#include "play/structures/KineticObjects.h"
#include "play/structures/Rotators.h"
#include "play/structures/StructureTestSupport.h"
#include "util/EaseUtil.h"

using namespace morvessa;
using namespace structuretest;

namespace {

class StructureMotionTest : public StructureTest {
protected:
    // A kinematic box standing at `at`, with the component T on it.
    template <class T>
    T* Structure(Vec2 at, Vec2 size = {1.f, 0.2f}) {
        // The body and the box go on before T, so both are already there when T is added.
        engine::GameObject* object = scene().CreateObject("Structure");
        object->transform().localPosition = at;
        auto* rb = object->AddComponent<engine::Rigidbody2D>();
        rb->bodyType = engine::BodyType::Kinematic;
        object->AddComponent<engine::BoxCollider2D>()->size = size;
        return object->AddComponent<T>();
    }
};

}  // namespace

TEST_F(StructureMotionTest, ARotatorTurnsTowardsItsControlAtItsTopSpeedAndCarriesItsBalls) {
    auto* rotator = Structure<TransRotator>({1.f, 1.f});
    rotator->preventGravity = true;
    // A second, wider collider on the rotator: the ball sits 1 unit away, inside the 1.5 radius
    // but outside the small box.
    auto* trigger = rotator->gameObject()->AddComponent<engine::CircleCollider2D>();
    trigger->isTrigger = true;
    trigger->radius = 1.5f;
    BallController* ball = SpawnBall(BallColor::PINK, {2.f, 1.f});
    RunSteps(2);
    ASSERT_EQ(rotator->contacts.size(), 1u);
    EXPECT_EQ(Body(ball)->gravityScale, 0.f);

    rotator->Rotate(50.f);  // 90 degrees, at 180 per second: 3.6 per step
    RunSteps(10);
    EXPECT_NEAR(rotator->rb->rotation(), 36.f, 1e-3f);
    // 90 degrees at 3.6 a step takes 25 steps. The 5 left over show that it stops at the aim and
    // does not run past it.
    RunSteps(20);
    EXPECT_NEAR(rotator->rb->rotation(), 90.f, 1e-3f);
    EXPECT_EQ(rotator->aimDeltaRotation, 0.f);
    // The ball went a quarter turn round the rotator, from its right to above it.
    ExpectNear(Body(ball)->position(), {1.f, 2.f}, 0.02f);

    // The control sets an angle and not a further turn: 50 stood for 90 degrees, so 25 means 45.
    // The way back takes 13 steps, and the rest of the 25 hold it there.
    rotator->Rotate(25.f);  // back to 45 degrees
    RunSteps(25);
    EXPECT_NEAR(rotator->rb->rotation(), 45.f, 1e-3f);
}

TEST_F(StructureMotionTest, AnAttractorPullsWithItsForceTwistAndDistance) {
    struct Case {
        float force, twist;
        bool byDistance;
        Vec2 body;
        Vec2 expected;
    };
    // The pull is a unit vector towards the centre times the force. In the second case (-2, 0)
    // turned a quarter counter-clockwise is (0, -2), and half of that adds (0, -1). With distance
    // on, the force is divided by it: 2 / 4 gives 0.5.
    const Case cases[] = {
        {2.f, 0.f, false, {3.f, 0.f}, {-2.f, 0.f}},
        {2.f, 0.5f, false, {3.f, 0.f}, {-2.f, -1.f}},  // the twist is a quarter turn of the pull
        {2.f, 0.f, true, {0.f, 4.f}, {0.f, -0.5f}},
        {2.f, 0.f, false, {0.f, 0.f}, {0.f, 0.f}},     // at its centre: no direction, no force
    };
    // No scene object is needed here, as the force follows from these fields and the two points
    // passed in.
    AttractorController attractor;
    for (const Case& c : cases) {
        attractor.force = c.force;
        attractor.twistForce = c.twist;
        attractor.affectDistance = c.byDistance;
        ExpectNear(attractor.ForceOn(c.body, {0.f, 0.f}), c.expected, 1e-5f);
    }

    auto* field = Zone("Attractor", {0.f, 0.f}, {8.f, 8.f})->AddComponent<AttractorController>();
    field->force = 2.f;
    BallController* ball = SpawnBall(BallColor::PINK, {3.f, 0.f});
    // The first step only has to catch the ball. The speed is read after it, so the difference
    // below comes from a single step of pull.
    RunSteps(1);  // caught
    ASSERT_EQ(field->rbList.size(), 1u);
    EXPECT_EQ(Body(ball)->gravityScale, 0.f);
    const Vec2 before = Body(ball)->velocity();
    RunSteps(1);
    // Pulled left: a 0.2 kg ball gains about force × step / mass.
    EXPECT_NEAR(Body(ball)->velocity().x - before.x, -2.f * StepSeconds() / 0.2f, 0.02f);
}

TEST_F(StructureMotionTest, APropulsionFieldBlowsTowardsItsAimOnlyWhileActive) {
    auto* field = Zone("Blower", {0.f, 0.f}, {4.f, 4.f})->AddComponent<ForcePropulsion>();
    field->aim = {0.f, 10.f};
    field->force = 12.f;
    BallController* ball = SpawnBall(BallColor::BLUE, {0.5f, 0.f});
    RunSteps(3);
    EXPECT_GT(Body(ball)->velocity().y, 1.f);
    // The ball starts off centre, so a push away from the middle of the zone would show as
    // sideways speed.
    EXPECT_NEAR(Body(ball)->velocity().x, 0.f, 1e-3f);

    field->SetActive(false);
    const float speed = Body(ball)->velocity().y;
    RunSteps(3);
    // Holding or losing speed both pass; only a further push upwards would fail.
    EXPECT_LE(Body(ball)->velocity().y, speed);
}

TEST_F(StructureMotionTest, RotationPaceTurnsByItsPaceOrSwingsOnItsEase) {
    auto* mill = Structure<RotationPace>({0.f, 0.f});
    mill->animationType = RotationAnimationType::CONTINUOUS;
    mill->pace = 90.f;  // degrees per second
    // One frame lets the component set itself up before the steps are counted; the later tests do
    // the same.
    RunFrames(1);
    // 50 steps of 0.02 seconds make one second, so the pace in degrees per second is also the
    // expected angle.
    RunSteps(50);
    EXPECT_NEAR(mill->rb->rotation(), 90.f, 1e-2f);

    auto* swing = Structure<RotationPace>({3.f, 0.f});
    swing->animationType = RotationAnimationType::PING_PONG_CENTER;
    swing->pace = 30.f;
    swing->time = 1.f;
    RunFrames(1);
    RunSteps(20);
    // The expected angle is taken from the swing's own clock, so this checks the easing alone. The
    // next line checks that clock: 20 steps are 0.4 seconds.
    EXPECT_NEAR(swing->rb->rotation(), 30.f * EaseUtil::Ease(swing->timePassed / 1.f, EaseMode::PING_PONG), 1e-2f);
    EXPECT_NEAR(swing->timePassed, 0.4f, 1e-3f);
    RunSteps(30);  // a whole swing: back where it started
    EXPECT_NEAR(swing->rb->rotation(), 0.f, 0.05f);
}

TEST_F(StructureMotionTest, ASlidingWallRepeatsEveryLoopPlusSleep) {
    auto* wall = Structure<TranslationPace>({0.f, 0.f});
    wall->animationType = TranslationAnimationType::PINGPONG;
    wall->loopDuration = 1.f;
    wall->sleepDuration = 0.5f;
    wall->translateX = 2.f;
    RunFrames(1);
    const struct {
        int steps;  // since the start
        // A cycle is 75 steps: 50 for the way out and back, then 25 asleep. Step 25 is the far
        // end, 60 falls in the sleep, 75 starts over, and 100 and 175 are the far ends of the
        // second and third cycles.
        float x;
    } marks[] = {{25, 2.f}, {60, 0.f}, {75, 0.f}, {100, 2.f}, {175, 2.f}};
    // The marks count from the start, so only the difference from the last mark is run each time.
    int ran = 0;
    for (const auto& mark : marks) {
        RunSteps(mark.steps - ran);
        ran = mark.steps;
        SCOPED_TRACE(::testing::Message() << "after " << mark.steps << " steps");
        // Each cycle starts over on the step that completes it, so later
        // cycles may lag by a step.
        EXPECT_NEAR(wall->rb->position().x, mark.x, 0.05f);
    }
}

TEST_F(StructureMotionTest, AOneShotSlideEndsAfterItsLoopAndStaysThere) {
    auto* wall = Structure<TranslationPace>({1.f, 1.f});
    wall->animationType = TranslationAnimationType::ONCE;
    wall->loopDuration = 2.f;
    wall->sleepDuration = 1.f;
    wall->translateY = 3.f;
    RunFrames(1);
    RunSteps(50);
    EXPECT_NEAR(wall->rb->position().y, 1.f + 1.5f, 0.02f);  // halfway, eased: half the way
    RunSteps(50);
    EXPECT_NEAR(wall->rb->position().y, 4.f, 0.02f);
    // Three more seconds, well past the loop and its sleep, so a second run would have moved the
    // wall by now.
    RunSteps(150);
    EXPECT_NEAR(wall->rb->position().y, 4.f, 1e-3f);
    EXPECT_TRUE(wall->paused);
}

TEST_F(StructureMotionTest, TimedStructuresHoldStillWhileTimeIsStopped) {
    auto* wall = Structure<TranslationPace>({0.f, 0.f});
    wall->loopDuration = 2.f;
    wall->translateX = 2.f;
    auto* mill = Structure<RotationPace>({0.f, 3.f});
    mill->pace = 90.f;
    RunFrames(1);
    RunSteps(10);
    // A single event has to reach both structures; neither is told directly.
    EventManager::TriggerEvent(*engine, EventManager::STOP_TIME);
    const float x = wall->rb->position().x;
    const float angle = mill->rb->rotation();
    // Physics steps go on being counted while time is stopped, so the structures themselves must
    // hold still.
    RunSteps(30);
    EXPECT_FLOAT_EQ(wall->rb->position().x, x);
    EXPECT_FLOAT_EQ(mill->rb->rotation(), angle);
    EventManager::TriggerEvent(*engine, EventManager::RESUME_TIME);
    RunSteps(10);
    EXPECT_GT(wall->rb->position().x, x);
    // Only the 10 steps since the resume count, 18 degrees. The 30 stopped steps are not made up
    // for, or the mill would be 54 degrees further on.
    EXPECT_NEAR(mill->rb->rotation(), angle + 90.f * 10 * StepSeconds(), 1e-2f);
}

TEST_F(StructureMotionTest, AZeroLoopBecomesATenthOfASecond) {
    auto* wall = Structure<TranslationPace>({0.f, 0.f});
    wall->loopDuration = 0.f;
    // The zero is replaced during this first frame, and the total is then built from the new
    // value.
    RunFrames(1);
    EXPECT_FLOAT_EQ(wall->loopDuration, 0.1f);
    EXPECT_FLOAT_EQ(wall->totalDuration, 0.1f);
}

TEST_F(StructureMotionTest, ARotationAtractionClosesAFixedShareOfTheGapEachStep) {
    auto* vane = Structure<RotationAtraction>({0.f, 0.f});
    vane->angle = 100.f;
    // The share is force × step, 10 × 0.02 = 0.2. The first step covers 20 of 100 degrees, the
    // second a fifth of the 80 left, 16, which makes 36.
    vane->force = 10.f;  // a fifth of the way per step
    RunSteps(1);
    EXPECT_NEAR(vane->rb->rotation(), 20.f, 1e-3f);
    RunSteps(1);
    EXPECT_NEAR(vane->rb->rotation(), 36.f, 1e-3f);
}

TEST_F(StructureMotionTest, ATwisterWithNoBallNearMovesNothingAndEndsInHalfASecond) {
    // Half a unit outside the twister's radius of 2.
    BallController* far = SpawnBall(BallColor::RED, {2.5f, 0.f});
    engine::GameObject* object = scene().CreateObject("Twister");
    auto* twist = object->AddComponent<Twist>();
    RunFrames(1);
    EXPECT_FLOAT_EQ(twist->radius, 2.f);
    EXPECT_EQ(twist->affectedRbs.size(), 0u);
    RunSeconds(0.45);
    EXPECT_FALSE(twist->finished);
    RunSeconds(0.1);
    EXPECT_TRUE(twist->finished);
    ExpectNear(Body(far)->position(), {2.5f, 0.f}, 1e-4f);
    EXPECT_EQ(Body(far)->bodyType, engine::BodyType::Dynamic);
}

TEST_F(StructureMotionTest, ATwisterWhirlsNearBallsClockwiseThenLetsThemGo) {
    BallController* near = SpawnBall(BallColor::RED, {1.f, 0.f});
    engine::GameObject* object = scene().CreateObject("Twister");
    auto* twist = object->AddComponent<Twist>();
    RunFrames(1);
    ASSERT_EQ(twist->affectedRbs.size(), 1u);
    // A few frames into the whirl, well before its half second is over.
    RunFrames(6);
    const Vec2 p = Body(near)->position();
    EXPECT_EQ(Body(near)->bodyType, engine::BodyType::Kinematic);
    EXPECT_NEAR(p.Length(), 1.f, 0.02f);  // on its circle
    EXPECT_LT(p.y, -0.1f);                // clockwise: from the right downwards
    RunSeconds(0.6);
    EXPECT_TRUE(twist->finished);
    // The body is kinematic only during the whirl and must be handed back to the physics
    // afterwards.
    EXPECT_EQ(Body(near)->bodyType, engine::BodyType::Dynamic);
    // Each axis is clamped separately: x from 5 to 2.9, y from -9 to -3.7.
    ExpectNear(Twist::KeepInBounds({5.f, -9.f}), {2.9f, 0.7f - 4.4f}, 1e-5f);
}
