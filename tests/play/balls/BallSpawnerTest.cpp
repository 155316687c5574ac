/*
 * Checks when emitters release balls and how their manager coordinates them. An emitter's deposit
 * is filled first, then Init starts a first batch after a short delay, and scheduled bursts follow
 * once that batch is done; pausing, the ball limit, an empty deposit or a blocked mouth can hold
 * releases back. The fixture records the game time of each birth, and most tests compare those
 * times or their number with the expected rhythm. Tests set the emitter's fields before starting
 * it, either through Start or through the manager's Init.
 */
#include <cmath>
#include <vector>

#include "BallTestSupport.h"
#include "play/balls/BallSpawnerController.h"
#include "play/balls/BallSpawnerManager.h"
#include "engine/Transform.h"
#include "play/level/IGameOverPanel.h"

using namespace morvessa;
using balltest::BallTest;

namespace {

class BallSpawnerTest : public BallTest {
protected:
    std::vector<double> births;  // game time of every ball's creation
    engine::ListenerId bornId = 0;

    void SetUp() override {
        BallTest::SetUp();
        // The listener captures this and reads the engine, so it is added after the base SetUp and
        // removed before the base TearDown.
        bornId = BallBaseController::OnBallBorn.Add([this](BallBaseController*) { births.push_back(engine->time().time()); });
    }
    void TearDown() override {
        BallBaseController::OnBallBorn.Remove(bornId);
        BallTest::TearDown();
    }

    // Returns an emitter that has not been started, so a test can still change its deposit and
    // schedule.
    BallSpawnerController* MakeEmitter(engine::Vec2 at = {0.f, 3.f}) {
        engine::GameObject* obj = scene().CreateObject("Emitter");
        obj->transform().SetPosition(at);
        return obj->AddComponent<BallSpawnerController>();
    }
    // The manager's part of the start: deposit first, then the emitter.
    void Start(BallSpawnerController* e) {
        e->deposit.Init(e->engine().random(), false);
        e->Init();
    }
    int BornBetween(double from, double to) const {
        int n = 0;
        for (double t : births) n += t >= from && t < to;
        return n;
    }
};

}  // namespace

TEST_F(BallSpawnerTest, FirstBatchWaitsForGameTimeThenPacesByTheWallClock) {
    BallSpawnerController* e = MakeEmitter();
    RunFrames(1);
    engine->time().SetTimeScale(0.f);  // the goal panel is up
    const double t0 = engine->time().time();
    Start(e);
    // With game time frozen, the initial 0.1 s wait cannot run out, however many frames pass.
    RunFrames(120);
    EXPECT_TRUE(births.empty());

    engine->time().SetTimeScale(1.f);
    RunSeconds(0.09);
    EXPECT_TRUE(births.empty());
    RunSeconds(0.31);  // 0.4 s in: about five intervals of 0.06 s since the start at 0.1 s
    EXPECT_GE(births.size(), 3u);
    EXPECT_LE(births.size(), 6u);
    // Ten balls at 0.06 s intervals from 0.1 s end at about 0.64 s, well inside the 0.9 s run so
    // far.
    RunSeconds(0.5);
    EXPECT_EQ(births.size(), 10u);
    EXPECT_EQ(e->initialCount, 10);
    EXPECT_EQ(e->emittedBalls, 10);
    // First-batch balls are not counted here; playtimeCount covers burst balls only.
    EXPECT_EQ(e->playtimeCount, 0);
    EXPECT_GE(births.front(), t0 + 0.1);
}

TEST_F(BallSpawnerTest, BurstsComeOnScheduleTenthOfASecondApart) {
    BallSpawnerController* e = MakeEmitter();
    // An empty first batch leaves only burst balls in births, so the indices below map directly to
    // bursts.
    e->deposit.initialHowMany = 0;
    e->scheduleFrecuency = 1.f;
    e->scheduleAmount = 3;
    RunFrames(1);
    const double t0 = engine->time().time();
    Start(e);
    RunSeconds(3.6);
    // First batch done at ~0.12 s; bursts at ~1.14 s, ~2.16 s and ~3.18 s (each
    // wait starts in the frame the last one ended).
    ASSERT_EQ(births.size(), 9u);
    // Each burst takes three entries: burst 1 is births[3] to births[5], expected to begin near
    // 2.1 s.
    for (int burst = 0; burst < 3; ++burst) {
        double first = births[burst * 3] - t0;
        EXPECT_NEAR(first, 1.1 + burst * 1.0, 0.07) << burst;
        EXPECT_NEAR(births[burst * 3 + 1] - births[burst * 3], 0.1, 0.02);
        EXPECT_NEAR(births[burst * 3 + 2] - births[burst * 3], 0.2, 0.02);
    }
    EXPECT_EQ(e->playtimeCount, 9);
}

TEST_F(BallSpawnerTest, BurstIntervalTightensWithBurstBalls) {
    BallSpawnerController* e = MakeEmitter();
    e->scheduleFrecuency = 30.f;
    e->spawnFrecuencyIncrement = 0.5f;
    struct Case { int count; float delay; };
    // The delay shrinks in steps of ten burst balls: 30 / (1 + 0.5 * tens). So 10 gives 30 / 1.5 =
    // 20, and both 20 and 29 give 30 / 2 = 15. A count of 100000 would give about 0.006, which is
    // held at the 0.2 s minimum.
    for (Case c : {Case{0, 30.f}, Case{9, 30.f}, Case{10, 20.f}, Case{20, 15.f}, Case{29, 15.f}, Case{100000, 0.2f}}) {
        e->playtimeCount = c.count;
        EXPECT_FLOAT_EQ(e->NextBurstDelay(), c.delay) << c.count;
    }
}

TEST_F(BallSpawnerTest, WithoutScheduleOnlyTheFirstBatchComes) {
    BallSpawnerController* e = MakeEmitter();
    e->deposit.initialHowMany = 4;
    // A frequency of 0 means no bursts at all, not bursts without a pause.
    e->scheduleFrecuency = 0.f;
    RunFrames(1);
    Start(e);
    RunSeconds(5.0);
    EXPECT_EQ(births.size(), 4u);
}

TEST_F(BallSpawnerTest, PausedBurstReleasesNothingAndTheRhythmHolds) {
    BallSpawnerController* e = MakeEmitter();
    e->deposit.initialHowMany = 0;
    e->scheduleFrecuency = 1.f;
    e->scheduleAmount = 2;
    RunFrames(1);
    const double t0 = engine->time().time();
    Start(e);
    RunSeconds(0.5);
    // The event pauses the emitter while game time runs on, so the schedule keeps counting.
    EventManager::TriggerEvent(*engine, EventManager::STOP_TIME);
    EXPECT_TRUE(e->paused);
    RunSeconds(1.0);  // the burst at ~1.1 s finds the emitter paused
    EXPECT_TRUE(births.empty());
    EventManager::TriggerEvent(*engine, EventManager::RESUME_TIME);
    RunSeconds(1.0);
    ASSERT_EQ(births.size(), 2u);
    // The missed burst is neither made up on resuming at 1.5 s nor does it shift the rhythm; the
    // next one comes at its usual 2.1 s.
    EXPECT_NEAR(births[0] - t0, 2.1, 0.07);
}

TEST_F(BallSpawnerTest, ReachingMaxBallsFinishesTheEmitter) {
    BallSpawnerController* e = MakeEmitter();
    // Lower than the first batch of ten, so the limit cuts that batch short.
    e->maxBalls = 4;
    RunFrames(1);
    Start(e);
    EXPECT_FALSE(e->GetAvailableColors().empty());
    RunSeconds(1.0);
    EXPECT_EQ(births.size(), 4u);
    EXPECT_TRUE(e->HasFinished());
    EXPECT_TRUE(e->GetAvailableColors().empty());
}

TEST_F(BallSpawnerTest, ADryDepositStopsTheScheduleWithoutFinishing) {
    BallSpawnerController* e = MakeEmitter();
    // Without repeat the deposit is not refilled, and a burst asking for six balls gets only the
    // five it holds.
    e->deposit.repeat = false;
    e->deposit.initialHowMany = 0;
    e->scheduleFrecuency = 1.f;
    e->scheduleAmount = 6;
    RunFrames(1);
    Start(e);
    RunSeconds(6.0);
    EXPECT_EQ(births.size(), 5u);
    EXPECT_GE(e->playtimeCount, 5);
    EXPECT_FALSE(e->IsRoutineRunning(e->futureEmission));
    // Finished means that the ball limit was reached. A dry deposit ends the routine but leaves
    // the emitter unfinished.
    EXPECT_FALSE(e->HasFinished());
    EXPECT_TRUE(e->IsEmpty());
}

TEST_F(BallSpawnerTest, ContinueReopensAndBurstsTheExtraBallsAtOnce) {
    BallSpawnerController* e = MakeEmitter();
    e->maxBalls = 4;
    e->extraBallsContinue = 4;
    e->deposit.initialHowMany = 6;
    RunFrames(1);
    engine::GameObject* managerObj = scene().CreateObject("Controller");
    auto* manager = managerObj->AddComponent<BallSpawnerManager>();
    manager->SetSpawners({e});
    // Does for every emitter what Start does for one: fills the deposit and starts the emission.
    manager->Init(false);
    RunSeconds(1.0);
    ASSERT_TRUE(e->HasFinished());
    EXPECT_FALSE(manager->HasBalls());

    const std::size_t before = births.size();
    IGameOverPanel::OnContinueGame.Raise(ContinueData{5, 15});
    EXPECT_FALSE(e->HasFinished());
    // The continue adds extraBallsContinue to the limit, 4 + 4 = 8, and the handler has done so by
    // the time Raise returns.
    EXPECT_EQ(e->maxBalls, 8);
    EXPECT_EQ(births.size(), before + 1);  // the burst's first ball comes at once
    // The other three balls follow 0.1 s apart, so 0.6 s is enough to reach the new limit.
    RunSeconds(0.6);
    EXPECT_EQ(e->emittedBalls, 8);
    EXPECT_TRUE(e->HasFinished());
}

TEST_F(BallSpawnerTest, ManyColorChangesInOneFrameGiveOneNotification) {
    BallSpawnerController* a = MakeEmitter({-1.f, 3.f});
    BallSpawnerController* b = MakeEmitter({1.f, 3.f});
    // One emitter lacks yellow and red, the other holds nothing else, so five colors can be heard
    // only if the manager merges both deposits.
    a->deposit.yellowNum = a->deposit.redNum = 0;
    b->deposit.pinkNum = b->deposit.blueNum = b->deposit.greenNum = 0;
    b->deposit.initialHowMany = a->deposit.initialHowMany = 0;
    auto* manager = scene().CreateObject("Controller")->AddComponent<BallSpawnerManager>();
    manager->SetSpawners({a, b});
    RunFrames(1);

    std::vector<BallColorSet> heard;
    auto id = BallSpawnerManager::OnChangeColors.Add([&](const BallColorSet& colors) { heard.push_back(colors); });
    manager->Init(true);
    // A further change in the same frame as Init. The manager must gather them and notify once
    // when the next frame runs.
    BallSpawnerController::OnChangeColors.Raise();
    RunFrames(1);
    BallSpawnerManager::OnChangeColors.Remove(id);

    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].size(), 5u);
    EXPECT_EQ(manager->Get(1), b);
    // An index past the last emitter gives null.
    EXPECT_EQ(manager->Get(2), nullptr);
}

TEST_F(BallSpawnerTest, ARepeatedLevelsDepositsHoldNoDiamonds) {
    BallSpawnerController* e = MakeEmitter();
    e->deposit.diamondNum = 4;
    auto* manager = scene().CreateObject("Controller")->AddComponent<BallSpawnerManager>();
    manager->SetSpawners({e});
    RunFrames(1);
    manager->Init(true);
    for (const BallSettings& s : e->deposit.list)
        EXPECT_FALSE(s.gift && s.gift->type == GiftType::CURRENCY && s.gift->currency == CurrencyType::DIAMOND);
    // Filling again without the repeat flag brings back all four, so the first Init left
    // diamondNum itself unchanged.
    manager->Init(false);
    int diamonds = 0;
    for (const BallSettings& s : e->deposit.list)
        diamonds += s.gift && s.gift->type == GiftType::CURRENCY && s.gift->currency == CurrencyType::DIAMOND;
    EXPECT_EQ(diamonds, 4);
}

TEST_F(BallSpawnerTest, ABurstForcedDuringTheFirstBatchLeavesOneSchedule) {
    BallSpawnerController* e = MakeEmitter();
    e->scheduleFrecuency = 1.f;
    e->scheduleAmount = 1;
    RunFrames(1);
    const double t0 = engine->time().time();
    Start(e);
    // The first batch runs from about 0.1 s to 0.64 s, so the forced burst lands in the middle of
    // it.
    RunSeconds(0.3);
    ASSERT_TRUE(e->firstBatchRunning());
    e->EmitNow();  // a core recovering while the first balls still come
    EXPECT_EQ(e->playtimeCount, 1);
    RunSeconds(3.3 - (engine->time().time() - t0));
    // The batch ends at ~0.7 s and restarts the schedule: bursts at ~1.7 s and
    // ~2.7 s, not also at ~1.3 s, ~2.3 s from the forced one.
    EXPECT_EQ(e->initialCount, 10);
    // One forced ball and two scheduled ones; with the ten of the first batch that makes 13
    // births. A second schedule left running would push both counts higher.
    EXPECT_EQ(e->playtimeCount, 3);
    EXPECT_EQ(births.size(), 13u);
}

TEST_F(BallSpawnerTest, AFullFieldWithABuriedMouthTakesNoMoreBalls) {
    BallSpawnerController* e = MakeEmitter({0.f, 3.f});
    RunFrames(1);
    Start(e);
    // The rest of a crowded field, far from the mouth and kept still.
    const std::size_t crowd = BallSpawnerController::kCrowdedField;
    // Rows of twenty, 0.5 apart so the balls do not touch, starting 40 below the origin; ball 25,
    // for example, is at (-2.5, -40.5).
    for (std::size_t i = 0; i < crowd; ++i)
        FixedBall(morvessa::BallColor::BLUE, {static_cast<float>(i % 20) * 0.5f - 5.f, -40.f - static_cast<float>(i / 20) * 0.5f});
    ASSERT_NE(e->EmitBall(), nullptr) << "crowded, but the mouth is clear";
    std::vector<morvessa::BallController*> plug;
    // Six balls in a ring of radius 0.3 around the mouth at (0, 3), about 60 degrees apart (1.05
    // radians).
    for (int i = 0; i < 6; ++i)
        plug.push_back(FixedBall(morvessa::BallColor::PINK, {0.3f * std::cos(i * 1.05f), 3.f + 0.3f * std::sin(i * 1.05f)}));
    const std::int32_t emitted = e->emittedBalls;
    // No frame has run since Start, so the first batch is still waiting and cannot change the
    // count compared below.
    EXPECT_EQ(e->EmitBall(), nullptr) << "crowded and buried";
    EXPECT_EQ(e->emittedBalls, emitted) << "a release that did not happen is not counted";
    EXPECT_FALSE(e->HasFinished());
    for (auto* ball : plug) ball->gameObject()->Destroy();
    // The destroyed balls need a frame to leave the field before the mouth counts as clear.
    RunFrames(1);
    EXPECT_NE(e->EmitBall(), nullptr) << "dug out, it releases again";
}
