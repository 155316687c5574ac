// The level's HUD as a player sees it: the timer and the goal counters never
// overlap, and the level's rotators answer their slider.
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UISlider.h"
#include "play/level/LevelHarness.h"
#include "play/level/TimerController.h"
#include "play/structures/Rotators.h"
#include "ui/ScorePanelController.h"

namespace {

using namespace leveltest;

// Left and right edges on the portrait canvas (1080 units wide), placed by
// each rect's anchors from the canvas down.
std::pair<float, float> Span(engine::GameObject* object) {
    // Inserting at the front while climbing to the root gives the order from canvas to object.
    // Objects without a RectTransform are passed over.
    std::vector<engine::RectTransform*> chain;
    for (engine::GameObject* o = object; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        if (auto* rect = o->GetComponent<engine::RectTransform>()) chain.insert(chain.begin(), rect);
    engine::Rect r{0.f, 0.f, 1080.f, 1920.f};
    float left = 0.f;
    // r.x is the offset within the parent, so the offsets add up, while the width comes from the
    // last rect alone. A child at 50 inside a rect at 100 starts at 150; if it is 300 wide, the
    // span is 150 to 450.
    for (std::size_t i = 1; i < chain.size(); ++i) {  // chain[0] is the canvas itself
        r = chain[i]->ComputeLocalRect({0.f, 0.f, r.w, r.h});
        left += r.x;
    }
    return {left, left + r.w};
}

TEST(LevelHudTest, TheGoalCountersMakeRoomForTheTimerOnlyWhenItShows) {
    for (const std::string level : {"TimedGoal", "ScoreChain"}) {
        SCOPED_TRACE(level);
        LevelHarness h(level, 2);
        h.RunFrames(3);
        // The true includes inactive objects. ScoreChain has no count-down, so its timer exists
        // but is hidden, and the test still needs its place.
        TimerController* timer = h.scene().FindObjectOfType<TimerController>(true);
        ScorePanelController* panel = h.scene().FindObjectOfType<ScorePanelController>(true);
        ASSERT_NE(timer, nullptr);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(timer->gameObject()->activeInHierarchy(), level == "TimedGoal");
        const auto [rowLeft, rowRight] = Span(panel->entryContainer);
        if (timer->gameObject()->activeInHierarchy()) {
            EXPECT_GE(rowLeft, Span(timer->gameObject()).second) << "the counters start right of the timer";
        } else {
            EXPECT_LT(rowLeft, Span(timer->gameObject()).second) << "without a timer they use the whole strip";
        }
        EXPECT_GT(rowRight - rowLeft, 400.f);
    }
}

TEST(LevelHudTest, TheRotatorSliderShowsWithARotatorAndTurnsIt) {
    LevelHarness h("ScoreChain", 2);
    h.RunFrames(3);
    engine::GameObject* control = h.scene().Find("RotatorControl", true);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->activeSelf()) << "no rotator, no slider";
    engine::GameObject* structure = h.scene().CreateObject("Rotator");
    auto* rotator = structure->AddComponent<TransRotator>();
    // The test does not tell the control about the new rotator, so frames have to pass before it
    // shows: 25 of them are about 0.42 s at 1/60 s each.
    h.RunFrames(25);
    ASSERT_TRUE(control->activeSelf());
    // The aim is read with no frame run in between, so it has to be set within SetValue itself.
    control->GetComponent<engine::UISlider>()->SetValue(0.5f);
    EXPECT_FLOAT_EQ(rotator->aimDeltaRotation, 90.f) << "half the slider is half of 180 degrees";
}

}  // namespace
