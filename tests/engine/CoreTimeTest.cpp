/*
 * Checks how engine time, physics steps and wall time follow the clock. Tests move the virtual
 * clock by frames of 16667 µs, in one case with an extra stall, and a component counting
 * FixedUpdate calls shows how much of that time became physics steps. The last test reads the real
 * clock instead.
 */
#include <cstdlib>

#include "CoreTestSupport.h"
#include "engine/Component.h"

namespace {

class TimeTest : public coretest::CoreTest {};

struct StepCounter : engine::Component {
    int steps = 0;
    // Stays at -1 until the first physics step, so it keeps that value at scale zero.
    float seenDelta = -1.f;
    void FixedUpdate() override {
        ++steps;
        seenDelta = time().deltaTime();
    }
};

TEST_F(TimeTest, SixtyFramesAreOneVirtualSecondWithFiftyPhysicsSteps) {
    auto* counter = Create("c")->AddComponent<StepCounter>();
    // 1000020 µs hold 50 steps of 20000 µs with 20 µs carried over; after 600 frames the carry is
    // 200 µs, still short of an extra step.
    RunFrames(60);
    EXPECT_EQ(counter->steps, 50);
    EXPECT_FLOAT_EQ(counter->seenDelta, 0.02f);  // deltaTime reads the fixed step inside a step
    EXPECT_EQ(time().frameCount(), 60);
    EXPECT_EQ(time().timeMicros(), 60 * engine::VirtualClock::kFrameMicros);
    EXPECT_NEAR(time().time(), 1.0, 1e-4);
    EXPECT_FLOAT_EQ(time().deltaTime(), 0.016667f);
    RunFrames(540);
    EXPECT_EQ(counter->steps, 500);  // ten seconds, no drift
}

TEST_F(TimeTest, TimeScaleChangesTheNumberOfStepsNotTheirSize) {
    struct Case {
        float scale;
        int steps;  // over 60 frames
    };
    for (Case c : {Case{0.f, 0}, Case{0.5f, 25}, Case{2.f, 100}}) {
        // A fresh engine for each scale, since time and step counts add up: at 0.5 the 500010 µs
        // hold 25 steps, at 2 the 2000040 µs hold 100.
        coretest::CoreHarness h;
        auto* counter = h.Create("c")->AddComponent<StepCounter>();
        h.time().SetTimeScale(c.scale);
        h.RunFrames(60);
        EXPECT_EQ(counter->steps, c.steps) << "scale " << c.scale;
        EXPECT_NEAR(h.time().time(), 60 * 0.016667 * c.scale, 1e-6) << "scale " << c.scale;
        EXPECT_NEAR(h.time().unscaledTime(), 60 * 0.016667, 1e-6);
        if (c.steps > 0) {
            EXPECT_FLOAT_EQ(counter->seenDelta, 0.02f);
        }
    }
}

TEST_F(TimeTest, NegativeTimeScaleIsTakenAsZero) {
    time().SetTimeScale(-1.f);
    EXPECT_EQ(time().timeScale(), 0.f);
}

TEST_F(TimeTest, LongFrameIsClampedToAQuarterSecond) {
    auto* counter = Create("c")->AddComponent<StepCounter>();
    RunFrames(1);
    clock->Advance(5'000'000);  // a five-second stall
    // Unclamped, this frame's 5016667 µs on top of the 16667 µs left from frame 1 would make 251
    // steps.
    RunFrames(1);
    EXPECT_EQ(time().unscaledDeltaTimeMicros(), engine::Time::kMaxFrameMicros);
    EXPECT_EQ(counter->steps, 13);  // (16667 + 250000) / 20000
    EXPECT_GT(time().realtimeSinceStartup(), 5.0);  // real time is not clamped
}

TEST_F(TimeTest, WallClockGivesUtcAndLocalWithTheOffset) {
    EXPECT_EQ(time().WallUtcMicros(), engine::VirtualClock::kDefaultWallUtcMicros);
    clock->SetUtcOffsetSeconds(-5 * 3600);
    clock->SetWallUtcMicros(1700000000LL * 1000000LL);
    RunFrames(60);
    const std::int64_t utc = 1700000000LL * 1000000LL + 60 * engine::VirtualClock::kFrameMicros;
    EXPECT_EQ(time().WallUtcMicros(), utc);
    EXPECT_EQ(time().UtcOffsetSeconds(), -18000);
    EXPECT_EQ(time().WallLocalMicros(), utc - 18000LL * 1000000LL);
}

TEST_F(TimeTest, RealClockReportsTheLocalZoneAndMovesForward) {
    engine::RealClock real;
    std::int64_t a = real.MonotonicMicros();
    // Two reads may fall in the same microsecond, so equality passes.
    EXPECT_GE(real.MonotonicMicros(), a);
    EXPECT_GT(real.WallUtcMicros(), engine::VirtualClock::kDefaultWallUtcMicros);
    EXPECT_LE(std::abs(real.UtcOffsetSeconds()), 14 * 3600);
}

}  // namespace
