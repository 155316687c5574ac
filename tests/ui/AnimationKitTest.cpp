// The UI animation kit on the virtual clock (one frame = 16.667 ms).

#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include "engine/CoreTestSupport.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "ui/anim/AnimateAction.h"
#include "ui/anim/AnimateActionUI.h"
#include "util/SPromise.h"

namespace morvessa {
namespace {

// ---- promise ------------------------------------------------------------------------------

// Collects what the shared logger writes while it lives.
struct LogCapture {
    // Declared before the sink, which keeps a reference to this stream: members are built in
    // declaration order and destroyed in reverse, so the stream outlives the member that writes to
    // it.
    std::ostringstream out;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    // Read while the members are initialised, so it holds the logger's level from before the
    // constructor body changes it.
    spdlog::level::level_enum oldLevel = engine::Log::Logger().level();
    LogCapture() {
        engine::Log::Logger().sinks().push_back(sink);
        // Messages below err are dropped while this lives, so a test can only find text that was
        // logged at err or above.
        engine::Log::Logger().set_level(spdlog::level::err);
    }
    ~LogCapture() {
        auto& sinks = engine::Log::Logger().sinks();
        // The logger holds its own shared_ptr to the sink, so the sink must be taken out here.
        // Otherwise it would stay in use after its stream is gone. The comparison is by pointer,
        // which leaves the other sinks in place.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
        engine::Log::Logger().set_level(oldLevel);
    }
};

// Counts at namespace scope because PlainAction is a plain function and cannot capture a local. It
// outlasts a test, so a test that uses it sets it to zero first.
int plainCalls = 0;
void PlainAction() { ++plainCalls; }

TEST(SPromiseTest, ResolvesOnceInOrderAndLogsASecondSettlement) {
    SPromise promise;
    std::vector<int> order;
    plainCalls = 0;
    promise.Then([&] { order.push_back(1); }).Then([&] { order.push_back(2); }).Catch([&] { order.push_back(-1); });
    promise.Then(PlainAction).Then(PlainAction);  // the same action is kept once
    // Two lambdas and one PlainAction make 3. The repeated PlainAction adds nothing, and the Catch
    // action is not part of this count.
    EXPECT_EQ(promise.positiveCount(), 3u);
    // The capture has to be in place before the second settlement below, since it sees only what
    // is logged during its lifetime.
    LogCapture log;
    promise.Resolve();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(plainCalls, 1);
    EXPECT_TRUE(promise.done());

    promise.Then([&] { order.push_back(3); });  // too late: never runs
    promise.Resolve();
    promise.Reject();
    engine::Log::Logger().flush();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_NE(log.out.str().find("Cannot resolve this promise."), std::string::npos) << log.out.str();
    EXPECT_NE(log.out.str().find("Cannot reject this promise."), std::string::npos) << log.out.str();
}

TEST(SPromiseTest, RejectRunsTheNegativeActionsOnly) {
    SPromise promise;
    int yes = 0, no = 0;
    promise.Then([&] { ++yes; }).Catch([&] { ++no; });
    promise.Reject();
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(no, 1);
}

// ---- components ---------------------------------------------------------------------------

// Notes the alpha its object's sprite showed when the object was destroyed,
// for a test that asks once the object is freed.
class AlphaAtDestroy : public engine::Component {
public:
    // Must point to storage that outlives the object, and must be set before the object is
    // destroyed, because OnDestroy writes through it unconditionally.
    std::optional<float>* seen = nullptr;
    // Needs a SpriteRenderer on the same object that can still be reached while the object is
    // being destroyed.
    void OnDestroy() override { *seen = gameObject()->GetComponent<engine::SpriteRenderer>()->color.a; }
};

class AnimationKitTest : public coretest::CoreTest {
protected:
    // A member, not a local: the engine also destroys what is left when the test ends.
    std::optional<float> alphaAtDestroy;

    // A destroyed object is freed at the end of its frame: asked by name, not through the pointer.
    bool Destroyed(const std::string& name) {
        // An object that is not found counts as destroyed, so the name has to match the one given
        // to Create. Inactive objects must be found as well: one test below asks about a panel
        // that was never activated and expects false.
        engine::GameObject* obj = scene().Find(name, true);
        return obj == nullptr || obj->IsDestroyed();
    }
    // A UI element, inactive so its animation component can be set up before it wakes.
    engine::GameObject* UiObject(const char* name, engine::Vec2 at = {}) {
        engine::GameObject* obj = Create(name);
        obj->SetActive(false);
        obj->AddComponent<engine::RectTransform>()->anchoredPosition = at;
        return obj;
    }
    // UiObject adds no CanvasGroup. The tests rely on the animation component to have put one on
    // the object by the time this is called.
    static float Alpha(engine::GameObject* obj) { return obj->GetComponent<engine::CanvasGroup>()->alpha; }
    static engine::Vec2 Anchored(engine::GameObject* obj) {
        return obj->GetComponent<engine::RectTransform>()->anchoredPosition;
    }
};

TEST_F(AnimationKitTest, ShowOnStartWaitsItsDelayThenFadesInOverItsDuration) {
    engine::GameObject* obj = UiObject("Panel", {10.f, 20.f});
    auto* anim = obj->AddComponent<AnimateAction>();
    anim->delay = 0.5f;
    anim->offset = {0.f, -100.f};
    anim->easing = EaseMode::LINEAR;
    obj->SetActive(true);
    EXPECT_EQ(Alpha(obj), 0.f) << "hidden from creation";
    time().SetTimeScale(0.f);  // real time: runs over a paused game
    RunFrames(30);             // first frame + 0.5 s: the show begins
    EXPECT_LT(Alpha(obj), 0.1f);
    // With the linear easing the alpha follows the elapsed share of the fade: 0.1 s of 0.2 s gives
    // 0.5. The tolerance absorbs a frame or so either way, one frame being about 0.08 of the fade.
    RunFrames(7);  // ~0.1 s into the 0.2 s fade
    EXPECT_NEAR(Alpha(obj), 0.5f, 0.1f);
    // The slide starts at 20 - 100 = -80 and ends at 20, so half way it is at -30. The tolerance
    // of 10 is the same tenth of the way that the alpha check allows.
    EXPECT_NEAR(Anchored(obj).y, 20.f - 50.f, 10.f) << "slides up from the offset as it fades";
    // 17 frames since the fade began are about 0.28 s, past its 0.2 s, so the end values can be
    // compared exactly.
    RunFrames(10);
    EXPECT_FLOAT_EQ(Alpha(obj), 1.f);
    EXPECT_EQ(Anchored(obj), (engine::Vec2{10.f, 20.f}));
    EXPECT_FALSE(anim->animating);
}

TEST_F(AnimationKitTest, AnAnimationStartedWhileAnotherRunsIsIgnored) {
    engine::GameObject* obj = UiObject("Panel");
    auto* anim = obj->AddComponent<AnimateAction>();
    anim->playOnStart = false;
    obj->SetActive(true);
    int done = 0;
    anim->MakeAnimation(0.f, 1.f, AnimationType::ZOOM_IN, 0.2f, EaseMode::LINEAR, {}, [&] { ++done; });
    EXPECT_EQ(Alpha(obj), 1.f) << "a zoom shows the object at once";
    // Adding 10 tells the outcomes apart: 1 means only the first callback ran, 10 only the second,
    // 11 both.
    anim->MakeAnimation(1.f, 0.f, AnimationType::FADE_IN, 0.2f, EaseMode::LINEAR, {}, [&] { done += 10; });
    // 20 frames are 0.33 s. The zoom is over by then, while a fade queued behind it would still be
    // running and would show as an alpha below 1.
    RunFrames(20);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(obj->transform().localScale.x, 1.f);
    EXPECT_FLOAT_EQ(Alpha(obj), 1.f);
}

TEST_F(AnimationKitTest, LeaveOnlyActsOnAnActiveObjectAndShowBeforeTheFirstFrameOnlyActivates) {
    engine::GameObject* obj = UiObject("Panel");
    auto* anim = obj->AddComponent<AnimateAction>();
    anim->playOnStart = false;
    anim->Leave(true);  // inactive: nothing
    RunFrames(20);
    EXPECT_FALSE(Destroyed("Panel"));

    anim->Show(false);  // before its first frame: activates, animates nothing
    EXPECT_TRUE(obj->activeSelf());
    EXPECT_FALSE(anim->animating);
    // The first frame is what initiates the component; only after it does Show animate.
    RunFrames(1);
    anim->Show(false);  // now initiated: fades in
    EXPECT_TRUE(anim->animating);
    // 15 frames are 0.25 s, enough for the fade to end. This wait matters before Leave, because an
    // animation started while another runs is ignored.
    RunFrames(15);
    anim->Leave(false);
    RunFrames(15);
    EXPECT_FALSE(obj->activeSelf()) << "deactivated after fading out";
    // The object was deactivated by the previous Leave, so this Show also has to activate it
    // again. The Leave(true) after it then finds an active object to act on.
    anim->Show(true);
    RunFrames(15);
    anim->Leave(true);
    RunFrames(15);
    EXPECT_TRUE(Destroyed("Panel"));
}

TEST_F(AnimationKitTest, WorldSpriteShowsFromItsOffsetOnGameTimeAndFadesBack) {
    engine::GameObject* obj = Create("Pointer");
    obj->transform().SetPosition({1.f, 2.f});
    auto* sprite = obj->AddComponent<engine::SpriteRenderer>();
    auto* anim = obj->AddComponent<AnimateActionTransform>();
    obj->AddComponent<AlphaAtDestroy>()->seen = &alphaAtDestroy;
    anim->offset = {0.f, 1.f};
    anim->startScale = 0.f;
    anim->easing = EaseMode::LINEAR;
    RunFrames(1);
    anim->Show();
    // Show places the object at its start pose within the call: the resting place (1, 2) plus the
    // offset (0, 1) is (1, 3).
    EXPECT_EQ(obj->transform().position(), (engine::Vec2{1.f, 3.f}));
    time().SetTimeScale(0.f);  // game time: stands still
    // 30 frames would be 0.5 s, more than the whole animation, so an animation running on real
    // time would have finished here.
    RunFrames(30);
    EXPECT_EQ(obj->transform().position(), (engine::Vec2{1.f, 3.f}));
    time().SetTimeScale(1.f);
    // 0.1 s of game time is half the animation: y has gone from 3 to 2.5 and the scale from 0 to
    // 0.5.
    RunFrames(6);
    EXPECT_NEAR(obj->transform().position().y, 2.5f, 0.1f);
    EXPECT_NEAR(obj->transform().localScale.x, 0.5f, 0.1f);
    RunFrames(10);
    EXPECT_EQ(obj->transform().position(), (engine::Vec2{1.f, 2.f}));
    EXPECT_FLOAT_EQ(obj->transform().localScale.x, 1.f);

    anim->Fade(0.2f, 0.1f, true);
    // The two times passed to Fade add up to 0.3 s. After 6 frames (0.1 s) the fade has not begun,
    // after 12 it has, and after 24 (0.4 s) it is over and the object destroyed.
    RunFrames(6);
    EXPECT_FLOAT_EQ(sprite->color.a, 1.f) << "waits its delay";
    RunFrames(6);
    EXPECT_LT(sprite->color.a, 1.f);
    RunFrames(12);
    EXPECT_TRUE(Destroyed("Pointer"));
    // An empty optional would mean that OnDestroy never ran, and reading it would be undefined, so
    // the test stops here in that case.
    ASSERT_TRUE(alphaAtDestroy.has_value());
    EXPECT_FLOAT_EQ(*alphaAtDestroy, 1.f) << "alpha put back at the end";
}

TEST_F(AnimationKitTest, ConfiguredListsPlayFromTheirValuesToTheRestingPoseAndBack) {
    engine::GameObject* obj = UiObject("Card", {0.f, 100.f});
    auto* anim = obj->AddComponent<AnimateActionUI>();
    // For the entrance the values are where each attribute starts, and the resting pose is where
    // it ends. The entries run side by side, each for its own time.
    anim->animationsIn = {{AnimationAttribute::POSITION, {0.f, -300.f, 0.f}, 0.2f, nullptr},
                          {AnimationAttribute::OPACITY, {0.f, 0.f, 0.f}, 0.4f, nullptr}};
    // For the exit the values are where each attribute ends: the scale goes to 0.5 and the
    // rotation to 90 degrees, taken from the third component.
    anim->animationsOut = {{AnimationAttribute::SCALE, {0.5f, 0.5f, 1.f}, 0.2f, nullptr},
                           {AnimationAttribute::ROTATION, {0.f, 0.f, 90.f}, 0.3f, nullptr}};
    obj->SetActive(true);
    RunFrames(1);
    anim->Enter();
    // The resting y of 100 plus the offset of -300 gives -200.
    EXPECT_EQ(Anchored(obj), (engine::Vec2{0.f, -200.f})) << "a position is an offset from the resting place";
    EXPECT_EQ(Alpha(obj), 0.f);
    // 0.1 s is half of the position's 0.2 s, and half way from -200 to 100 is -50. The tolerance
    // of 20 covers the frame step of 25 only in part, so the frame count here should not be
    // changed lightly.
    RunFrames(6);
    EXPECT_NEAR(Anchored(obj).y, -50.f, 20.f);
    // 26 frames are 0.43 s, past the longer of the two entries (0.4 s), so both have reached the
    // resting pose.
    RunFrames(20);
    EXPECT_EQ(Anchored(obj), (engine::Vec2{0.f, 100.f}));
    EXPECT_FLOAT_EQ(Alpha(obj), 1.f);

    SPromisePtr left = anim->Leave(true);
    bool resolved = false;
    // Chained before any further frame runs, because an action added to a promise that is already
    // settled never runs.
    left->Then([&] { resolved = true; });
    RunFrames(13);  // 0.2 s: the scale is done, the rotation not yet
    EXPECT_FLOAT_EQ(obj->transform().localScale.x, 0.5f);
    EXPECT_FALSE(resolved);
    // 19 frames in all are 0.32 s. The promise settles with the last entry to finish, not with the
    // first.
    RunFrames(6);  // the longest (0.3 s) is over
    EXPECT_TRUE(resolved);
    EXPECT_FLOAT_EQ(obj->transform().localRotation, 90.f);
    EXPECT_TRUE(anim->hidden);
    EXPECT_FALSE(obj->activeSelf());
}

TEST_F(AnimationKitTest, LeavingWithNothingToPlayResolvesAtOnce) {
    engine::GameObject* obj = UiObject("Card");
    auto* anim = obj->AddComponent<AnimateActionUI>();
    obj->SetActive(true);
    bool resolved = false;
    // The object goes inactive within the call, yet the action is chained only after Leave has
    // returned. Since a settled promise ignores later actions, the promise must not settle inside
    // Leave; the check therefore comes one frame later.
    anim->Leave(true)->Then([&] { resolved = true; });
    EXPECT_FALSE(obj->activeSelf()) << "gone at once";
    RunFrames(1);
    EXPECT_TRUE(resolved) << "and whoever chained on the promise hears it";
}

TEST_F(AnimationKitTest, AParentWaitsForItsChildrenThenLeavesAndIsDestroyedAfterItsOwnAnimations) {
    engine::GameObject* panel = UiObject("Panel");
    engine::GameObject* item = Create("Item", panel);
    item->AddComponent<engine::RectTransform>();
    auto* child = item->AddComponent<AnimateActionUIChild>();
    child->animationsIn = {{AnimationAttribute::SCALE, {0.f, 0.f, 1.f}, 0.2f, nullptr}};
    child->animationsOut = {{AnimationAttribute::SCALE, {0.f, 0.f, 1.f}, 0.2f, nullptr}};
    auto* parent = panel->AddComponent<AnimateActionUIParent>();
    parent->animationsIn = {{AnimationAttribute::OPACITY, {0.f, 0.f, 0.f}, 0.2f, nullptr}};
    parent->animationsOut = {{AnimationAttribute::OPACITY, {0.f, 0.f, 0.f}, 0.3f, nullptr}};
    parent->delay = 0.1f;
    parent->awaitChildrenLeave = 0.2f;
    parent->destroyAfterLeave = true;
    // Activated only once both lists and all the times are set, so the parent wakes with its full
    // configuration.
    panel->SetActive(true);
    // The parent already knows its child right after activation, before a frame has run. The test
    // stops if it does not, as the later checks on the child depend on it.
    ASSERT_EQ(parent->animateActionChildren.size(), 1u);
    RunFrames(1);
    EXPECT_TRUE(parent->hidden) << "an automatic show starts hidden";
    // 28 frames in all are 0.47 s, against 0.1 + 0.1 + 0.2 = 0.4 s needed.
    RunFrames(27);  // the delay before entering and again inside it (0.2 s), then 0.2 s of entrance
    EXPECT_FALSE(parent->hidden);
    EXPECT_FLOAT_EQ(Alpha(panel), 1.f);
    EXPECT_FLOAT_EQ(item->transform().localScale.x, 1.f) << "the child entered with it";

    bool resolved = false;
    // The argument is false, yet the panel is expected to be destroyed at the end, since
    // destroyAfterLeave is set.
    parent->Leave(false)->Then([&] { resolved = true; });
    // 12 frames are 0.2 s, which is both the child's exit time and awaitChildrenLeave. That is why
    // the child is at scale 0 while the parent's alpha is still 1.
    RunFrames(12);  // the child is gone, the parent only starts now
    EXPECT_FLOAT_EQ(item->transform().localScale.x, 0.f);
    EXPECT_FLOAT_EQ(Alpha(panel), 1.f);
    RunFrames(13);  // 0.2 s into its 0.3 s: still there
    EXPECT_FALSE(Destroyed("Panel"));
    EXPECT_FALSE(resolved);
    // 33 frames in all are 0.55 s, past the 0.2 s wait plus the parent's own 0.3 s.
    RunFrames(8);
    EXPECT_TRUE(resolved);
    EXPECT_TRUE(Destroyed("Panel"));
}

TEST_F(AnimationKitTest, AnAutomaticLeaveIsNotCancelledByTheEntrance) {
    engine::GameObject* panel = UiObject("Toast");
    auto* parent = panel->AddComponent<AnimateActionUIParent>();
    parent->animationsIn = {{AnimationAttribute::OPACITY, {0.f, 0.f, 0.f}, 0.2f, nullptr}};
    parent->delay = 0.1f;
    parent->automaticLeave = true;
    parent->delayLeave = 0.5f;
    panel->SetActive(true);
    // One second covers the waits even if they run one after another: two delays of 0.1 s, the 0.2
    // s entrance and the 0.5 s before leaving make 0.9 s.
    RunFrames(60);
    EXPECT_TRUE(parent->hidden) << "left by itself";
}

TEST_F(AnimationKitTest, ALoopTurnsAtItsSpeedWhateverItsPeriodAndStopPutsItBack) {
    engine::GameObject* obj = UiObject("Ray", {5.f, 6.f});
    obj->SetActive(true);
    auto* loop = obj->AddComponent<AnimateUI>();
    loop->rotationData.animationType = AnimateUI::AnimationType::CONTINUOUS;
    loop->rotationData.offset = {0.f, 0.f, 90.f};
    // With 90 degrees per period this would give a full turn in one second. The test expects 90,
    // so the offset is a speed per second and the period plays no part in a continuous loop.
    loop->rotationData.time = 0.25f;
    loop->positionData.animationType = AnimateUI::AnimationType::PING_PONG_START;
    loop->positionData.offset = {0.f, 10.f, 0.f};
    loop->positionData.time = 1.f;
    obj->transform().localRotation = 0.f;
    // The pose at this moment, position (5, 6), rotation 0 and scale 1, is the one the test
    // expects back after Stop.
    loop->Init();
    loop->Play();
    RunFrames(60);  // one second
    EXPECT_NEAR(obj->transform().localRotation, 90.f, 0.5f) << "a quarter turn per second";
    RunFrames(30);  // half a period on: the ping-pong is at its far end
    // After 60 frames the ping-pong has completed one period and is back at its start. Another 30
    // take it to its far end, 6 + 10 = 16.
    EXPECT_NEAR(Anchored(obj).y, 16.f, 0.1f);
    loop->Pause();
    const float paused = obj->transform().localRotation;
    // A loop still running would turn another 15 degrees in these 10 frames.
    RunFrames(10);
    EXPECT_FLOAT_EQ(obj->transform().localRotation, paused);
    loop->Stop();
    EXPECT_EQ(Anchored(obj), (engine::Vec2{5.f, 6.f}));
    EXPECT_FLOAT_EQ(obj->transform().localRotation, 0.f);
    EXPECT_FLOAT_EQ(obj->transform().localScale.x, 1.f);
}

TEST(DataAnimateUITest, EachKindOfLoopGivesItsValue) {
    struct Case {
        DataAnimateUI::AnimationType type;
        float afterSeconds;
        float expected;
    };
    // The value passed in is 7 and the initial one is 1, which shows what each kind builds on.
    // NONE returns the 7, CONTINUOUS adds 10 * 0.25 = 2.5 to it, and the ping-pongs start from the
    // 1.
    const std::vector<Case> cases{
        {DataAnimateUI::AnimationType::NONE, 0.25f, 7.f},
        {DataAnimateUI::AnimationType::CONTINUOUS, 0.25f, 7.f + 2.5f},
        {DataAnimateUI::AnimationType::PING_PONG_START, 0.5f, 1.f + 10.f},    // far end half way
        {DataAnimateUI::AnimationType::PING_PONG_CENTER, 0.25f, 1.f + 10.f},  // a quarter: the top
        {DataAnimateUI::AnimationType::PING_PONG_CENTER, 1.25f, 1.f + 10.f},  // the period wraps
    };
    for (const Case& c : cases) {
        DataAnimateUI data;
        data.animationType = c.type;
        data.offset = {10.f, 0.f, 0.f};
        data.time = 1.f;
        data.SetInitialValue({1.f, 0.f, 0.f});
        AnimVec3 value{7.f, 0.f, 0.f};
        // Rounded rather than cut off, so a quotient just below a whole number does not lose a
        // step. 1.25 s gives 5 steps.
        const int steps = static_cast<int>(std::lround(c.afterSeconds / 0.25f));
        AnimVec3 reference{7.f, 0.f, 0.f};
        // The same reference goes in at each step, so the progress of a ping-pong has to be kept
        // inside data. Only the last value is checked.
        for (int i = 0; i < steps; ++i) value = data.GetNewValue(reference, 0.25f);
        EXPECT_NEAR(value.x, c.expected, 1e-4f) << static_cast<int>(c.type) << " after " << c.afterSeconds;
    }
}

}  // namespace
}  // namespace morvessa
