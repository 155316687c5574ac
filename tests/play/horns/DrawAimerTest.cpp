// The aim line against real walls: segments and length from the habilities,
// the laser's single segment, corners and destroyers.
#include "play/balls/BallTestSupport.h"

#include <cmath>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/LineRenderer.h"
#include "play/horns/DrawAimerController.h"
#include "play/horns/FakeAimerController.h"
#include "play/horns/HornComponents.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "persistence/SaveData.h"

using namespace morvessa;
using engine::Vec2;

namespace {

// Adds up the distances between neighbouring points. An empty list or a single point gives 0, as
// the loop starts at the second point.
float PolylineLength(const std::vector<Vec2>& points) {
    float total = 0.f;
    for (std::size_t i = 1; i < points.size(); ++i) total += Vec2::Distance(points[i - 1], points[i]);
    return total;
}

class DrawAimerTest : public balltest::BallTest {
protected:
    GameServices services;  // a new player's inventory
    DrawAimerController* aimer = nullptr;

    void SetUp() override {
        BallTest::SetUp();
        // A closed box 6 wide, from y = -5 to y = 5; the launcher near the bottom.
        Wall({0.f, 5.f}, {6.f, 0.2f});
        Wall({0.f, -5.f}, {6.f, 0.2f});
        Wall({-3.f, 0.f}, {0.2f, 10.f});
        // The side walls are 0.2 thick and centred at x = -3 and x = 3, so their inner faces are
        // at -2.9 and 2.9. The floor and ceiling faces are at -4.9 and 4.9 in the same way.
        Wall({3.f, 0.f}, {0.2f, 10.f});
        engine::GameObject* launcher = scene().CreateObject("Aimer");
        launcher->transform().localPosition = {0.f, -4.f};
        aimer = launcher->AddComponent<DrawAimerController>();
        RunFrames(1);
    }
    // Starting from fresh save data each time keeps the cases of a loop from building on the
    // levels of the case before.
    void Levels(int bounce, int aim) {
        InventoryModel::LoadFrom(SaveData());  // a new player's habilities, levelled up from there
        InventoryModel::GetHability(HabilityType::BOUNCE)->LevelUp(bounce);
        InventoryModel::GetHability(HabilityType::AIM)->LevelUp(aim);
    }
    // A reference to the live list, not a copy: after another SetAim the same call gives the new
    // line.
    const std::vector<Vec2>& points() { return aimer->line->points; }
};

// One row of the table below. The aim is an offset from the launcher, and maxPoints is the number
// of allowed segments plus one.
struct AimCase {
    int bounce;
    int aimLevel;
    int extraLines;
    float extraLength;
    bool oneLine;
    Vec2 aim;
    std::size_t maxPoints;
    // Expected length from the launcher; 0: the line ends on the first wall.
    float length;
};

// The segments are 1 + bounce level + extraLines, and the length is 5 + 2 x aim level +
// extraLength. The third row gives 1 + 2 + 2 = 5 segments, so at most 6 points, and 5 + 0 + 10 =
// 15 units. With oneLine neither formula applies.
TEST_F(DrawAimerTest, SegmentsAndLengthFollowTheHabilities) {
    const AimCase cases[] = {
        {0, 0, 0, 0.f, false, {1.f, 3.f}, 2, 5.f},     // one segment, 5 units
        {1, 1, 0, 0.f, false, {1.f, 1.2f}, 3, 7.f},    // two segments, 7 units
        {2, 0, 2, 10.f, false, {1.f, 1.2f}, 6, 15.f},  // aim consumable: 5 segments, 2 x AIM + 15
        {3, 3, 0, 0.f, true, {1.f, 1.2f}, 2, 0.f},     // laser: one straight segment whatever the habilities
    };
    for (const AimCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bounce " << c.bounce << " aim " << c.aimLevel << " oneLine " << c.oneLine);
        Levels(c.bounce, c.aimLevel);
        // The extras have to be in place before SetAim, whose resulting points are read straight
        // afterwards.
        aimer->extraLines = c.extraLines;
        aimer->extraLength = c.extraLength;
        // A steep zigzag between the side walls.
        aimer->SetAim(Vec2{0.f, -4.f} + c.aim, c.oneLine);
        ASSERT_GE(points().size(), 2u);
        // This is an upper bound, not an exact count, because the length can run out before the
        // last allowed segment is used.
        EXPECT_LE(points().size(), c.maxPoints);
        // Measured from the launcher: 0.55 of start offset plus the drawn line.
        const Vec2 launcher{0.f, -4.f};
        const float drawn = PolylineLength(points());
        EXPECT_NEAR(Vec2::Distance(launcher, points().front()), DrawAimerController::kStartOffset, 1e-4f);
        if (c.length > 0.f) {
            // The length counts from the launcher, not from where drawing starts: a 5 unit line
            // has only 4.45 units drawn.
            EXPECT_NEAR(drawn + DrawAimerController::kStartOffset, c.length, 2e-3f);
        } else {
            // The swept shape has a radius, so its centre stops that far short of the right wall's
            // face at x = 2.9.
            EXPECT_NEAR(points().back().x, 2.9f - DrawAimerController::kSweepRadius, 0.02f) << "stops at the wall";
            const Vec2 d = points().back() - points().front();
            // This is the cross product of the drawn line and the aim, which is zero when the two
            // are parallel.
            EXPECT_NEAR(d.x * c.aim.y - d.y * c.aim.x, 0.f, 1e-3f) << "straight along the aim";
        }
    }
}

// High levels allow several more segments and a longer line, so a result of just two points can
// only come from the destroyer wall.
TEST_F(DrawAimerTest, ALineReachingADestroyerEndsThere) {
    Levels(3, 3);
    Wall({0.f, 0.f}, {6.f, 0.2f}, MyTags::DESTROYER_WALL);
    aimer->SetAim({0.f, 0.f}, false);
    ASSERT_EQ(points().size(), 2u);
    // The wall is 0.2 thick around y = 0, so its lower face is at -0.1, and the line ends one
    // sweep radius below it.
    EXPECT_NEAR(points().back().y, -0.1f - DrawAimerController::kSweepRadius, 0.02f);
}

// The corner is about 6.9 units from the start (4.9 x 1.414). Aim level 3 allows 5 + 2 x 3 = 11,
// which leaves some 4 units for the way back, and bounce level 1 allows the second segment.
TEST_F(DrawAimerTest, ACornerReflectsOnTheAveragedNormal) {
    Levels(1, 3);
    // Straight into the top-right inner corner (2.9, 4.9) at 45 degrees.
    aimer->transform().SetPosition({-2.f, 0.f});
    aimer->SetAim({-1.f, 1.f}, false);
    ASSERT_GE(points().size(), 3u);
    const Vec2 corner = points()[1];
    const Vec2 back = points()[2] - corner;
    // Averaged normal (-1, -1)/sqrt 2: the line comes straight back.
    EXPECT_NEAR(back.x, back.y, 0.05f);
    // Equal x and y parts would also fit a line running on up and to the right, so the sign has to
    // be checked as well.
    EXPECT_LT(back.x, 0.f);
}

// The normals (-1, 0) and (0, -1) add up to (-1, -1), which divided by its length 1.414 gives
// -0.7071 on each axis. The centroid's x is the plain mean of 1 and 1.005.
TEST(DrawAimerAverage, AGroupTakesTheMeanCentroidAndTheNormalisedSumOfNormals) {
    engine::RaycastHit2D a, b;
    a.centroid = {1.f, 1.f};
    a.normal = {-1.f, 0.f};
    b.centroid = {1.005f, 1.f};
    b.normal = {0.f, -1.f};
    const engine::RaycastHit2D avg = DrawAimerController::CalcAverageHit({a, b});
    EXPECT_NEAR(avg.normal.x, -0.70710678f, 1e-5f);
    EXPECT_NEAR(avg.normal.y, -0.70710678f, 1e-5f);
    EXPECT_NEAR(avg.centroid.x, 1.0025f, 1e-5f);
    // Opposite normals cancel: no normal at all.
    engine::RaycastHit2D d = a;
    // The sum is the zero vector, which has no direction. The result must be exactly zero, not the
    // outcome of dividing by a zero length.
    d.normal = {1.f, 0.f};
    EXPECT_EQ(DrawAimerController::CalcAverageHit({a, d}).normal, (Vec2{0.f, 0.f}));
}

// The first 0.55 units are cut away, but the maximum still counts from the original first point.
// With 5, the first segment uses 3, and the 2 left over end the line at (2, 3) on the second.
TEST(DrawAimerLength, CutsAlongThePolylineFromTheFirstPoint) {
    const std::vector<Vec2> path{{0.f, 0.f}, {0.f, 3.f}, {4.f, 3.f}};
    struct Case {
        float max;
        std::vector<Vec2> expected;
    } cases[] = {
        {10.f, {{0.f, 0.55f}, {0.f, 3.f}, {4.f, 3.f}}},  // everything fits, no end point added
        {5.f, {{0.f, 0.55f}, {0.f, 3.f}, {2.f, 3.f}}},   // cut inside the second segment
        {2.f, {{0.f, 0.55f}, {0.f, 2.f}}},               // cut inside the first
        {3.f, {{0.f, 0.55f}, {0.f, 3.f}}},               // reaching a point exactly ends there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        const auto got = DrawAimerController::LimitLength(path, c.max);
        // Stops before the loop below could index past the end of the expected points.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.expected[i].x, 1e-5f);
            EXPECT_NEAR(got[i].y, c.expected[i].y, 1e-5f);
        }
    }
    // A single point makes no segment, so there is nothing to draw and the result is empty.
    EXPECT_TRUE(DrawAimerController::LimitLength({{1.f, 1.f}}, 5.f).empty());
}

// Normal, phantom, multiple and bomb horns take the gradient of their ball color. The other five
// types are white even though they are given a color here, so the type has to be looked at before
// the color.
TEST_F(DrawAimerTest, TheLineTakesTheColorOfTheFirstPlaceOnlyForColoredHorns) {
    using Horns = std::vector<std::shared_ptr<HornSettings>>;
    // Pairs both ends of the line, so that one comparison catches a wrong start as well as a wrong
    // end color.
    auto colors = [this] { return std::make_pair(aimer->line->startColor, aimer->line->endColor); };
    auto of = [](const AimGradient& g) { return std::make_pair(g.start, g.end); };
    // Make every gradient distinct so a wrong pick shows.
    aimer->pinkGradient = {{1.f, 0.f, 0.f, 1.f}, {0.1f, 0.f, 0.f, 0.f}};
    aimer->redGradient = {{0.f, 1.f, 0.f, 1.f}, {0.f, 0.1f, 0.f, 0.f}};
    aimer->yellowGradient = {{0.f, 0.f, 1.f, 1.f}, {0.f, 0.f, 0.1f, 0.f}};
    aimer->greenGradient = {{1.f, 1.f, 0.f, 1.f}, {0.1f, 0.1f, 0.f, 0.f}};
    aimer->blueGradient = {{0.f, 1.f, 1.f, 1.f}, {0.f, 0.1f, 0.1f, 0.f}};
    aimer->whiteGradient = {{1.f, 1.f, 1.f, 1.f}, {0.1f, 0.1f, 0.1f, 0.f}};
    struct Case {
        HornType type;
        BallColor color;
        const AimGradient* expected;
    } cases[] = {
        {HornType::NORMAL, BallColor::PINK, &aimer->pinkGradient},
        {HornType::PHANTOM, BallColor::RED, &aimer->redGradient},
        {HornType::MULTIPLE, BallColor::YELLOW, &aimer->yellowGradient},
        {HornType::BOMB, BallColor::GREEN, &aimer->greenGradient},
        {HornType::NORMAL, BallColor::BLUE, &aimer->blueGradient},
        {HornType::RAINBOW, BallColor::RED, &aimer->whiteGradient},
        {HornType::BLACK, BallColor::PINK, &aimer->whiteGradient},
        {HornType::LASER, BallColor::GREEN, &aimer->whiteGradient},
        {HornType::LIGHTNING, BallColor::YELLOW, &aimer->whiteGradient},
        {HornType::DEBACLE, BallColor::RED, &aimer->whiteGradient},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << ToString(c.type) << " " << ToString(c.color));
        // Only place 0 counts: the horn behind it is another color.
        aimer->OnNewHorn(Horns{std::make_shared<HornSettings>(c.type, c.color),
                               std::make_shared<HornSettings>(HornType::NORMAL, BallColor::PINK)});
        EXPECT_EQ(colors(), of(*c.expected));
    }
    // Red is set first so that a wrong change by the empty queue would be visible; the loop has
    // just left the line white.
    aimer->OnNewHorn(Horns{std::make_shared<HornSettings>(HornType::NORMAL, BallColor::RED)});
    aimer->OnNewHorn(Horns{});
    EXPECT_EQ(colors(), of(aimer->redGradient)) << "an empty queue changes nothing";
    // A null first entry differs from an empty queue: it turns the line white, and the red horn
    // behind it does not count.
    aimer->OnNewHorn(Horns{nullptr, std::make_shared<HornSettings>(HornType::NORMAL, BallColor::RED)});
    EXPECT_EQ(colors(), of(aimer->whiteGradient)) << "an empty first place is white";
}

// Feeds hand-made hits to GetHitPoint, so where the colliders stand in the scene plays no part;
// only their identity and tag do. The same four hits are used three times with different excluded
// lists.
TEST_F(DrawAimerTest, PickingGroupsHitsAtOnePointSkipsExcludedOnesAndFlagsDestroyers) {
    auto collider = [this](const char* tag) {
        engine::GameObject* obj = scene().CreateObject("Probe");
        obj->tag = tag;
        // The cast to the base type lets the colliders be stored and compared as the Collider2D
        // pointers that hits and excluded lists use.
        return static_cast<engine::Collider2D*>(obj->AddComponent<engine::BoxCollider2D>());
    };
    engine::Collider2D* wallA = collider("Untagged");
    engine::Collider2D* wallB = collider("Untagged");
    engine::Collider2D* spikes = collider(MyTags::SPIKES_BAR);
    engine::Collider2D* far = collider("Untagged");
    auto hit = [](engine::Collider2D* c, Vec2 centroid, Vec2 normal, float distance) {
        engine::RaycastHit2D h;
        h.collider = c;
        h.centroid = centroid;
        h.point = centroid;
        h.normal = normal;
        h.distance = distance;
        return h;
    };
    // The hits are listed from nearest to farthest. The last is only 0.004 from the spikes but
    // 0.009 from the hit that opens the group, so joining hits neighbour by neighbour would
    // wrongly take it in.
    const std::vector<engine::RaycastHit2D> hits{
        hit(wallA, {0.f, 0.f}, {1.f, 0.f}, 0.f),       // the surface the sweep started on
        hit(wallB, {1.f, 1.f}, {-1.f, 0.f}, 1.f),      // opens the group
        hit(spikes, {1.005f, 1.f}, {0.f, -1.f}, 1.f),  // 0.005 away: same point
        hit(far, {1.009f, 1.f}, {0.f, -1.f}, 1.01f),   // 0.009 away: not part of it
    };
    // The list is both input and output: colliders to skip on the way in, the group just hit on
    // the way out. That is why it is filled again before each call.
    std::vector<engine::Collider2D*> excluded{wallA};
    DrawAimerController::HitResult picked = DrawAimerController::GetHitPoint(hits, excluded);
    EXPECT_EQ(picked.hit.collider, wallB);
    EXPECT_TRUE(picked.multiple);
    EXPECT_TRUE(picked.finalHit) << "the spikes are in the group";
    // The mean of 1 and 1.005. Including the far hit would shift it to about 1.0047, outside the
    // tolerance.
    EXPECT_NEAR(picked.hit.centroid.x, 1.0025f, 1e-5f);
    EXPECT_NEAR(picked.hit.normal.x, -0.70710678f, 1e-5f);
    EXPECT_EQ(excluded, (std::vector<engine::Collider2D*>{wallB, spikes})) << "the group replaces the excluded list";

    // Every hit belongs to an excluded collider: the nearest one as it is.
    excluded = {wallA, wallB, spikes, far};
    picked = DrawAimerController::GetHitPoint(hits, excluded);
    EXPECT_EQ(picked.hit.collider, wallA);
    EXPECT_EQ(picked.hit.normal, (Vec2{1.f, 0.f}));
    EXPECT_FALSE(picked.multiple);
    EXPECT_FALSE(picked.finalHit);
    // The fallback hit is not recorded as excluded; the list comes back empty.
    EXPECT_TRUE(excluded.empty());

    // A lone hit far from others.
    excluded = {wallA, wallB, spikes};
    picked = DrawAimerController::GetHitPoint(hits, excluded);
    EXPECT_EQ(picked.hit.collider, far);
    EXPECT_FALSE(picked.multiple);
    // The spikes are still among the hits, but an excluded destroyer must not mark the picked hit
    // as final.
    EXPECT_FALSE(picked.finalHit);
}

TEST_F(DrawAimerTest, TheDemonstrationLineShowsAndAimsAtItsTargetEveryFrame) {
    Levels(0, 0);
    engine::GameObject* target = scene().CreateObject("Target");
    target->transform().localPosition = {0.f, 0.f};
    auto* fake = scene().CreateObject("Demo")->AddComponent<FakeAimerController>();
    fake->aimer = aimer;
    fake->target = &target->transform();
    // Hiding the line before each frame means that shown() can only be true afterwards if the
    // demonstration turned it back on.
    aimer->Hide();
    RunFrames(1);
    EXPECT_TRUE(aimer->shown());
    ASSERT_EQ(points().size(), 2u);
    EXPECT_NEAR(points().back().x, 0.f, 1e-3f) << "straight up toward the target";
    target->transform().localPosition = {2.f, 0.f};
    aimer->Hide();
    RunFrames(1);
    EXPECT_TRUE(aimer->shown());
    // From (0, -4) toward (2, 0), a line of 5 units reaches about x = 2.2, so 0.5 is a loose bound
    // that the earlier straight line at x = 0 still fails.
    EXPECT_GT(points().back().x, 0.5f) << "follows the target";
}

}  // namespace
