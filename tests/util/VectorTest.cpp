/*
 * Checks the 2D rotation helpers and the degree conversions against quarter and half turns whose
 * results are easy to work out by hand. Angles are in degrees and positive ones turn
 * counter-clockwise.
 */
#include <gtest/gtest.h>

#include "util/FloatExtensions.h"
#include "util/Vector2Utils.h"

using namespace morvessa;

namespace {
// Sines and cosines of float angles rarely land exactly on 0 or 1, so each component is compared
// with a small tolerance.
void ExpectNear(engine::Vec2 a, engine::Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
}
}  // namespace

TEST(Vector2UtilsTest, RotateTakesUpToTheGivenDirection) {
    // Up turned to point left is a quarter turn counter-clockwise.
    ExpectNear(Vector2Utils::Rotate({0.f, 1.f}, {-1.f, 0.f}), {-1.f, 0.f});
    ExpectNear(Vector2Utils::Rotate({1.f, 0.f}, {-1.f, 0.f}), {0.f, 1.f});
    // Pointing up at the right is a clockwise quarter turn, which carries right to down.
    ExpectNear(Vector2Utils::Rotate({1.f, 0.f}, {1.f, 0.f}), {0.f, -1.f});
    // Only the direction matters, not the length.
    ExpectNear(Vector2Utils::Rotate({2.f, 3.f}, {0.f, 5.f}), {2.f, 3.f});
}

TEST(Vector2UtilsTest, RotateAboutPivotCounterClockwise) {
    // The offset from the pivot is (1, 0). A quarter turn makes it (0, 1), and adding the pivot
    // back gives (1, 2).
    ExpectNear(Vector2Utils::RotatePointAroundPivot({2.f, 1.f}, {1.f, 1.f}, 90.f), {1.f, 2.f});
    ExpectNear(Vector2Utils::RotatePointAroundPivot({2.f, 1.f}, {1.f, 1.f}, -90.f), {1.f, 0.f});
    ExpectNear(Vector2Utils::AngleToVector(90.f), {0.f, 1.f});
    ExpectNear(Vector2Utils::AngleToVector(180.f), {-1.f, 0.f});
    EXPECT_NEAR(FloatExtensions::ToRadian(180.f), 3.14159265f, 1e-6f);
}
