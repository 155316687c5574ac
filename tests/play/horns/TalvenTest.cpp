// The hero beside the launcher: the tap fanfare's draw, the walk flag and
// the straight move in real time, the walk-in at the first frame, the swap
// on "selectTalven", the picture and the chooser panel.
#include "engine/CoreTestSupport.h"

#include <algorithm>
#include <string>

#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/render/SpriteSheets.h"
#include "engine/ui/UIImage.h"
#include "play/horns/TalvenAnimationController.h"
#include "play/horns/TalvenDependentImage.h"
#include "play/horns/TalvenInstantiatorController.h"
#include "play/horns/TalvenSelectorController.h"
#include "core/EventManager.h"

using namespace morvessa;
using engine::Vec2;

namespace {

// Length of one frame in seconds. For 0.5 s the division gives 29.9994, cut to 29, and the added
// frame makes 30, which last 0.50001 s.
constexpr float kFrame = 16667e-6f;

class TalvenTest : public coretest::CoreTest {
protected:
    // Frames that cover `seconds` of real time (a hair over, never under).
    int FramesFor(float seconds) { return static_cast<int>(seconds / kFrame) + 1; }
};

TEST_F(TalvenTest, FanfareDrawsFromFifteenAndSplitsFiveFiveFive) {
    TalvenAnimationController* hero = Create("Hero")->AddComponent<TalvenAnimationController>();
    // A second source with the same seed tells which number each fanfare drew.
    constexpr std::uint32_t kSeed = 4242;
    // Seeding after the hero exists keeps draws made during its creation out of the comparison.
    engine->random().Seed(kSeed);
    engine::Random mirror(kSeed);
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 300; ++i) {
        // One mirror draw per fanfare keeps both sources in step. A fanfare that drew twice, or
        // with another range, would soon give a trigger that doesn't match. Of the values 0 to 14,
        // 4 gives "jump", 5 gives "rise" and 10 gives "high_jump".
        const int r = mirror.Range(0, 15);
        hero->MakeFanfare();
        const std::string expected = r < 5 ? "jump" : r < 10 ? "rise" : "high_jump";
        ASSERT_EQ(hero->lastTrigger(), expected) << "draw " << i << " r=" << r;
        ++seen[r < 5 ? 0 : r < 10 ? 1 : 2];
    }
    // About 100 of each are expected from 300 draws, and the fixed seed gives the same counts on
    // each run.
    for (int count : seen) EXPECT_GT(count, 50) << "each animation gets about a third of the taps";
}

TEST_F(TalvenTest, WalkingStopsAfterItsTimeInRealTimeEvenWhilePaused) {
    TalvenAnimationController* hero = Create("Hero")->AddComponent<TalvenAnimationController>();
    RunFrames(1);
    // Game time stands still from here, so a walk timed by it would never end.
    time().SetTimeScale(0.f);
    hero->Walk(0.5f);
    EXPECT_TRUE(hero->GetBool("walking"));
    // 28 frames cover about 0.47 s, just short of the end; the two frames after them pass 0.5 s.
    RunFrames(FramesFor(0.5f) - 2);
    EXPECT_TRUE(hero->GetBool("walking"));
    RunFrames(2);
    EXPECT_FALSE(hero->GetBool("walking")) << "real time runs on while the game stands still";
}

TEST_F(TalvenTest, MoveStartsAtInitGoesStraightAndEndsExactlyAtEnd) {
    TalvenAnimationController* hero = Create("Hero")->AddComponent<TalvenAnimationController>();
    // A place away from both ends of the move, so the next check shows that Move itself puts the
    // hero at the start, before a frame runs.
    hero->transform().SetPosition({9.f, 9.f});
    RunFrames(1);
    hero->Move({6.f, 1.f}, {0.f, 1.f}, 1.f);
    EXPECT_EQ(hero->transform().position(), (Vec2{6.f, 1.f}));
    // 30 frames are half of the one-second move, so x has gone from 6 to 3. The tolerance of 0.05
    // is half of what the hero covers in a frame.
    RunFrames(30);
    const Vec2 half = hero->transform().position();
    EXPECT_NEAR(half.x, 3.f, 0.05f);
    EXPECT_FLOAT_EQ(half.y, 1.f);
    // 70 frames last about 1.17 s, well past the end, so the exact comparison shows that the hero
    // is set on the end point and doesn't overshoot.
    RunFrames(40);
    EXPECT_EQ(hero->transform().position(), (Vec2{0.f, 1.f}));
}

TEST_F(TalvenTest, TheFirstFrameBringsTheHeroWalkingInFromTheRight) {
    engine::GameObject* spot = Create("TalvenSpot");
    spot->transform().SetPosition({-2.f, -4.f});
    auto* instantiator = spot->AddComponent<TalvenInstantiatorController>();
    // The hero is made in the first frame, not when the component is added, which leaves time to
    // change settings such as walkTime.
    EXPECT_EQ(instantiator->currentTalven(), nullptr);
    RunFrames(1);
    engine::GameObject* hero = instantiator->currentTalven();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->transform().parent(), &spot->transform());
    auto* animation = hero->GetComponent<TalvenAnimationController>();
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->GetBool("walking"));
    // The spot is at x -2, so the walk starts at -2 + 6 = 4; the tolerance covers the little
    // walked in this frame.
    EXPECT_NEAR(hero->transform().position().x, 4.f, 0.1f) << "starts 6 units right of its place";
    RunFrames(FramesFor(instantiator->walkTime) + 1);
    EXPECT_EQ(hero->transform().position(), (Vec2{-2.f, -4.f}));
    EXPECT_FALSE(animation->GetBool("walking"));
}

TEST_F(TalvenTest, SelectTalvenWalksTheOldHeroOutLeftAndANewOneIn) {
    Create("EventManager")->AddComponent<EventManager>();
    engine::GameObject* spot = Create("TalvenSpot");
    spot->transform().SetPosition({1.f, 0.f});
    auto* instantiator = spot->AddComponent<TalvenInstantiatorController>();
    // Set before the first frame so the walk-in already uses it. The frames that follow let that
    // walk finish, so the old hero stands at x 1 when the swap starts.
    instantiator->walkTime = 1.f;
    RunFrames(FramesFor(1.f) + 1);
    engine::GameObject* old = instantiator->currentTalven();
    ASSERT_NE(old, nullptr);

    EventManager::TriggerEvent(*engine, EventManager::SELECT_TALVEN);
    // No frame runs between the event and these checks: the swap happens inside the trigger call,
    // and the old hero is released from the spot at once.
    engine::GameObject* fresh = instantiator->currentTalven();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(old->transform().parent(), nullptr) << "the leaving hero is no longer the spot's";
    EXPECT_EQ(spot->transform().children().size(), 1u) << "one hero at the launcher";

    // 58 frames cover about 0.97 s, so the old hero has walked about 6.3 of its 6.5 units, which
    // the tolerance of 0.3 allows. Three more frames take it past the full second.
    RunFrames(FramesFor(1.f) - 2);
    EXPECT_FALSE(old->IsDestroyed());
    EXPECT_NEAR(old->transform().position().x, 1.f - 6.5f, 0.3f) << "walking 6.5 units to the left";
    RunFrames(3);
    // A destroyed object is freed at the end of its frame: ask the scene, not the pointer.
    const auto live = scene().allObjects();
    const auto found = std::find(live.begin(), live.end(), old);
    EXPECT_TRUE(found == live.end() || (*found)->IsDestroyed()) << "gone once its walk-out time has passed";
    EXPECT_EQ(fresh->transform().position(), (Vec2{1.f, 0.f}));
}

TEST_F(TalvenTest, ADisabledInstantiatorIgnoresTheChoiceEvents) {
    Create("EventManager")->AddComponent<EventManager>();
    engine::GameObject* spot = Create("TalvenSpot");
    auto* instantiator = spot->AddComponent<TalvenInstantiatorController>();
    RunFrames(1);
    engine::GameObject* hero = instantiator->currentTalven();
    instantiator->SetEnabled(false);
    EventManager::TriggerEvent(*engine, EventManager::SELECT_TALVEN);
    TalvenSelectorController::OnFirstTalvenSelected.Raise();
    EXPECT_EQ(instantiator->currentTalven(), hero);
    instantiator->SetEnabled(true);
    // The same event works again after re-enabling, which shows that the hero stayed above because
    // the component was off, not because the event failed to arrive.
    TalvenSelectorController::OnFirstTalvenSelected.Raise();
    EXPECT_NE(instantiator->currentTalven(), hero);
}

TEST_F(TalvenTest, ThePictureIsAlwaysTheLightHeroAndTheChooserOnlyShowsAndHides) {
    engine::GameObject* picture = Create("Picture");
    auto* image = picture->AddComponent<engine::UIImage>();
    auto* dependent = picture->AddComponent<TalvenDependentImage>();
    dependent->whiteTalven = engine::SpriteSheets::Get("talvens_complete", "talvens_complete_light");
    dependent->blackTalven = engine::SpriteSheets::Get("talvens_complete", "talvens_complete_dark");
    RunFrames(1);
    // Both pictures are set, yet the light one is used.
    EXPECT_EQ(image->sprite, dependent->whiteTalven);

    auto* chooser = Create("Chooser")->AddComponent<TalvenSelectorController>();
    // Hide and Show take effect at once, without a frame in between.
    chooser->Hide();
    EXPECT_FALSE(chooser->gameObject()->activeSelf());
    chooser->Show();
    EXPECT_TRUE(chooser->gameObject()->activeSelf());
}

}  // namespace
