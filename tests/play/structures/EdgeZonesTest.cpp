// The zones at the edges of the playfield and the playfield's utilities:
// what leaves the field, what overflows it, stopping time, the camera frame.
#include <map>

#include "core/EventManager.h"
#include "engine/render/Camera.h"
#include "play/balls/ColoredBallController.h"
#include "play/level/LevelHarness.h"
#include "play/structures/EdgeZones.h"
#include "play/structures/KineticObjects.h"
#include "play/structures/PlayfieldUtilities.h"
#include "play/structures/StructureTestSupport.h"

using namespace morvessa;
using namespace structuretest;

namespace {

// Listens for broken balls during each test and records how many burst and in what state, since a
// ball can no longer be asked once it has been freed.
class EdgeZonesTest : public StructureTest {
protected:
    int broken = 0;
    // Whether each ball that burst was immune then: it is freed right after.
    std::map<const ColoredBallController*, bool> inmuneAtBurst;
    void SetUp() override {
        StructureTest::SetUp();
        ColoredBallController::OnBallBroken.Add([this](ColoredBallController* ball) {
            ++broken;
            // The pointer serves later as a map key alone: a test may look it up after the ball
            // has been freed, but must not follow it.
            inmuneAtBurst[ball] = ball->IsInmune();
        }, this);
    }
    void TearDown() override {
        // The listener captures the fixture, so it is removed before the base class takes the
        // scene down.
        ColoredBallController::OnBallBroken.RemoveAll(this);
        StructureTest::TearDown();
    }
};

}  // namespace

TEST_F(EdgeZonesTest, ABallLeavingThePlayfieldVanishesAndAHornIsDestroyed) {
    Zone("Playfield", {0.f, 0.f}, {4.f, 4.f})->AddComponent<BoundKiller>();
    BallController* leaving = SpawnBall(BallColor::RED, {1.5f, 0.f});
    BallController* staying = SpawnBall(BallColor::BLUE, {-1.f, 0.f});
    engine::GameObject* horn = scene().CreateObject("Horn");
    horn->tag = MyTags::HORN;
    horn->transform().localPosition = {0.f, 1.5f};
    auto* hornBody = horn->AddComponent<engine::Rigidbody2D>();
    // Without gravity the horn keeps its place until the test gives it a speed.
    hornBody->gravityScale = 0.f;
    horn->AddComponent<engine::CircleCollider2D>()->radius = 0.1f;
    // Both bodies must first be registered as inside the zone, because leaving is noticed as the
    // end of an overlap.
    RunSteps(2);
    Body(leaving)->SetVelocity({20.f, 0.f});
    hornBody->SetVelocity({0.f, 20.f});
    // Ten steps of 0.02 s at 20 units per second carry each body about 4 units, from 1.5 to well
    // beyond the edge.
    RunSteps(10);
    RunSeconds(1.0);  // the vanishing ball's shrink
    ASSERT_EQ(inmuneAtBurst.count(leaving), 1u) << "a vanished ball counts as broken";
    EXPECT_TRUE(inmuneAtBurst[leaving]);
    EXPECT_EQ(broken, 1);
    EXPECT_FALSE(staying->IsInmune());
    EXPECT_EQ(CountLive(MyTags::HORN), 0);
    EXPECT_EQ(CountLive(MyTags::BALL), 1);
}

// Destroying a ball also ends its overlap with the zone, which looks much like leaving. The killer
// has to tell the two apart, or the ball would be counted as broken here.
TEST_F(EdgeZonesTest, ABallDestroyedInsideThePlayfieldIsNotTakenForOneThatLeft) {
    Zone("Playfield", {0.f, 0.f}, {4.f, 4.f})->AddComponent<BoundKiller>();
    BallController* ball = SpawnBall(BallColor::RED, {0.f, 0.f});
    RunSteps(2);
    ball->gameObject()->Destroy();
    RunSteps(2);
    EXPECT_EQ(broken, 0);
}

TEST_F(EdgeZonesTest, StopTimeHoldsTimedStructuresForTheStopTimeHability) {
    // The waits below are built around 15 s, so the test stops here if the duration is different.
    ASSERT_FLOAT_EQ(StopTime::Duration(), 15.f);
    int stops = 0, resumes = 0;
    EventManager::StartListening(*engine, EventManager::STOP_TIME, this, [&] { ++stops; });
    EventManager::StartListening(*engine, EventManager::RESUME_TIME, this, [&] { ++resumes; });
    engine::GameObject* effect = scene().CreateObject("StopTime");
    effect->AddComponent<StopTime>();
    RunFrames(1);
    EXPECT_EQ(stops, 1);
    // Together with the first frame this is still just short of 15 s; the 0.2 s that follow pass
    // it.
    RunSeconds(14.9);
    EXPECT_EQ(resumes, 0);
    RunSeconds(0.2);
    EXPECT_EQ(resumes, 1);
    // Asked by name: once destroyed, the effect is freed at the end of its frame.
    engine::GameObject* left = scene().Find("StopTime", true);
    EXPECT_TRUE(left == nullptr || left->IsDestroyed());
    // The lambdas refer to local counters, so both listeners must be gone before the test returns.
    EventManager::StopListening(*engine, EventManager::STOP_TIME, this);
    EventManager::StopListening(*engine, EventManager::RESUME_TIME, this);
}

TEST(CameraScalerTest, NarrowScreensFitTheBoardsWidthOthersItsHeight) {
    CameraScaler scaler;
    struct Case {
        float aspect;
        bool safeArea;
        float halfHeight;
    };
    // The view is at least 12 high and 6.75 wide, and the two meet at an aspect of 0.5625.
    // Narrower screens fit the width: at 0.45 the half height is 6.75 / 0.45 / 2 = 7.5. A safe
    // area adds 0.6 in either case, giving 6.6 and 8.1.
    const Case cases[] = {
        {0.5625f, false, 6.f}, {0.5625f, true, 6.6f}, {0.75f, false, 6.f},
        {0.45f, false, 6.75f / 0.45f * 0.5f}, {0.45f, true, 6.75f / 0.45f * 0.5f + 0.6f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(scaler.HalfHeight(c.aspect, c.safeArea), c.halfHeight) << c.aspect << " " << c.safeArea;
}

TEST_F(EdgeZonesTest, TheCameraScalerFramesTheCameraItSitsOn) {
    engine::GameObject* object = scene().CreateObject("Main Camera");
    auto* camera = object->AddComponent<engine::Camera>();
    // 450 by 1000 is an aspect of 0.45, so the narrow rule with the safe area applies and the size
    // should be 8.1.
    camera->SetViewport({0.f, 0.f, 450.f, 1000.f});
    camera->hasSafeArea = true;
    auto* scaler = object->AddComponent<CameraScaler>();
    RunFrames(1);
    EXPECT_FALSE(camera->fitBoard);
    EXPECT_FLOAT_EQ(camera->orthographicSize, scaler->HalfHeight(0.45f, true));
}

// The overflow zone in a played level: a ball reaching it loses the level
// by its own reason; anything else in it changes nothing.
TEST(OverflowTest, ABallInTheOverflowZoneLosesTheLevel) {
    leveltest::LevelHarness h("Prefabs/Levels/Level_002", 2);
    ASSERT_TRUE(h.StartPlay());
    engine::GameObject* zone = h.scene().CreateObject("Overflow");
    zone->layer = GameLayers::kTrigger;
    zone->transform().localPosition = {0.f, 3.f};
    auto* box = zone->AddComponent<engine::BoxCollider2D>();
    box->size = {6.f, 0.5f};
    // As a trigger the box reports what enters it without holding it up.
    box->isTrigger = true;
    zone->AddComponent<OverflowController>();

    engine::GameObject* gift = h.scene().CreateObject("NotABall");
    gift->transform().localPosition = {1.f, 3.f};
    // The object stays at the height of the zone's centre for the ten frames, with a body and a
    // collider like a ball's, so the level going on shows that the zone checks what touched it.
    gift->AddComponent<engine::Rigidbody2D>()->gravityScale = 0.f;
    gift->AddComponent<engine::CircleCollider2D>()->radius = 0.1f;
    h.RunFrames(10);
    EXPECT_EQ(h.controller->gameState, GameState::PLAYING);

    auto* templates = h.engine->GetSystem<engine::Templates>();
    ASSERT_NE(templates, nullptr);
    // The ball is placed a little above the zone's centre and has to reach it by its own movement
    // within the second that follows.
    auto ball = templates->Instantiate("Prefabs/Ball", engine::Vec2{0.f, 3.4f}, nullptr, h.scene());
    ASSERT_TRUE(ball.ok()) << ball.ErrorText();
    h.RunSeconds(1.f);
    EXPECT_EQ(h.controller->gameState, GameState::FINISHED);
    EXPECT_TRUE(GameController::IsGameOver(*h.engine));
    // The panel must appear once, even if the ball goes on touching the zone after the loss.
    EXPECT_EQ(h.gameOverPanel.shown, 1);
    EXPECT_EQ(h.gameOverPanel.reason, "game_over_overflow");
}
