// The turbo horns' effects in a headless level with real physics on the
// virtual clock: the laser's burn, both kinds of lightning strike, the
// debacle wave and the dark hole a black ball leaves.
#include "play/balls/BallTestSupport.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/Installed.h"
#include "engine/physics/Rigidbody2D.h"
#include "core/GlobalState.h"
#include "core/GlobalStateScope.h"
#include "meta/GameServices.h"
#include "play/balls/ColoredBallController.h"
#include "play/horns/HornComponents.h"
#include "play/horns/HornController.h"
#include "play/horns/HornTurboControllers.h"
#include "play/balls/Blasts.h"
#include "play/balls/DarkHoleController.h"
#include "play/balls/GiftController.h"

using namespace morvessa;
using engine::Vec2;

namespace {

// Fixture for the turbo horns. Tests place balls through Ball, let time pass through Watch and ask
// Died which ones were hit; the two counters follow the horns' static events.
class TurboHornFlightTest : public balltest::BallTest {
protected:
    GameServices services;  // a new player: story-level turbo values
    testsupport::GlobalStateScope globals;
    int unlocked = 0;
    int destroyed = 0;
    // Game time at which each ball started to die.
    std::map<BallBaseController*, double> diedAt;
    // Balls that Watch still looks at. These are plain pointers, so a test that destroys a ball
    // itself must take it out of this list before the next Watch.
    std::vector<BallBaseController*> watched;

    // Hooks of this test alone: installed while it lives.
    engine::InstalledState<GenericHornController::Hooks> hornHooks;

    void SetUp() override {
        // Comes first because the lines below use the physics and templates it prepares.
        BallTest::SetUp();
        GlobalState::levelID = 1;  // a story level
        ConfigureHornLayers(physics->layers());
        RegisterHornComponents(templates->registry());
        // The events are static and outlive the fixture, so each listener is added under `this`
        // and TearDown removes it by the same key.
        GenericHornController::OnHornUnlocked.Add([this](GenericHornController*) { ++unlocked; }, this);
        GenericHornController::OnHornDestroyed.Add([this](GenericHornController*) { ++destroyed; }, this);
    }
    void TearDown() override {
        GenericHornController::OnHornUnlocked.RemoveAll(this);
        GenericHornController::OnHornDestroyed.RemoveAll(this);
        BallTest::TearDown();
    }
    BallController* Ball(BallColor color, Vec2 at, bool fixed = true) {
        BallController* ball = SpawnBall(color, at);
        // A kinematic body isn't moved by gravity or pushed by hits, so the positions the tests
        // compute with stay exact. Tests pass false for `fixed` when the balls must move freely.
        if (fixed) ball->gameObject()->GetComponent<engine::Rigidbody2D>()->bodyType = engine::BodyType::Kinematic;
        watched.push_back(ball);
        return ball;
    }
    // Frames for `seconds`, noting when each watched ball starts dying.
    void Watch(double seconds) {
        const double end = engine->time().time() + seconds;
        while (engine->time().time() < end) {
            engine->RunFrame();
            // The test for an earlier entry comes first on purpose: once a ball is recorded, its
            // pointer is no longer followed, and it may be freed before this call returns. The
            // first frame in which IsInmune holds counts as the start of dying.
            for (BallBaseController* ball : watched)
                if (!diedAt.count(ball) && ball->IsInmune()) diedAt[ball] = engine->time().time();
        }
        // A ball that died is freed soon after: stop looking at it.
        std::erase_if(watched, [this](BallBaseController* b) { return diedAt.count(b) > 0; });
    }
    bool Died(BallBaseController* ball) const { return diedAt.count(ball) > 0; }
};

TEST_F(TurboHornFlightTest, TheLaserBurnsItsColumnNearestFirstAndFreesTheLauncherAfterOnePointFourSeconds) {
    // The launcher is at y -5. The first three balls stand in its column at growing distance;
    // `far` is 0.1 off center, well within half the laser's width of 1.25. `aside` is 2.5 to the
    // right, and `beyond` is in the column but 9 units up, out of reach.
    BallController* near = Ball(BallColor::PINK, {0.f, -3.f});
    BallController* mid = Ball(BallColor::BLUE, {0.f, -1.5f});
    BallController* far = Ball(BallColor::YELLOW, {0.1f, 0.5f});
    BallController* aside = Ball(BallColor::PINK, {2.5f, -1.5f});
    BallController* beyond = Ball(BallColor::PINK, {0.f, 4.f});
    engine::GameObject* object = scene().CreateObject("Laser");
    object->transform().SetPosition({0.f, -5.f});
    auto* laser = object->AddComponent<LaserController>();

    Watch(0.3);
    EXPECT_TRUE(diedAt.empty());
    EXPECT_FLOAT_EQ(laser->width, 1.25f);
    Watch(0.3);
    ASSERT_TRUE(Died(near) && Died(mid) && Died(far));
    EXPECT_FALSE(Died(aside));
    EXPECT_FALSE(Died(beyond));
    // The tolerance is a little more than one frame, since deaths are noticed once per frame.
    EXPECT_NEAR(diedAt[mid] - diedAt[near], 0.04, 0.02);
    EXPECT_NEAR(diedAt[far] - diedAt[mid], 0.04, 0.02);
    EXPECT_EQ(unlocked, 0);
    // Brings the total to 1.5 s, just past the 1.4 s at which the launcher is freed. The laser
    // object itself lasts longer and is gone by 2.3 s, so unlocking and destruction are counted
    // apart.
    Watch(0.9);
    EXPECT_EQ(unlocked, 1);
    EXPECT_EQ(destroyed, 0);
    Watch(0.8);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(TurboHornFlightTest, TheLaserTurnedAlongTheAimBurnsTheSlantedLine) {
    // 45 degrees to the left of straight up.
    BallController* onLine = Ball(BallColor::GREEN, {-2.f, -3.f});
    // The aimed line runs one unit left for each unit up, so the ball 2 left and 2 up from the
    // laser is on it. This one is 3 units straight up, about 2.1 from the line, while the beam
    // reaches 0.625 to each side.
    BallController* straightUp = Ball(BallColor::GREEN, {0.f, -2.f});
    engine::GameObject* object = scene().CreateObject("Laser");
    object->transform().SetPosition({0.f, -5.f});
    object->transform().SetRotation(45.f);
    object->AddComponent<LaserController>();
    Watch(0.6);
    EXPECT_TRUE(Died(onLine));
    EXPECT_FALSE(Died(straightUp));
}

TEST_F(TurboHornFlightTest, ABoltTurnsAtItsTargetReachesItAndStrikesItAfterFourTenths) {
    // The offset (1.5, 2) is 2.5 long, which is the scale expected below. The target lies atan(1.5
    // / 2) = 36.87 degrees to the right of up, and turns to the right are negative.
    BallController* target = Ball(BallColor::RED, {1.5f, 2.f});
    auto* bolt = LightningSpriteController::Create(scene(), {0.f, 0.f});
    // The second argument is the delay before the bolt starts: at 0.2 s it is already stretched to
    // its target, but the strike is still to come.
    bolt->Follow(target, 0.1f);
    Watch(0.2);
    EXPECT_TRUE(bolt->initiated);
    EXPECT_NEAR(bolt->transform().localScale.x, 2.5f, 1e-3f);
    // Its up axis points at the target.
    EXPECT_NEAR(bolt->transform().rotation(), -36.87f, 0.1f);
    EXPECT_FALSE(Died(target));
    Watch(0.35);
    EXPECT_TRUE(Died(target));
    Watch(0.3);
    // A removed object may still be found until it is freed, so either answer counts as gone.
    EXPECT_TRUE(scene().Find("LightningStrike") == nullptr || scene().Find("LightningStrike")->IsDestroyed());
}

TEST_F(TurboHornFlightTest, ABoltWhoseTargetIsGoneRemovesItselfAndKillsNothing) {
    BallController* target = Ball(BallColor::RED, {1.f, 1.f});
    // Stands 0.2 from the target, so a bolt that struck the old position anyway would be likely to
    // hit it.
    BallController* other = Ball(BallColor::RED, {1.2f, 1.f});
    auto* bolt = LightningSpriteController::Create(scene(), {0.f, 0.f});
    bolt->Follow(target, 0.2f);
    // Destroyed before the bolt's delay of 0.2 s is over, so the bolt finds its target gone when
    // it wants to start.
    target->gameObject()->Destroy();
    watched.erase(std::find(watched.begin(), watched.end(), target));
    Watch(0.8);
    EXPECT_FALSE(Died(other));
    EXPECT_EQ(scene().Find("LightningStrike"), nullptr);
}

TEST_F(TurboHornFlightTest, BoltsFlipAtRandomBothWays) {
    int flippedX = 0, flippedY = 0;
    constexpr int kBolts = 40;
    for (int i = 0; i < kBolts; ++i) LightningSpriteController::Create(scene(), {0.f, 0.f});
    RunFrames(1);
    for (auto* bolt : scene().FindObjectsOfType<LightningSpriteController>()) {
        // The flags add up as 0 or 1. An even chance gives about 20 of 40, and the limits of 6 to
        // 34 lie more than four standard deviations from that, so a failure points to a one-sided
        // flip.
        flippedX += bolt->flipX;
        flippedY += bolt->flipY;
    }
    EXPECT_GT(flippedX, 5);
    EXPECT_LT(flippedX, kBolts - 5);
    EXPECT_GT(flippedY, 5);
    EXPECT_LT(flippedY, kBolts - 5);
}

TEST_F(TurboHornFlightTest, ASparkFliesToItsTargetAndBreaksItOnTouch) {
    // These balls move freely, so the spark has to touch a real moving body, and the distance it
    // measures can drift slightly from the starting one.
    BallController* target = Ball(BallColor::BLUE, {2.f, 3.f}, false);
    BallController* bystander = Ball(BallColor::BLUE, {-2.f, 3.f}, false);
    auto* spark = LightningSubemitterController::Create(scene(), {0.f, 0.f});
    // The target is sqrt(13), about 3.6 units away. Twice that is 7.2 per second, so the minimum
    // speed of 10 applies; the flight takes about 0.36 s after the delay of 0.05 s.
    spark->Follow(target, 0.05f);
    Watch(0.1);
    // Fast enough to be there in half a second whatever the distance.
    EXPECT_NEAR(spark->vel, std::max(10.f, 2.f * std::sqrt(13.f)), 0.3f);
    Watch(0.6);
    EXPECT_TRUE(Died(target));
    EXPECT_FALSE(Died(bystander));
    // Read while the spark still exists: it outlives its hit for a while, and the last wait lets
    // it disappear.
    EXPECT_TRUE(spark->hasCollided);
    Watch(1.1);
    EXPECT_EQ(scene().Find("LightningSpark"), nullptr);
}

TEST_F(TurboHornFlightTest, TheLightningHornStrikesTheOtherBallsOfTheTouchedColor) {
    // Stands in the horn's path and decides the color. The two other yellow balls are off the
    // path, so their deaths can't come from the horn's own flight.
    BallController* touched = Ball(BallColor::YELLOW, {0.f, 2.f});
    BallController* same1 = Ball(BallColor::YELLOW, {-2.f, 4.f});
    BallController* same2 = Ball(BallColor::YELLOW, {2.f, 4.5f});
    BallController* otherColor = Ball(BallColor::PINK, {2.f, 0.f});
    auto made = templates->Instantiate("Prefabs/HornLightning", {0.f, -4.f}, nullptr, scene());
    ASSERT_TRUE(made.ok()) << made.ErrorText();
    made.value()->GetComponent<engine::Rigidbody2D>()->SetVelocity({0.f, 13.f});
    // The horn needs about half a second to climb 6 units at 13 per second; the rest is time for
    // the strikes.
    Watch(1.5);
    EXPECT_TRUE(Died(same1));
    EXPECT_TRUE(Died(same2));
    EXPECT_FALSE(Died(otherColor));
    (void)touched;
}

TEST_F(TurboHornFlightTest, TheDebacleHornStopsOnTheFirstBallAndItsWaveTakesEveryBallInReach) {
    // Fixes the wave size for this test; it must be set before the horn hits, since the wave is
    // released then.
    GenericHornController::hooks().debacleSize = [] { return 4.f; };
    // The horn flies straight up into this ball. Measured from it, `inReach` is about 1.6 away and
    // `outOfReach` about 4.2.
    BallController* first = Ball(BallColor::GREEN, {0.f, 1.f});
    BallController* inReach = Ball(BallColor::PINK, {1.5f, 1.5f});
    BallController* outOfReach = Ball(BallColor::PINK, {3.f, 4.f});
    auto made = templates->Instantiate("Prefabs/HornDebacle", {0.f, -4.f}, nullptr, scene());
    ASSERT_TRUE(made.ok()) << made.ErrorText();
    made.value()->GetComponent<engine::Rigidbody2D>()->SetVelocity({0.f, 13.f});
    Watch(1.2);
    EXPECT_TRUE(Died(first));
    EXPECT_TRUE(Died(inReach));
    EXPECT_FALSE(Died(outOfReach));
    EXPECT_EQ(destroyed, 1);
    Watch(1.2);
    EXPECT_EQ(scene().Find("DebacleWave"), nullptr);
}

TEST_F(TurboHornFlightTest, ADebacleHornWithoutAWaveTemplateReleasesTheSameWaveByTheSameRule) {
    GenericHornController::hooks().debacleSize = [] { return 3.f; };
    BallController* first = Ball(BallColor::GREEN, {0.f, 1.f});
    BallController* inReach = Ball(BallColor::PINK, {1.f, 1.4f});
    BallController* outOfReach = Ball(BallColor::PINK, {2.5f, 1.f});
    auto made = templates->Instantiate("Prefabs/HornDebacle", {0.f, -2.f}, nullptr, scene());
    ASSERT_TRUE(made.ok()) << made.ErrorText();
    // Cleared after the prefab has been created and before the horn hits, so the horn has no
    // template name when it releases its wave.
    made.value()->GetComponent<DebacleHornController>()->explosionWaveTemplate.clear();
    made.value()->GetComponent<engine::Rigidbody2D>()->SetVelocity({0.f, 13.f});
    // The horn covers 3 units in about 0.23 s, so by now the wave exists and can still be
    // inspected.
    Watch(0.3);
    std::vector<ExplosiveWaveController*> waves = scene().FindObjectsOfType<ExplosiveWaveController>();
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_FLOAT_EQ(waves.front()->size, 3.f);
    // Taken before the ball dies, because the ball may be freed during the next wait. The gift
    // detaches from it and can still be read afterwards.
    GiftController* gift = inReach->giftController;
    Watch(0.6);
    EXPECT_TRUE(Died(first));
    EXPECT_TRUE(Died(inReach));
    // Size 3 is not a radius: this ball is 2.5 from the first one and survives, while the one
    // about 1.1 away dies.
    EXPECT_FALSE(Died(outOfReach));
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(gift->isDetached) << "a colored ball the wave reaches pays its reward";
}

TEST_F(TurboHornFlightTest, ADarkHoleSwallowsOneBallAtATimeAtMostEveryFiftyMilliseconds) {
    // All three start within 0.15 of the hole's center, so they are in reach together and the
    // spacing of their deaths comes from the hole, not from when they arrive.
    std::vector<BallController*> inside{Ball(BallColor::RED, {0.1f, 0.f}, false), Ball(BallColor::RED, {-0.1f, 0.1f}, false),
                                        Ball(BallColor::RED, {0.f, -0.15f}, false)};
    BallController* far = Ball(BallColor::RED, {3.f, 3.f}, false);
    engine::GameObject* object = DarkHoleController::CreatePlain(scene(), {0.f, 0.f});
    auto* hole = object->GetComponent<DarkHoleController>();
    hole->scale = 2.f;
    Watch(0.5);
    for (BallController* ball : inside) EXPECT_TRUE(Died(ball));
    EXPECT_FALSE(Died(far));
    std::vector<double> times;
    // The balls may be freed by now; their pointers serve as keys for the recorded times and are
    // not followed.
    for (BallController* ball : inside) times.push_back(diedAt[ball]);
    // Which ball goes first is left open, so the times are sorted before the gaps are measured.
    // The 1e-6 absorbs rounding in the summed frame times.
    std::sort(times.begin(), times.end());
    EXPECT_GE(times[1] - times[0], 0.05 - 1e-6);
    EXPECT_GE(times[2] - times[1], 0.05 - 1e-6);
    // After 1.1 s the hole has ended but its object still exists, so `ended` can be read; by 3.2 s
    // the object is gone too.
    Watch(0.6);
    EXPECT_TRUE(hole->ended);
    Watch(2.1);
    EXPECT_EQ(scene().Find("DarkHole"), nullptr);
}

}  // namespace
