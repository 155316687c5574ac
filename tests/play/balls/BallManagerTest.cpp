/*
 * Checks the static registry in BallManager, which lists the balls on the board and answers
 * questions about their colors, and the launcher position it measures nearness from. Balls enter
 * the lists when they are created, and the queries then filter them by explosion, activity, type
 * or distance. Because lists and origin are static, they are shared by every manager in the
 * process, so the tests also cover how a new manager resets them and where it finds the launcher.
 */
#include <vector>

#include "BallTestSupport.h"
#include "play/balls/SpecialBalls.h"
#include "engine/ScopedOverride.h"
#include "engine/Transform.h"
#include "play/level/ILevelHornQueue.h"

using namespace morvessa;
using balltest::BallTest;

namespace {

class BallManagerTest : public BallTest {
protected:
    // The launcher's place outlives a level in its class; each test starts without one.
    testsupport::ScopedOverride<engine::Vec2> hornOrigin{BallManager::hornOrigin, engine::Vec2{}};
    // Builds a special ball from its template, without a gift and at size 2. T must be the
    // component on that template, since the pointer from GetComponent is used unchecked.
    template <class T>
    T* Spawn(const char* path, BallType type, BallColor color, engine::Vec2 at) {
        auto made = templates->Instantiate(path, at, nullptr, scene());
        EXPECT_TRUE(made.ok()) << made.ErrorText();
        auto* ball = made.value()->GetComponent<T>();
        ball->SetUp(BallSettings(type, color, std::nullopt), 2.f);
        return ball;
    }
};

// A horn queue that only stands somewhere: the registry wants its object.
class StandingHornQueue : public engine::Component, public ILevelHornQueue {
public:
    // Zero counts and empty bodies keep this queue inert; what counts is that a component with the
    // ILevelHornQueue interface sits on the launcher.
    int maxHorns() const override { return 0; }
    int countSpawnedHorns() const override { return 0; }
    int availableHorns() const override { return 0; }
    void SetUp(int, const BallColorSet&, const BallColorSet&, const LevelHornConfig&, float,
               const std::vector<HornIndex>&) override {}
    void FillHorns() override {}
    bool initiated() const override { return false; }
    void SetInitiated(bool) override {}
    bool paused() const override { return false; }
    void SetPaused(bool) override {}
};

}  // namespace

TEST_F(BallManagerTest, RegistersBornBallsAndForgetsDeadOnes) {
    BallController* a = SpawnBall(BallColor::RED, {0.f, 0.f});
    auto* clock = Spawn<ClockBallController>(ClockBallController::kTemplate, BallType::TIME, BallColor::BLUE, {1.f, 0.f});
    auto* multi = Spawn<MulticolorBallController>(MulticolorBallController::kTemplate, BallType::MULTICOLOR,
                                                  BallColor::PINK, {2.f, 0.f});
    // No frame has run yet: registration happens at birth and keeps birth order.
    EXPECT_EQ(BallManager::scenaryBalls, (std::vector<BallBaseController*>{a, clock, multi}));
    // The multicolor ball is in the general list but not in the colored one; it has its own query.
    EXPECT_EQ(BallManager::cachedColoredBalls, (std::vector<ColoredBallController*>{a, clock}));
    EXPECT_EQ(BallManager::GetMulticolorBalls(), std::vector<MulticolorBallController*>{multi});

    a->gameObject()->Destroy();
    RunFrames(1);
    // Read after a frame, once the destruction has been carried through.
    EXPECT_EQ(BallManager::scenaryBalls, (std::vector<BallBaseController*>{clock, multi}));
    EXPECT_EQ(BallManager::cachedColoredBalls, std::vector<ColoredBallController*>{clock});
}

TEST_F(BallManagerTest, ExplodedBallsGiveNoColor) {
    BallController* red = SpawnBall(BallColor::RED, {0.f, 0.f});
    SpawnBall(BallColor::BLUE, {1.f, 0.f});
    RunFrames(1);
    EXPECT_EQ(BallManager::GetScenaryColors(), (BallColorSet{BallColor::RED, BallColor::BLUE}));
    red->Die(true);
    // The color is gone as soon as Die is called, even though the ball stays in the list while it
    // shrinks.
    EXPECT_EQ(BallManager::GetScenaryColors(), BallColorSet{BallColor::BLUE});
    EXPECT_FALSE(BallManager::ScenaryHas(BallColor::RED));
    EXPECT_EQ(BallManager::scenaryBalls.size(), 2u);  // still registered until it is gone
}

TEST_F(BallManagerTest, UsefulBallsAreThePlainAndMulticolorOnes) {
    auto* clock = Spawn<ClockBallController>(ClockBallController::kTemplate, BallType::TIME, BallColor::BLUE, {1.f, 0.f});
    auto* bomb = Spawn<ExplosiveBallController>(ExplosiveBallController::kTemplate, BallType::EXPLOSIVE, BallColor::RED,
                                                {2.f, 0.f});
    RunFrames(1);
    // Both special balls carry a color and appear among the colored ones, yet neither counts as
    // useful.
    EXPECT_FALSE(BallManager::HasUsefullBalls());
    EXPECT_EQ(BallManager::CountUsefullBalls(), 0);
    EXPECT_EQ(BallManager::GetCachedColoredBalls().size(), 2u);

    BallController* plain = SpawnBall(BallColor::RED, {0.f, 0.f});
    EXPECT_TRUE(BallManager::HasUsefullBalls());
    plain->gameObject()->SetActive(false);
    // An inactive ball no longer makes HasUsefullBalls true, but CountUsefullBalls still includes
    // it. GetScenaryBalls also skips it, leaving the clock and the bomb.
    EXPECT_FALSE(BallManager::HasUsefullBalls());
    EXPECT_EQ(BallManager::CountUsefullBalls(), 1);
    EXPECT_EQ(BallManager::GetScenaryBalls().size(), 2u);
    (void)clock;
    (void)bomb;
}

TEST_F(BallManagerTest, NearbyColorsLookOnlyAtTheTenNearestTheLauncher) {
    // Every red is within about 2.3 of this point and the blues are at least 7 away, so the ten
    // reds fill the whole selection and blue drops out.
    BallManager::hornOrigin = {0.f, -5.f};
    // Ten reds close to the launcher, two blues farther away.
    for (int i = 0; i < 10; ++i) SpawnBall(BallColor::RED, {-2.f + 0.45f * i, -4.f});
    SpawnBall(BallColor::BLUE, {0.f, 2.f});
    SpawnBall(BallColor::BLUE, {1.f, 3.f});
    RunFrames(1);
    EXPECT_EQ(BallManager::GetNearbyColors(), BallColorSet{BallColor::RED});
    EXPECT_EQ(BallManager::GetScenaryColors(), (BallColorSet{BallColor::RED, BallColor::BLUE}));
}

TEST_F(BallManagerTest, ALevelSceneStartsAndEndsWithAnEmptyRegistry) {
    SpawnBall(BallColor::RED, {0.f, 0.f});
    ASSERT_EQ(BallManager::scenaryBalls.size(), 1u);
    engine::GameObject* launcher = scene().CreateObject("Launcher");
    // The tag and position must be set before the second manager is added, because that manager
    // reads the origin while being added, with no frame run.
    launcher->tag = MyTags::HORN_SPAWNER;
    launcher->transform().SetPosition({0.5f, -5.5f});
    auto* second = scene().CreateObject("Registry")->AddComponent<BallManager>();
    // Adding a manager empties the lists, dropping the red ball that still stands in the scene.
    EXPECT_TRUE(BallManager::scenaryBalls.empty());
    EXPECT_EQ(BallManager::hornOrigin, (engine::Vec2{0.5f, -5.5f}));
    SpawnBall(BallColor::RED, {1.f, 0.f});
    ASSERT_FALSE(BallManager::scenaryBalls.empty());
    second->SetEnabled(false);
    // The fixture's level has a manager of its own on the same static lists, so both are switched
    // off before the lists are checked.
    level->GetComponent<BallManager>()->SetEnabled(false);
    EXPECT_TRUE(BallManager::scenaryBalls.empty());
    EXPECT_TRUE(BallManager::cachedColoredBalls.empty());
}

TEST_F(BallManagerTest, ALauncherBuiltAfterTheRegistryGivesTheOriginAtTheFirstFrame) {
    // The level scene makes the registry first and the launcher (untagged,
    // carrying the horn queue) later.
    engine::GameObject* launcher = scene().CreateObject("Launcher");
    launcher->transform().SetPosition({0.f, -5.2f});
    launcher->AddComponent<StandingHornQueue>();
    // Ten reds by the launcher, two blues at the middle of the board.
    for (int i = 0; i < 10; ++i) SpawnBall(BallColor::RED, {-2.f + 0.45f * i, -4.5f});
    // These blues would be the nearest balls if the origin stayed at its starting (0, 0). From the
    // real launcher they are over 5 away and the reds at most about 2.2, so the color check fails
    // if the origin is not updated.
    SpawnBall(BallColor::BLUE, {0.f, 0.f});
    SpawnBall(BallColor::BLUE, {0.3f, 0.3f});
    RunFrames(1);
    EXPECT_EQ(BallManager::hornOrigin, (engine::Vec2{0.f, -5.2f}));
    EXPECT_EQ(BallManager::GetNearbyColors(), BallColorSet{BallColor::RED});
}
