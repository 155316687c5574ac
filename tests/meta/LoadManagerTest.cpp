/*
 * Drives LoadManager through start-up with steps answered by hand and frames fed by hand, so each
 * test chooses the order and moment in which texts, server time and cloud reply. Startup supplies
 * lambdas that keep the completion callbacks and note what LoadManager does in return. A test
 * starts the manager, answers steps through Complete, lets time pass through Run, then reads the
 * notes. A step can be answered only after LoadManager has asked for it, because until then its
 * stored callback is empty.
 */
#include "meta/LoadManager.h"

#include <algorithm>
#include <array>

#include <gtest/gtest.h>

#include "core/GlobalState.h"
#include "core/GlobalStateScope.h"
#include "meta/GameServices.h"

namespace morvessa {
namespace {

// The three steps answer only when the test says so.
struct Startup {
    std::function<void()> texts;
    std::function<void(std::string)> time;
    std::function<void()> cloud;
    std::vector<StartupDecision> decisions;
    std::vector<std::string> order;  // what happened, in order
    bool firstLevelComplete = false;
    // Negative until a report arrives, so a missing report cannot pass for one made at 0 s.
    float reportedTime = -1;
    std::string reportedCause;
    float progress = 0;
    bool unsubscribed = false;

    // The lambdas capture `this`, so a Startup must stay where it is and outlive the manager's use
    // of them; the tests declare it before the LoadManager.
    LoadManager::Steps Steps() {
        LoadManager::Steps s;
        s.waitForTexts = [this](std::function<void()> done) { texts = std::move(done); };
        s.queryServerTime = [this](std::function<void(std::string)> done) { time = std::move(done); };
        s.startCloud = [this](std::function<void()> done) { cloud = std::move(done); };
        s.unsubscribe = [this] { unsubscribed = true; };
        s.loadRecord = [this] { order.push_back("load"); };
        s.isFirstLevelComplete = [this] { return firstLevelComplete; };
        s.reportLoad = [this](float t, const std::string& cause) {
            order.push_back("report");
            reportedTime = t;
            reportedCause = cause;
        };
        s.goTo = [this](const StartupDecision& d) {
            order.push_back("go");
            decisions.push_back(d);
        };
        return s;
    }
    // Runs the stored callback at once, so its effects are visible when this returns. The numbers
    // match the `causes` array below: 0 localization, 1 time_service, 2 cloud_data. A callback not
    // yet stored would throw std::bad_function_call.
    void Complete(int step) {
        if (step == 0) texts();
        if (step == 1) time("2021-03-04T17:05:09");
        if (step == 2) cloud();
    }
};

class LoadManagerTest : public ::testing::Test {
protected:
    GameServices services;  // no listeners yet
    testsupport::GlobalStateScope globals;  // level 0, as a fresh run
    // Frames of 0.25 s of real time until `seconds` have passed.
    static void Run(LoadManager& m, float seconds) {
        // The small tolerance keeps rounding from adding a frame: 1.0 gives four updates, 2.75
        // gives eleven. A length between quarters rounds up, so 0.3 gives two.
        for (float t = 0; t < seconds - 1e-4f; t += 0.25f) m.Update(0.25f);
    }
};

TEST_F(LoadManagerTest, AnyOrderOfStepsWaitsForAllAndForSixSeconds) {
    // std::next_permutation reaches all six orders only when it starts from the sorted one.
    std::array<int, 3> steps = {0, 1, 2};
    do {
        GameServices run;  // each order is a start of its own
        Startup s;
        s.firstLevelComplete = true;
        int initiated = 0;
        LoadManager::OnGameInitiated().Add([&] {
            ++initiated;
            s.order.push_back("initiated");
        });
        LoadManager m(s.Steps());
        m.progressBar = [&](float share) { s.progress += share; };
        m.Start();

        Run(m, 1.0f);
        s.Complete(steps[0]);
        Run(m, 1.0f);
        s.Complete(steps[1]);
        EXPECT_EQ(initiated, 0);
        Run(m, 1.0f);
        s.Complete(steps[2]);  // all done at 3 s
        EXPECT_EQ(initiated, 1);
        EXPECT_FLOAT_EQ(s.progress, 1.0f);
        // Three runs of 1 s precede the last answer, and the cause reported is the step that
        // answered last.
        EXPECT_FLOAT_EQ(s.reportedTime, 3.0f);
        const char* causes[] = {"localization", "time_service", "cloud_data"};
        EXPECT_EQ(s.reportedCause, causes[steps[2]]);

        // 3 + 2.75 = 5.75 s, one frame short of the limit; the next quarter reaches exactly 6, as
        // quarters are exact in a float.
        Run(m, 2.75f);
        EXPECT_TRUE(s.decisions.empty()) << "left before 6 s";
        Run(m, 0.25f);
        ASSERT_EQ(s.decisions.size(), 1u);
        EXPECT_EQ(s.decisions[0], (StartupDecision{"main", {}}));
        Run(m, 5.0f);
        EXPECT_EQ(s.decisions.size(), 1u);
        // The record loads with the cloud step, before everything else is reported.
        auto at = [&](const char* what) { return std::find(s.order.begin(), s.order.end(), what); };
        EXPECT_LT(at("load"), at("initiated"));
        EXPECT_LT(at("initiated"), at("report"));
        EXPECT_LT(at("report"), at("go"));
    } while (std::next_permutation(steps.begin(), steps.end()));
}

TEST_F(LoadManagerTest, LateStepsGoAtOnce) {
    Startup s;
    s.firstLevelComplete = true;
    LoadManager m(s.Steps());
    m.Start();
    s.Complete(0);
    s.Complete(1);
    Run(m, 9.0f);
    EXPECT_TRUE(s.decisions.empty());
    // The decision comes from inside this callback; no Update follows it.
    s.Complete(2);
    ASSERT_EQ(s.decisions.size(), 1u);  // no further wait after 9 s
    EXPECT_EQ(s.decisions[0].scene, "main");
}

TEST_F(LoadManagerTest, NewPlayerGoesStraightIntoTheFirstLevel) {
    Startup s;
    s.firstLevelComplete = false;
    LoadManager m(s.Steps());
    m.Start();
    // Everything is answered at 0 s, so only the six seconds are left to wait for.
    for (int step : {2, 0, 1}) s.Complete(step);
    Run(m, 6.0f);
    ASSERT_EQ(s.decisions.size(), 1u);
    EXPECT_EQ(s.decisions[0], (StartupDecision{"player1", {"main", "map"}}));
    EXPECT_EQ(GlobalState::levelID, 1);
}

TEST_F(LoadManagerTest, AnswersAfterDisableAreIgnored) {
    Startup s;
    int initiated = 0;
    LoadManager::OnGameInitiated().Add([&] { ++initiated; });
    {
        LoadManager m(s.Steps());
        m.Start();
        s.Complete(0);
        m.OnDisable();
        EXPECT_TRUE(s.unsubscribed);
        // Startup still holds these callbacks, so they can be called after OnDisable; the flags
        // must stay false.
        s.Complete(1);
        s.Complete(2);
        EXPECT_FALSE(m.timeLoaded);
        EXPECT_FALSE(m.dataLoaded);
    }
    s.Complete(1);  // after destruction: nothing happens
    EXPECT_EQ(initiated, 0);
    EXPECT_TRUE(s.decisions.empty());
}

TEST_F(LoadManagerTest, AStepAnsweringTwiceCountsOnce) {
    Startup s;
    LoadManager m(s.Steps());
    m.Start();
    // A copy, so both calls go through the very callback that was handed over at the start.
    auto cloud = s.cloud;
    cloud();
    cloud();
    EXPECT_EQ(std::count(s.order.begin(), s.order.end(), "load"), 1);
}

}  // namespace
}  // namespace morvessa
