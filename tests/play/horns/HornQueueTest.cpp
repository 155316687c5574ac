/*
 * Checks the rules of the horn queue: what a shot takes out, when the queue refills, which events
 * tell of it and how boosters, swaps and color changes alter it. The fixture puts a bare launcher
 * on an empty object, answers its questions about the field from a color set and records launches
 * and events in vectors. Most tests start a level, fire and then compare the queue with a copy of
 * its earlier pointers. A shot blocks the launcher until OnHornUnlocked is called, so each test
 * decides when a flight ends. Colors are patched in the frame update, so those tests run a frame
 * before they look.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "play/balls/BallBaseController.h"
#include "play/balls/BallSpawnerManager.h"
#include "play/balls/ColoredBallController.h"
#include "engine/Installed.h"
#include "engine/CoreTestSupport.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "play/horns/HornSpawnerController.h"
#include "play/horns/HornSwitcherController.h"
#include "play/level/IGameOverPanel.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "persistence/SaveData.h"
#include "play/powers/RechargerController.h"

namespace morvessa {
namespace {

using HornPtr = std::shared_ptr<HornSettings>;

// The launcher on a headless engine. Horns "fly" as empty objects made by the
// factory hook; the test releases the launcher itself, as a horn would.
class HornQueueTest : public coretest::CoreTest {
protected:
    // Hooks of this test alone: installed while it lives.
    engine::InstalledState<HornSpawnerController::Hooks> launcherHooks;
    GameServices services;  // a new player
    void SetUp() override {
        engine->random().Seed(7);
        HornSpawnerController::hooks().createHorn = [this](HornSpawnerController& q, const HornLaunch& launch) {
            // Recorded in the factory, so launches counts only shots that passed every refusal in
            // Spawn.
            launches.push_back(launch);
            return q.gameObject()->scene().CreateObject("Horn");
        };
        // These events are static, and this is the key under which TearDown removes the handlers
        // again.
        HornSpawnerController::OnChangedHorn.Add([this](const auto& h) { changed.push_back(h); }, this);
        HornSpawnerController::OnReplacedHorn.Add([this](const auto& h) { replaced.push_back(h); }, this);
        HornSpawnerController::OnSpawnedHorn.Add([this](const HornPtr& h) { spawned.push_back(h); }, this);
        HornSpawnerController::OnHornCountChanged.Add([this](std::int32_t n) { counts.push_back(n); }, this);

        auto* obj = Create("Launcher");
        // The launcher stands at (0, -4), so Fire, which aims at (0, 0), shoots straight up.
        obj->transform().localPosition = {0.f, -4.f};
        queue = obj->AddComponent<HornSpawnerController>();
        queue->hornGenerator.field.scenaryColors = [this] { return scenary; };
        queue->hornGenerator.field.nearbyColors = [this] { return BallColorSet{}; };
        queue->hornGenerator.field.scenaryHas = [this](BallColor c) { return scenary.contains(c); };
    }
    void TearDown() override {
        // The handlers write into vectors of this fixture, so they must be gone before it is
        // destroyed; the events themselves live on into the next test.
        HornSpawnerController::OnChangedHorn.RemoveAll(this);
        HornSpawnerController::OnReplacedHorn.RemoveAll(this);
        HornSpawnerController::OnSpawnedHorn.RemoveAll(this);
        HornSpawnerController::OnHornCountChanged.RemoveAll(this);
        CoreTest::TearDown();
    }

    // The level controller's set-up: SetUp, FillHorns, initiated; then play.
    void StartLevel(int maxHorns, std::vector<HornIndex> pinned = {}, BallColorSet deposit = {}) {
        LevelHornConfig config;
        config.slotAmount = maxHorns;
        queue->SetUp(maxHorns, deposit, {}, config, 0.f, pinned);
        // The first fill happens before the level counts as initiated and raises OnChangedHorn
        // once. Tests that count changes start from that 1.
        queue->FillHorns();
        // From here on a change of the emitters' colors marks the queue for a patch; before this
        // call it is ignored.
        queue->SetInitiated(true);
        queue->SetPaused(false);
    }

    void Fire() { queue->Spawn({0.f, 0.f}); }
    void FireAndRelease() {
        Fire();
        queue->OnHornUnlocked();
    }

    HornSpawnerController* queue = nullptr;
    // With a single color on the field the generated colors are predictable; tests about color
    // replace this set before StartLevel.
    BallColorSet scenary{BallColor::RED};
    std::vector<HornLaunch> launches;
    std::vector<std::vector<HornPtr>> changed;
    std::vector<std::vector<HornPtr>> replaced;
    std::vector<HornPtr> spawned;
    std::vector<std::int32_t> counts;
};

TEST_F(HornQueueTest, ATwoHornLevelKeepsAnEmptyPlaceAndRunsOut) {
    StartLevel(2);
    ASSERT_EQ(queue->nextHorns.size(), 3u);
    EXPECT_TRUE(queue->nextHorns[0]);
    EXPECT_TRUE(queue->nextHorns[1]);
    // The queue keeps three entries and fills the missing one with a null pointer, so code that
    // walks nextHorns must expect null.
    EXPECT_FALSE(queue->nextHorns[2]);
    EXPECT_EQ(changed.size(), 1u);
    EXPECT_EQ(queue->availableHorns(), 2);
    // The static count and the one on the instance must agree, as other classes can ask without
    // holding the launcher.
    EXPECT_EQ(HornSpawnerController::AvailableHorns(), 2);

    FireAndRelease();
    FireAndRelease();
    EXPECT_FALSE(queue->HasHornsLeft());
    EXPECT_EQ(counts.back(), 0);
    EXPECT_EQ(launches.size(), 2u);

    // Nothing left: the shot is refused and nothing is counted.
    Fire();
    EXPECT_EQ(launches.size(), 2u);
    EXPECT_EQ(queue->countSpawnedHorns(), 2);
    EXPECT_EQ(spawned.size(), 2u);
}

TEST_F(HornQueueTest, AShotBlocksTheLauncherUntilTheHornReleasesIt) {
    StartLevel(5);
    const HornPtr second = queue->nextHorns[1];
    Fire();
    EXPECT_TRUE(queue->stalled);
    // The fired horn leaves at once and the others move up, but the refill waits for the release:
    // 3 entries, then 2, then 3 again.
    EXPECT_EQ(queue->nextHorns.size(), 2u);
    EXPECT_EQ(queue->nextHorns[0], second);
    Fire();  // refused while stalled
    EXPECT_EQ(launches.size(), 1u);

    queue->OnHornUnlocked();
    EXPECT_FALSE(queue->stalled);
    EXPECT_EQ(queue->nextHorns.size(), 3u);
    // One change from the first fill and one from the refill; the shot itself and the refused
    // second shot raise none.
    EXPECT_EQ(changed.size(), 2u);
    Fire();
    EXPECT_EQ(launches.size(), 2u);
}

TEST_F(HornQueueTest, APausedQueueAndAnEmptyBarRefuse) {
    StartLevel(5);
    queue->SetPaused(true);
    Fire();
    EXPECT_TRUE(launches.empty());
    queue->SetPaused(false);

    auto* bar = Create("Bar")->AddComponent<RechargerController>();
    queue->rechargerController = bar;
    // The two values enclose the least charge for a shot: 0.2 is refused, while 0.25 is enough.
    bar->value = 0.2f;
    Fire();
    EXPECT_TRUE(launches.empty());
    bar->value = 0.25f;
    Fire();
    EXPECT_EQ(launches.size(), 1u);
}

TEST_F(HornQueueTest, AReleaseOnTheLauncherItselfFiresNothing) {
    StartLevel(5);
    const engine::Vec2 launcher = queue->LauncherPosition();
    queue->Spawn(launcher);
    // About 0.022 units from the launcher still counts as no direction, so the check needs a
    // minimum distance and not just an exact match. Half a unit is enough.
    queue->Spawn(launcher + engine::Vec2{0.01f, 0.02f});
    EXPECT_TRUE(launches.empty()) << "no direction: a horn fired would stand there for ever";
    // A refused shot must not use up a horn of the allowance.
    EXPECT_EQ(queue->countSpawnedHorns(), 0);
    queue->Spawn(launcher + engine::Vec2{0.f, 0.5f});
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_GT(launches[0].velocity.y, 0.f);
}

TEST_F(HornQueueTest, ARainbowConsumableGoesInFrontAndAddsToTheAllowance) {
    StartLevel(10);
    const std::vector<HornPtr> before = queue->nextHorns;
    const int available = queue->availableHorns();
    const int max = queue->maxHorns();
    queue->AddRainbowConsumable(3);
    // The 3 rainbow horns are put before the 3 waiting ones, so the queue grows to 6 and nothing
    // is dropped.
    ASSERT_EQ(queue->nextHorns.size(), 6u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(queue->nextHorns[i]->type, HornType::RAINBOW);
    // The three entries point to the same object, so a change made through one of them shows in
    // all three.
    EXPECT_EQ(queue->nextHorns[0], queue->nextHorns[2]);  // one shared horn
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(queue->nextHorns[3 + i], before[i]);
        EXPECT_EQ(*queue->nextHorns[3 + i], *before[i]);
    }
    // Both numbers rise by 3: raising only the maximum or only the remaining count would break the
    // link between them and the horns already fired.
    EXPECT_EQ(queue->maxHorns(), max + 3);
    EXPECT_EQ(queue->availableHorns(), available + 3);
    EXPECT_EQ(counts.back(), available + 3);
    EXPECT_EQ(replaced.size(), 1u);
}

TEST_F(HornQueueTest, ATurboInsertedDuringAFlightBecomesTheCurrentHorn) {
    StartLevel(10);
    Fire();  // a horn in flight
    const std::vector<HornPtr> before = queue->nextHorns;
    const int available = queue->availableHorns();
    queue->AddTurbo(TurboType::LIGHTNING);
    // During the flight 2 horns wait, so the turbo makes 3. It takes the front place, ahead of the
    // horn that had just moved up.
    ASSERT_EQ(queue->nextHorns.size(), before.size() + 1);
    EXPECT_EQ(queue->nextHorns[0]->type, HornType::LIGHTNING);
    EXPECT_EQ(queue->availableHorns(), available + 1);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(queue->nextHorns[i + 1], before[i]);

    // The release must not push the turbo back: the next shot, launches[1], is the lightning horn.
    queue->OnHornUnlocked();
    Fire();
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1].settings->type, HornType::LIGHTNING);
    EXPECT_EQ(launches[1].templatePath, queue->lightningHornTemplate);
    EXPECT_FALSE(launches[1].callSetUp);
}

TEST_F(HornQueueTest, TurboKindsAndTheLaserAimLine) {
    StartLevel(10);
    queue->AddTurbo(TurboType::DEBACLE);
    EXPECT_EQ(queue->nextHorns[0]->type, HornType::DEBACLE);
    EXPECT_FALSE(queue->CurrentIsBouncy());
    // The second turbo goes in front of the first, so the aim line now follows the laser;
    // CurrentIsBouncy looks at the front horn.
    queue->AddTurbo(TurboType::LASER);
    EXPECT_EQ(queue->nextHorns[0]->type, HornType::LASER);
    EXPECT_TRUE(queue->CurrentIsBouncy());
}

TEST_F(HornQueueTest, ASwapExchangesOnlyTheFirstTwoPlaces) {
    StartLevel(10);
    const std::vector<HornPtr> before = queue->nextHorns;
    // Raised through the static event instead of a direct call, which also proves that the
    // launcher listens to the switch control.
    HornSwitcherController::OnHornSwitchClick.Raise();
    EXPECT_EQ(queue->nextHorns[0], before[1]);
    EXPECT_EQ(queue->nextHorns[1], before[0]);
    EXPECT_EQ(queue->nextHorns[2], before[2]);
    EXPECT_EQ(replaced.size(), 1u);
}

TEST_F(HornQueueTest, NoSwapWithFewerThanTwoHornsLeft) {
    StartLevel(2);
    FireAndRelease();
    const std::vector<HornPtr> before = queue->nextHorns;
    // Calls the queue directly, without the switch control, so the queue has to keep this rule
    // itself. With one horn left a swap would bring an empty place to the front.
    queue->HornSwitch();
    EXPECT_EQ(queue->nextHorns, before);
    EXPECT_TRUE(replaced.empty());
}

TEST_F(HornQueueTest, QueuedHornsOfAColorThatDiedOutAreRecoloredAtTheNextFrame) {
    scenary = {BallColor::RED, BallColor::BLUE};
    std::vector<HornIndex> pinned;
    for (int i = 0; i < 3; ++i)
        pinned.emplace_back(i, HornSettings::GetHorn(i == 1 ? HornType::BOMB : HornType::NORMAL, BallColor::RED),
                            false);
    // Pinning places 0 to 2 gives a known queue, all red with a bomb in the middle, whatever the
    // random generator would draw.
    StartLevel(10, pinned);
    for (const HornPtr& h : queue->nextHorns) ASSERT_EQ(h->color, BallColor::RED);
    const std::vector<HornPtr> before = queue->nextHorns;

    // The last red ball dies; no emitter takes red.
    scenary = {BallColor::BLUE};
    auto* ballObject = Create("Ball");
    auto* ball = ballObject->AddComponent<ColoredBallController>();
    ball->color = BallColor::RED;
    // The event only sets a flag. The colors stay as they are until the next frame, so several
    // deaths in one frame can share a single patch.
    BallBaseController::OnBallDied.Raise(ball);
    EXPECT_TRUE(queue->shouldPatchHorns);
    EXPECT_EQ(queue->nextHorns[0]->color, BallColor::RED);

    RunFrames(1);
    EXPECT_FALSE(queue->shouldPatchHorns);
    for (std::size_t i = 0; i < 3; ++i) {
        // The same objects are kept and only their color changes, so whoever holds one of these
        // pointers sees the new color too.
        EXPECT_EQ(queue->nextHorns[i], before[i]) << "re-colored in place";
        // Blue is the only color left on the field, so the result does not depend on the random
        // draw.
        EXPECT_EQ(queue->nextHorns[i]->color, BallColor::BLUE);
    }
    // A patch changes the color and leaves the type: the bomb stays a bomb.
    EXPECT_EQ(queue->nextHorns[1]->type, HornType::BOMB);
    // One event for the whole patch, not one for each horn.
    EXPECT_EQ(replaced.size(), 1u);
}

TEST_F(HornQueueTest, EmitterColorChangesMarkThePatchOnlyOnceThePlayHasBegun) {
    // An empty field leaves the emitters' colors as the only source, so each horn must take the
    // single color given there.
    scenary = {};
    queue->hornGenerator.field.scenaryHas = [](BallColor) { return false; };
    BallSpawnerManager::OnChangeColors.Raise({BallColor::GREEN});
    EXPECT_FALSE(queue->shouldPatchHorns);  // not initiated yet
    StartLevel(5, {}, {BallColor::GREEN});
    for (const HornPtr& h : queue->nextHorns) EXPECT_EQ(h->color, BallColor::GREEN);
    // The new set takes the place of the old one. Green is no longer available, so all the waiting
    // horns turn pink at the next frame.
    BallSpawnerManager::OnChangeColors.Raise({BallColor::PINK});
    EXPECT_TRUE(queue->shouldPatchHorns);
    RunFrames(1);
    for (const HornPtr& h : queue->nextHorns) EXPECT_EQ(h->color, BallColor::PINK);
}

TEST_F(HornQueueTest, AContinueDropsEmptyPlacesAndRefills) {
    StartLevel(2);
    FireAndRelease();
    FireAndRelease();
    ASSERT_FALSE(queue->HasHornsLeft());
    IGameOverPanel::OnContinueGame.Raise(ContinueData{5, 0});
    // The 5 extra horns are added to the maximum, 2 + 5 = 7; with 2 already fired, 5 remain.
    EXPECT_EQ(queue->maxHorns(), 7);
    EXPECT_EQ(queue->availableHorns(), 5);
    ASSERT_EQ(queue->nextHorns.size(), 3u);
    // An empty place left in front would have no horn to fire, so the nulls have to go before the
    // queue is refilled.
    for (const HornPtr& h : queue->nextHorns) EXPECT_TRUE(h);
    EXPECT_EQ(counts.back(), 5);
    EXPECT_EQ(replaced.size(), 1u);
    Fire();
    EXPECT_EQ(launches.size(), 3u);
}

TEST_F(HornQueueTest, TutorialReplacementPutsTheNewHornsFirstAndContinuesTheColorRun) {
    StartLevel(10);
    // Two new horns replace places 0 and 1, so this one has to keep its place at the end.
    const HornPtr third = queue->nextHorns[2];
    queue->ReplaceHorns({HornSettings::GetHorn(HornType::NORMAL, BallColor::PINK),
                         HornSettings::GetHorn(HornType::NORMAL, BallColor::PINK)});
    ASSERT_EQ(queue->nextHorns.size(), 3u);
    EXPECT_EQ(queue->nextHorns[0]->color, BallColor::PINK);
    EXPECT_EQ(queue->nextHorns[2], third);
    // The memory holds the queue's last two horns.
    ASSERT_EQ(queue->hornGenerator.lastColors->Count(), 2);
    // Oldest first: items[0] is the color in place 1 and items[1] the color in place 2. The next
    // generated horn thus continues from what the player sees, not from the horns taken out.
    EXPECT_EQ(queue->hornGenerator.lastColors->items[0], BallColor::PINK);
    EXPECT_EQ(queue->hornGenerator.lastColors->items[1], third->color);
}

TEST_F(HornQueueTest, ForcedColorsPatchEvenBeforeThePlayBegins) {
    queue->SetForcedColors({BallColor::YELLOW});
    // Unlike a change of the emitters' colors, forced colors set the flag although the level is
    // not initiated.
    EXPECT_TRUE(queue->shouldPatchHorns);
    StartLevel(5);
    // No frame has run, so the yellow comes from the fill itself, although the field holds only
    // red.
    for (const HornPtr& h : queue->nextHorns) EXPECT_EQ(h->color, BallColor::YELLOW);
}

// The expected launch of one horn type. The speed is compared only where setVelocity is true, so
// the 0 in the laser's row is not checked.
struct LaunchCase {
    HornType type;
    float speed;
    const char* templateOf;
    bool setVelocity;
    bool callSetUp;
};

TEST_F(HornQueueTest, EachTypeLeavesWithItsTemplateSpeedAndDirection) {
    const LaunchCase cases[] = {
        {HornType::NORMAL, 13.f, "Prefabs/Horn", true, true},
        {HornType::PHANTOM, 13.f, "Prefabs/Horn", true, true},
        {HornType::RAINBOW, 13.f, "Prefabs/Horn", true, true},
        {HornType::BLACK, 10.f, "Prefabs/BlackHorn", true, true},
        {HornType::MULTIPLE, 8.f, "Prefabs/MultipleHorn", true, true},
        {HornType::BOMB, 9.f, "Prefabs/BombHorn", true, true},
        {HornType::LIGHTNING, 13.f, "Prefabs/LightningHorn", true, false},
        {HornType::DEBACLE, 13.f, "Prefabs/DebacleHorn", true, false},
        {HornType::LASER, 0.f, "Prefabs/Laser", false, false},
    };
    // PrepareLaunch only works out the launch and takes nothing from the queue, so a level with
    // one horn serves for all the cases.
    StartLevel(1);
    for (const LaunchCase& c : cases) {
        // Toward up-left of the launcher at (0, -4): 45 degrees CCW of up.
        const HornLaunch launch =
            queue->PrepareLaunch(std::make_shared<HornSettings>(c.type, BallColor::RED), {-3.f, -1.f});
        // The type's name is printed on failure, since all the cases share these lines.
        EXPECT_EQ(launch.templatePath, c.templateOf) << ToString(c.type);
        EXPECT_EQ(launch.setVelocity, c.setVelocity) << ToString(c.type);
        EXPECT_EQ(launch.callSetUp, c.callSetUp) << ToString(c.type);
        // From (0, -4) to (-3, -1) the way is (-3, 3): 45 degrees counterclockwise from up. At
        // speed 13 that gives a velocity of about (-9.19, 9.19), hence x = -y below.
        EXPECT_NEAR(launch.rotation, 45.f, 1e-3f);
        EXPECT_FLOAT_EQ(launch.position.y, -4.f);
        if (c.setVelocity) {
            EXPECT_NEAR(launch.velocity.Length(), c.speed, 1e-4f) << ToString(c.type);
            EXPECT_NEAR(launch.velocity.x, -launch.velocity.y, 1e-4f);
        }
    }
    // Released on the launcher itself: no direction, no speed.
    const HornLaunch still = queue->PrepareLaunch(HornSettings::GetHorn(HornType::NORMAL, BallColor::RED), {0.f, -4.f});
    // The way is (0, 0), which has no unit vector. A division by its zero length would give NaN,
    // and this comparison would fail on that too.
    EXPECT_EQ(still.velocity.Length(), 0.f);
}

TEST_F(HornQueueTest, AHornThatCannotBeMadeStaysInTheQueue) {
    // Replaces the recording hook of the fixture, so launches stays empty here; the checks use the
    // queue and the events instead.
    HornSpawnerController::hooks().createHorn = [](HornSpawnerController&, const HornLaunch&) {
        return static_cast<engine::GameObject*>(nullptr);
    };
    StartLevel(3);
    const HornPtr current = queue->nextHorns[0];
    Fire();
    // Spawn has to make the object before it touches its own state. Had it blocked first, no horn
    // would exist to release the launcher, and the level could not go on.
    EXPECT_FALSE(queue->stalled);
    EXPECT_EQ(queue->nextHorns[0], current);
    EXPECT_EQ(queue->countSpawnedHorns(), 0);
    EXPECT_TRUE(spawned.empty());
}

}  // namespace
}  // namespace morvessa
