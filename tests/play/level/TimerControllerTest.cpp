#include <gtest/gtest.h>

#include "engine/CoreTestSupport.h"
#include "engine/GameObject.h"
#include "engine/ui/UIText.h"
#include "core/EventManager.h"
#include "core/MyColors.h"
#include "play/level/TimerController.h"
#include "util/UiBuilder.h"

using namespace morvessa;

namespace {

class TimerTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        Create("Events")->AddComponent<EventManager>();
        EventManager::StartListening(*engine, EventManager::TIME_OUT, this, [this] { ++timeOuts; });
        engine::GameObject* canvas = UiBuilder::CreateCanvas(scene(), "HUD");
        timer = TimerController::Create(canvas);
        RunFrames(1);
    }
    // The timer leaves the bus before the bus goes: EventManager::StopListening
    // looks the bus up again when its cache is empty and can pick up one that
    // is being destroyed at shutdown (reported to its owner).
    void TearDown() override {
        EventManager::StopListening(*engine, EventManager::TIME_OUT, this);
        engine::Destroy(timer->gameObject());
        RunFrames(1);
        coretest::CoreTest::TearDown();
    }
    // Whole seconds of game time at 60 frames per second.
    void RunSeconds(int seconds) { RunFrames(seconds * 60); }

    TimerController* timer = nullptr;
    int timeOuts = 0;
};

}  // namespace

TEST_F(TimerTest, CountsDownAlertsAndTimesOutOnce) {
    timer->StartCountDown(12.f);
    EXPECT_EQ(timer->text->text, "00:12");
    RunSeconds(1);
    EXPECT_FALSE(timer->alerting);
    EXPECT_EQ(timer->text->color, MyColors::WHITE);
    RunFrames(70);
    EXPECT_TRUE(timer->alerting) << "below alertSeconds (10) the label turns red";
    EXPECT_EQ(timer->text->color, MyColors::TIMER_RED);
    EXPECT_EQ(timer->text->text, "00:10") << "shown rounded up";
    RunSeconds(11);
    EXPECT_EQ(timeOuts, 1);
    EXPECT_FALSE(timer->InTime());
    EXPECT_FALSE(timer->active);
    EXPECT_EQ(timer->text->text, "00:00");
    RunSeconds(2);
    EXPECT_EQ(timeOuts, 1);
}

TEST_F(TimerTest, ContinueAfterTimeOutAddsSecondsAndStopsTheAlert) {
    timer->StartCountDown(2.f);
    RunSeconds(3);
    ASSERT_EQ(timeOuts, 1);
    timer->OnContinueGame(15);
    EXPECT_TRUE(timer->active);
    EXPECT_FALSE(timer->alerting);
    EXPECT_EQ(timer->text->color, MyColors::WHITE);
    RunSeconds(1);
    EXPECT_EQ(timer->text->text, "00:14");
    RunSeconds(15);
    EXPECT_EQ(timeOuts, 2);
}

TEST_F(TimerTest, PausedGameAndStopTimeFreezeTheCount) {
    timer->StartCountDown(30.f);
    time().SetTimeScale(0.f);
    RunSeconds(5);
    EXPECT_FLOAT_EQ(timer->secondsLeft, 30.f);
    time().SetTimeScale(1.f);
    EventManager::TriggerEvent(*engine, EventManager::STOP_TIME);
    RunSeconds(5);
    EXPECT_FLOAT_EQ(timer->secondsLeft, 30.f);
    EventManager::TriggerEvent(*engine, EventManager::RESUME_TIME);
    RunSeconds(5);
    EXPECT_NEAR(timer->secondsLeft, 25.f, 0.05f);
    EXPECT_NEAR(timer->timePassed, 5.f, 0.05f);
    RunFrames(30);
    EXPECT_EQ(timer->GetTimePassed(), 6) << "elapsed time is rounded up";
}

TEST_F(TimerTest, CountingUpShowsElapsedTimeAndTimeGiftsTakeItBack) {
    timer->StartCount();
    RunSeconds(65);
    EXPECT_EQ(timer->text->text, "01:05");
    timer->AddTime(10.5f);
    EXPECT_NEAR(timer->timePassed, 54.5f, 0.05f);
    timer->AddTime(100.f);
    EXPECT_FLOAT_EQ(timer->timePassed, 0.f);
    EXPECT_EQ(timeOuts, 0);
}

TEST_F(TimerTest, ClockBallAddsItsSecondsHalfASecondLater) {
    timer->StartCountDown(20.f);
    timer->AddTime(5);
    RunFrames(20);
    EXPECT_GT(timer->secondsLeft, 19.5f);
    EXPECT_LT(timer->secondsLeft, 20.f);
    RunFrames(20);
    EXPECT_GT(timer->secondsLeft, 24.f);
    EXPECT_EQ(timer->addSecondsDisplayText->text, "+5");
    EXPECT_TRUE(timer->addSecondsDisplay->activeSelf());
    RunSeconds(2);
    EXPECT_FALSE(timer->addSecondsDisplay->activeSelf());
}

TEST_F(TimerTest, HideDeactivatesTheWidget) {
    timer->Hide();
    EXPECT_FALSE(timer->gameObject()->activeSelf());
    EXPECT_EQ(TimerController::Instance(*engine), timer);
}
