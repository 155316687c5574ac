// Scene changes through the navigation: the back stack, the fade and its
// events, on the virtual clock (one frame = 16.667 ms).

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CoreTestSupport.h"
#include "ui/Navigation.h"

namespace morvessa {
namespace {

using Stack = std::vector<std::string>;

// Every test starts in the scene "start" with one new controller, whose quit call only counts, and
// with both navigation events copied into vectors. The scenes are registered with empty builders,
// so the tests see only names, stack, veil and events.
class NavigationTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        for (const char* name : {"start", "main", "map", "player1"}) engine->scenes().Register(name, [](engine::Scene&) {});
        engine->scenes().LoadScene("start");
        RunFrames(1);
        nav = Create("NavigationController")->AddComponent<NavigationController>();
        nav->quit = [this] { ++quits; };
        NavigationController::OnStartedNavigation.Add(
            [this](const std::string& from, const std::string& to) { started.emplace_back(from, to); }, this);
        NavigationController::OnNavigated.Add(
            [this](const std::string& from, const std::string& to) {
                navigated.emplace_back(from, to);
                // Filled by the same handler as navigated, so one index means the same event in
                // both vectors; the frame number lets a test measure the delay.
                navigatedAtFrame.push_back(time().frameCount());
            },
            this);
    }
    // The events belong to the class and not to one controller, and the handlers capture this, so
    // they are taken off before the fixture goes away.
    void TearDown() override {
        NavigationController::OnStartedNavigation.RemoveAll(this);
        NavigationController::OnNavigated.RemoveAll(this);
        coretest::CoreTest::TearDown();
    }
    std::string Scene() const { return engine->scenes().activeScene().name(); }
    // Animated changes: out (38 frames), load, in (38 frames), and a margin.
    void Settle() { RunFrames(90); }
    // The second argument decides whether the scene being entered will be pushed when it is left
    // later; the third asks for the fade.
    void Go(const std::string& scene) {
        nav->NavigateToScene(scene, true, true);
        Settle();
    }

    NavigationController* nav = nullptr;
    int quits = 0;
    std::vector<std::pair<std::string, std::string>> started;
    std::vector<std::pair<std::string, std::string>> navigated;
    std::vector<std::int64_t> navigatedAtFrame;
};

TEST_F(NavigationTest, ForwardStepsPushTheScenesEnteredWithTheFlagOnceEach) {
    EXPECT_EQ(NavigationController::instance, nav);
    Go("main");  // from the start-up: nothing to come back to
    EXPECT_EQ(nav->stack, Stack{});
    Go("map");
    Go("player1");
    // A scene goes on the stack when it is left, not when it is entered, so the current one,
    // player1, is not there.
    EXPECT_EQ(nav->stack, (Stack{"main", "map"}));
    nav->AddToStack("main");
    nav->AddToStack("map");
    EXPECT_EQ(nav->stack, (Stack{"main", "map"})) << "a name is never pushed twice";

    // A scene entered without the flag is not pushed when left.
    nav->NavigateToScene("map", false, true);
    Settle();
    // player1 had been entered with the flag, so the way to the map pushed it. With the stack
    // emptied, the next check shows only what leaving the map adds.
    nav->stack.clear();
    Go("player1");
    EXPECT_EQ(nav->stack, Stack{});
}

TEST_F(NavigationTest, BackWalksTheStackAndQuitsWhenItIsEmpty) {
    Go("main");
    Go("map");
    Go("player1");
    nav->Back(1);
    Settle();
    EXPECT_EQ(Scene(), "map");
    EXPECT_EQ(nav->stack, Stack{"main"});
    EXPECT_TRUE(nav->currentSceneSave) << "back lands with the flag, so going on pushes the map again";
    Go("player1");
    EXPECT_EQ(nav->stack, (Stack{"main", "map"}));
    // Two steps take off both entries and land on the deeper one, main. Using up the last entry
    // does not yet quit.
    nav->Back(2);
    Settle();
    EXPECT_EQ(Scene(), "main");
    EXPECT_EQ(nav->stack, Stack{});
    EXPECT_EQ(quits, 0);
    // With the stack empty, a step back quits within the call itself, without a frame; zero steps
    // do nothing even then.
    nav->Back(1);
    EXPECT_EQ(quits, 1);
    nav->Back(0);
    EXPECT_EQ(quits, 1);
}

TEST_F(NavigationTest, TheFadeLoadsAtFullBlackAndTheSettledEventFollowsInPointEightSeconds) {
    Go("main");
    // Drops the events of the way from start to main, so the sizes and index 0 below refer to this
    // change alone.
    started.clear();
    navigated.clear();
    navigatedAtFrame.clear();
    const std::int64_t startFrame = time().frameCount();
    nav->NavigateToScene("map", true, true);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (std::pair<std::string, std::string>{"main", "map"})) << "at once";
    EXPECT_TRUE(nav->fading());

    // 1 / 1.6 s = 0.625 s to black: 37 frames are not enough, the 38th is.
    RunFrames(37);
    // 37 frames are 616.7 ms, which at 1.6 per second gives an alpha of about 0.987, hence the two
    // bounds below.
    EXPECT_EQ(Scene(), "main");
    EXPECT_LT(nav->veilAlpha(), 1.f);
    EXPECT_GT(nav->veilAlpha(), 0.95f);
    nav->NavigateToScene("player1", true, true);  // dropped: a fade is running
    nav->Back(1);
    RunFrames(1);
    EXPECT_EQ(Scene(), "map");
    EXPECT_FLOAT_EQ(nav->veilAlpha(), 1.f);
    EXPECT_EQ(started.size(), 1u);

    // The veil clears as slowly as it closed, so the whole change takes 76 frames. The settled
    // event at frame 48 therefore comes 10 frames after the load, with the veil still clearing.
    RunFrames(38);
    EXPECT_FALSE(nav->fading());
    EXPECT_EQ(nav->veilAlpha(), 0.f);
    ASSERT_EQ(navigated.size(), 1u);
    EXPECT_EQ(navigated[0], (std::pair<std::string, std::string>{"main", "map"}));
    // 0.8 s of game time: the 48th frame after the call.
    EXPECT_EQ(navigatedAtFrame[0] - startFrame, 48);
}

TEST_F(NavigationTest, WithoutAnimationTheSceneChangesAtOnceAndTheEventComesNextFrame) {
    nav->NavigateToScene("main", true, false);
    EXPECT_EQ(started.size(), 1u);
    RunFrames(1);
    EXPECT_EQ(Scene(), "main");
    EXPECT_FALSE(nav->fading());
    EXPECT_EQ(navigated.size(), 0u) << "the new scene's objects hear it, so it waits for them";
    RunFrames(1);
    EXPECT_EQ(navigated.size(), 1u);
}

TEST_F(NavigationTest, ScenesLoadedDirectlyCountAsStepsForward) {
    Go("main");
    engine->scenes().LoadScene("map");
    RunFrames(1);
    EXPECT_EQ(nav->currentScene, "map");
    EXPECT_EQ(started.back(), (std::pair<std::string, std::string>{"main", "map"}));
    engine->scenes().LoadScene("player1");
    RunFrames(1);
    EXPECT_EQ(nav->stack, (Stack{"main", "map"}));
    // A reload of the same scene (a retry) changes nothing.
    engine->scenes().LoadScene("player1");
    RunFrames(1);
    EXPECT_EQ(nav->stack, (Stack{"main", "map"}));
    // Had the reload pushed player1, this step would land there again and not on the map.
    nav->Back(1);
    Settle();
    EXPECT_EQ(Scene(), "map");
}

TEST_F(NavigationTest, RestartEmptiesTheStackAndGoesToTheMainScreen) {
    Go("main");
    Go("map");
    Go("player1");
    nav->Restart();
    Settle();
    EXPECT_EQ(Scene(), "main");
    EXPECT_EQ(nav->stack, Stack{});
    EXPECT_TRUE(nav->currentSceneSave);
}

TEST_F(NavigationTest, TheFirstNavigationIsKeptAndSurvivesSceneChanges) {
    auto* second = Create("Another")->AddComponent<NavigationController>();
    // Checked before a frame runs, since the next one takes the object out of the scene.
    EXPECT_TRUE(second->gameObject()->IsDestroyed());
    RunFrames(1);
    EXPECT_EQ(NavigationController::instance, nav);
    EXPECT_EQ(engine->scenes().activeScene().Find("Another", true), nullptr);
    Go("main");
    Go("map");
    EXPECT_EQ(NavigationController::instance, nav);
    EXPECT_EQ(NavigationController::Instance(*engine), nav);
}

}  // namespace
}  // namespace morvessa
