/*
 * Compares easing curves with known values at chosen points, then checks the fallback for a mode
 * value outside the enumeration.
 */
#include <gtest/gtest.h>

#include "util/EaseUtil.h"

using namespace morvessa;

TEST(EaseUtilTest, CurveValuesAtKnownPoints) {
    struct Case {
        EaseMode mode;
        float t;
        float expected;
    };
    // IN at 0.5 is 1 − cos(π/4) ≈ 0.2929 and OUT is sin(π/4) ≈ 0.7071. IN_OUT at 0.25 is 3·0.0625
    // − 2·0.015625 = 0.15625. The reversed and ping-pong curves return to 0 at t = 1, so not every
    // mode ends at 1.
    const Case cases[] = {
        {EaseMode::LINEAR, 0.3f, 0.3f},
        {EaseMode::IN, 0.f, 0.f},
        {EaseMode::IN, 1.f, 1.f},
        {EaseMode::IN, 0.5f, 0.29289322f},
        {EaseMode::OUT, 0.5f, 0.70710677f},
        {EaseMode::OUT, 1.f, 1.f},
        {EaseMode::IN_OUT, 0.5f, 0.5f},
        {EaseMode::IN_OUT, 0.25f, 0.15625f},
        {EaseMode::IN_OUT_REVERSED, 0.f, 0.f},
        {EaseMode::IN_OUT_REVERSED, 0.5f, 1.f},
        {EaseMode::IN_OUT_REVERSED, 1.f, 0.f},
        {EaseMode::PING_PONG, 0.25f, 1.f},
        {EaseMode::PING_PONG, 1.f, 0.f},
        {EaseMode::IN_BOUNCE, 0.f, 0.f},
        {EaseMode::IN_BOUNCE, 0.5f, 1.f},   // s = 0: the pure ease-in blend, 1 + cos(1.5π)
        {EaseMode::IN_BOUNCE, 1.f, 1.f},    // s = 1: t itself
        {EaseMode::IN_BOUNCE, 0.25f, 0.3143398f},  // -0.5·0.25 + 1.5·(1 − cos(π/4))
        {EaseMode::IN_BOUNCE, -0.5f, 1.f},  // below 0 only the cosine part
    };
    for (const Case& c : cases) {
        // A failed row does not end the loop, so its mode number and t are printed to identify it.
        EXPECT_NEAR(EaseUtil::Ease(c.t, c.mode), c.expected, 1e-5f)
            << "mode " << static_cast<int>(c.mode) << " t " << c.t;
    }
}

TEST(EaseUtilTest, UnknownModeBehavesAsOut) {
    EXPECT_FLOAT_EQ(EaseUtil::Ease(0.3f, static_cast<EaseMode>(99)), EaseUtil::Ease(0.3f, EaseMode::OUT));
}
