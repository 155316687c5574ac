/*
 * Checks the arithmetic that fits the 6.75 by 12 board into windows of different shapes.
 * LetterboxRect picks the viewport, BoardOrthographicSize turns the viewport's aspect into half
 * the visible world height, and ViewTransform maps between world and screen from those two. The
 * half height must come from the viewport's aspect rather than the window's, or the two stop
 * matching when there are bars.
 */
#include <gtest/gtest.h>

#include "engine/render/ViewTransform.h"

using namespace engine;

namespace {

struct ScreenCase {
    const char* label;
    float width;
    float height;
};

class CameraFramingTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CameraFramingTest, BoardFullyVisibleCentredAndUndistorted) {
    const ScreenCase& c = GetParam();
    for (bool letterbox : {true, false}) {
        SCOPED_TRACE(std::string(c.label) + (letterbox ? " letterboxed" : " full window"));
        ViewTransform view;
        view.viewport = letterbox ? LetterboxRect(c.width, c.height, kBoardAspect) : Rect{0, 0, c.width, c.height};
        view.halfHeight = BoardOrthographicSize(view.viewport.w / view.viewport.h);

        // The viewport stays on screen and is centred in it.
        EXPECT_GE(view.viewport.x, -0.01f);
        EXPECT_GE(view.viewport.y, -0.01f);
        EXPECT_LE(view.viewport.x + view.viewport.w, c.width + 0.01f);
        EXPECT_LE(view.viewport.y + view.viewport.h, c.height + 0.01f);
        EXPECT_NEAR(view.viewport.Center().x, c.width / 2, 0.01f);
        EXPECT_NEAR(view.viewport.Center().y, c.height / 2, 0.01f);

        // Every board corner lands inside the viewport; the board centre in its middle.
        for (Vec2 corner : {Vec2{-kBoardWidth / 2, -kBoardHeight / 2}, Vec2{kBoardWidth / 2, kBoardHeight / 2},
                            Vec2{-kBoardWidth / 2, kBoardHeight / 2}, Vec2{kBoardWidth / 2, -kBoardHeight / 2}}) {
            Vec2 s = view.WorldToScreen(corner);
            EXPECT_GE(s.x, view.viewport.x - 0.01f);
            EXPECT_LE(s.x, view.viewport.x + view.viewport.w + 0.01f);
            EXPECT_GE(s.y, view.viewport.y - 0.01f);
            EXPECT_LE(s.y, view.viewport.y + view.viewport.h + 0.01f);
        }
        Vec2 mid = view.WorldToScreen({0, 0});
        EXPECT_NEAR(mid.x, c.width / 2, 0.01f);
        EXPECT_NEAR(mid.y, c.height / 2, 0.01f);

        // Square pixels: one world unit is as long across as it is up.
        Vec2 o = view.WorldToScreen({0, 0});
        float across = view.WorldToScreen({1, 0}).x - o.x;
        // Screen y grows downwards and world y upwards, so the subtraction is the other way round
        // from the one for x.
        float up = o.y - view.WorldToScreen({0, 1}).y;
        EXPECT_NEAR(across, up, 1e-3f);
        EXPECT_GT(up, 0.f) << "world y must point up the screen";

        // The board fills the viewport along at least one axis (no wasted margin).
        Rect seen = view.VisibleWorld();
        // A viewport of the board's own shape fits both axes. A wider one fits the height and a
        // narrower one the width, so one match is enough.
        bool fitsWidth = std::abs(seen.w - kBoardWidth) < 1e-3f;
        bool fitsHeight = std::abs(seen.h - kBoardHeight) < 1e-3f;
        EXPECT_TRUE(fitsWidth || fitsHeight) << seen.w << " x " << seen.h;
    }
}

// The index names each case because GoogleTest allows only letters, digits and underscores in
// these names, and the labels contain spaces.
INSTANTIATE_TEST_SUITE_P(Screens, CameraFramingTest,
                         ::testing::Values(ScreenCase{"portrait 540x960", 540, 960},
                                           ScreenCase{"tall phone 1080x2400", 1080, 2400},
                                           ScreenCase{"landscape 1920x1080", 1920, 1080},
                                           ScreenCase{"square 800x800", 800, 800}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(CameraFraming, HalfHeightFollowsTheBoardRule) {
    // Narrower than 9:16: fit the width (half-height grows); otherwise 6.
    EXPECT_FLOAT_EQ(BoardOrthographicSize(0.5625f), 6.f);
    // To show 6.75 units across at aspect 0.45 the view must be 6.75 / 0.45 = 15 units high, which
    // gives a half height of 7.5.
    EXPECT_FLOAT_EQ(BoardOrthographicSize(0.45f), 6.75f / 0.45f * 0.5f);
    // The flag adds 0.6 after the fit: 7.5 becomes 8.1 here, and 6 becomes 6.6 in the wide case
    // below.
    EXPECT_FLOAT_EQ(BoardOrthographicSize(0.45f, true), 6.75f / 0.45f * 0.5f + 0.6f);
    EXPECT_FLOAT_EQ(BoardOrthographicSize(16.f / 9.f), 6.f);
    EXPECT_FLOAT_EQ(BoardOrthographicSize(16.f / 9.f, true), 6.6f);
}

TEST(CameraFraming, LandscapeWindowGetsSideBars) {
    Rect vp = LetterboxRect(1920, 1080, kBoardAspect);
    EXPECT_FLOAT_EQ(vp.h, 1080.f);
    // The full height is kept and the width follows from the 9:16 aspect: 1080 * 0.5625 = 607.5.
    // The remaining 1312.5 pixels are split into bars of 656.25.
    EXPECT_FLOAT_EQ(vp.w, 607.5f);
    EXPECT_FLOAT_EQ(vp.x, (1920.f - 607.5f) / 2);
    EXPECT_FLOAT_EQ(vp.y, 0.f);
}

TEST(CameraFraming, ScreenWorldRoundTrip) {
    ViewTransform view;
    view.center = {1.5f, -2.f};  // an off-centre camera
    view.viewport = LetterboxRect(1000, 700, kBoardAspect);
    view.halfHeight = BoardOrthographicSize(view.viewport.w / view.viewport.h);
    // The last point lies far outside the board, as the mapping must not clamp.
    for (Vec2 w : {Vec2{0, 0}, Vec2{3.375f, 6.f}, Vec2{-2.2f, 4.9f}, Vec2{10.f, -30.f}}) {
        Vec2 back = view.ScreenToWorld(view.WorldToScreen(w));
        EXPECT_NEAR(back.x, w.x, 1e-4f);
        EXPECT_NEAR(back.y, w.y, 1e-4f);
    }
    // The viewport's top-left pixel is the visible world's top-left corner.
    Vec2 tl = view.ScreenToWorld({view.viewport.x, view.viewport.y});
    Rect seen = view.VisibleWorld();
    EXPECT_NEAR(tl.x, seen.x, 1e-4f);
    // A world rect's y is its bottom edge, so the top is y + h, while a screen rect's y is its top
    // edge.
    EXPECT_NEAR(tl.y, seen.y + seen.h, 1e-4f);
}

}  // namespace
