/*
 * Checks when routines started on a component run, which delta they get and what ends them. The
 * tests start routines or delays in the headless engine of CoreTest, move the virtual clock on
 * with RunFrames and compare what the steps recorded with values worked out by hand. A step that
 * returns true ends its routine, while false asks for another step. The lambdas write to locals of
 * the test body, so no frame may run once those locals are gone.
 */
#include <utility>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/Component.h"

namespace {

class RoutinesTest : public coretest::CoreTest {
protected:
    engine::Component* Owner(const char* name = "owner") { return Create(name)->AddComponent<engine::Component>(); }
};

TEST_F(RoutinesTest, FirstStepComesInTheNextFrameWithThatFramesDelta) {
    engine::Component* owner = Owner();
    RunFrames(1);
    std::vector<std::int64_t> frames;
    std::vector<float> deltas;
    owner->StartRoutine([&](float dt) {
        frames.push_back(time().frameCount());
        deltas.push_back(dt);
        // Frame 1 is already over, so the pushes come in frames 2, 3 and 4; the third makes the
        // size 3 and returns true, and frames 5 and 6 add nothing.
        return frames.size() == 3;
    });
    EXPECT_TRUE(frames.empty());  // starting runs nothing
    RunFrames(5);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{2, 3, 4}));
    for (float dt : deltas) EXPECT_FLOAT_EQ(dt, engine::VirtualClock::kFrameMicros * 1e-6f);
}

TEST_F(RoutinesTest, RoutineStartedByARoutineWaitsForTheNextFrame) {
    engine::Component* owner = Owner();
    std::vector<std::int64_t> innerFrames;
    owner->StartRoutine([&](float) {
        // The outer step runs in frame 1 and ends there, yet the routine it leaves behind still
        // gets its first step in frame 2.
        owner->StartRoutine([&](float) {
            innerFrames.push_back(time().frameCount());
            return true;
        });
        return true;
    });
    RunFrames(3);
    EXPECT_EQ(innerFrames, (std::vector<std::int64_t>{2}));
}

TEST_F(RoutinesTest, DelayEndsInTheFrameItsTimeIsReached) {
    engine::Component* owner = Owner();
    std::int64_t firedAt = -1;
    owner->Delay(1.0f, [&] { firedAt = time().frameCount(); });
    // 59 frames give 983353 µs and 60 give 1000020 µs. The ten spare frames would expose a second
    // firing, which would overwrite firedAt.
    RunFrames(70);
    // 60 frames of 16667 µs pass one second; started before frame 1.
    EXPECT_EQ(firedAt, 60);
}

TEST_F(RoutinesTest, DestroyingTheOwnerStopsItsRoutinesAtOnce) {
    engine::GameObject* obj = Create("obj");
    auto* owner = obj->AddComponent<engine::Component>();
    int steps = 0;
    engine::RoutineHandle h = owner->StartRoutine([&](float) { return ++steps, false; });
    RunFrames(2);  // started before frame 1: steps in frames 1 and 2
    EXPECT_EQ(steps, 2);
    // Destroyed in Update: the routine phase of the same frame must skip it.
    struct Killer : engine::Component {
        engine::GameObject* target = nullptr;
        void Update() override {
            // The pointer is cleared before Destroy is called, so Killer's Updates in the
            // remaining frames don't touch an object that is gone.
            if (target) std::exchange(target, nullptr)->Destroy();
        }
    };
    Create("killer")->AddComponent<Killer>()->target = obj;
    RunFrames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(engine->routines().IsRunning(h));
    EXPECT_EQ(engine->routines().runningCount(), 0u);
}

TEST_F(RoutinesTest, DeactivatingTheObjectStopsItsRoutinesForGood) {
    engine::GameObject* parent = Create("parent");
    auto* owner = Create("child", parent)->AddComponent<engine::Component>();
    int game = 0, real = 0, physics = 0;
    owner->StartRoutine([&](float) { return ++game, false; }, engine::TimeDomain::Game);
    owner->StartRoutine([&](float) { return ++real, false; }, engine::TimeDomain::Real);
    owner->StartRoutine([&](float) { return ++physics, false; }, engine::TimeDomain::Physics);
    parent->SetActive(false);
    parent->SetActive(true);  // coming back does not revive them
    // Ten frames hold 166670 µs, enough for eight physics steps, so a surviving physics routine
    // would show up as well.
    RunFrames(10);
    EXPECT_EQ(game + real + physics, 0);
    // And an inactive object cannot start new ones.
    parent->SetActive(false);
    EXPECT_FALSE(owner->StartRoutine([](float) { return false; }).valid());
}

TEST_F(RoutinesTest, DisablingTheComponentAloneKeepsItsRoutines) {
    auto* owner = Owner();
    int steps = 0;
    owner->StartRoutine([&](float) { return ++steps, false; });
    owner->SetEnabled(false);
    RunFrames(3);
    EXPECT_EQ(steps, 3);
}

TEST_F(RoutinesTest, HandlesStopOnlyTheirRoutineAndAreSafeToReuse) {
    auto* owner = Owner();
    int a = 0, b = 0;
    engine::RoutineHandle ha = owner->StartRoutine([&](float) { return ++a, false; });
    owner->StartRoutine([&](float) { return ++b, false; });
    RunFrames(2);
    owner->StopRoutine(ha);
    // A second stop with a spent handle and a stop with a default one must leave the other routine
    // stepping, so b reaches 4 while a stays at 2.
    owner->StopRoutine(ha);
    owner->StopRoutine(engine::RoutineHandle{});
    RunFrames(2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
    engine::RoutineHandle done = owner->StartRoutine([](float) { return true; });
    RunFrames(2);
    EXPECT_FALSE(owner->IsRoutineRunning(done));
    owner->StopRoutine(done);  // after completion: nothing happens
    EXPECT_EQ(engine->routines().runningCount(), 1u);
}

TEST_F(RoutinesTest, RoutineMayStopItselfWhileRunning) {
    auto* owner = Owner();
    int steps = 0;
    // Declared before the lambda because it is captured by reference; the handle is assigned
    // before the first step, which waits for a frame.
    engine::RoutineHandle self;
    self = owner->StartRoutine([&](float) {
        ++steps;
        owner->StopRoutine(self);
        return false;
    });
    RunFrames(4);
    EXPECT_EQ(steps, 1);
}

TEST_F(RoutinesTest, TimeScaleZeroFreezesGameDelaysButNotRealOnes) {
    auto* owner = Owner();
    bool gameFired = false, realFired = false;
    std::vector<float> gameDeltas;
    owner->Delay(0.5f, [&] { gameFired = true; }, engine::TimeDomain::Game);
    owner->Delay(0.5f, [&] { realFired = true; }, engine::TimeDomain::Real);
    owner->StartRoutine([&](float dt) { return gameDeltas.push_back(dt), false; }, engine::TimeDomain::Game);
    time().SetTimeScale(0.f);
    RunFrames(120);
    EXPECT_TRUE(realFired);
    EXPECT_FALSE(gameFired);
    for (float dt : gameDeltas) ASSERT_EQ(dt, 0.f);
    time().SetTimeScale(1.f);
    // The frozen frames added nothing to the game delay: 29 frames give 483343 µs, short of half a
    // second, and the 30th brings 500010 µs.
    RunFrames(29);
    EXPECT_FALSE(gameFired);
    RunFrames(1);
    EXPECT_TRUE(gameFired);
}

TEST_F(RoutinesTest, PhysicsRoutinesStepOncePerPhysicsStep) {
    auto* owner = Owner();
    int steps = 0;
    std::vector<float> deltas;
    owner->StartRoutine([&](float dt) { return ++steps, deltas.push_back(dt), false; }, engine::TimeDomain::Physics);
    RunFrames(60);
    // 60 frames of 16667 µs hold 50 steps of 0.02 s.
    EXPECT_EQ(steps, 50);
    EXPECT_EQ(engine->physicsStepCount(), 50);
    for (float dt : deltas) ASSERT_FLOAT_EQ(dt, 0.02f);
    time().SetTimeScale(0.f);
    // At scale zero no game time builds up towards a physics step, so 30 more frames leave the
    // count at 50.
    RunFrames(30);
    EXPECT_EQ(steps, 50);
}

}  // namespace
