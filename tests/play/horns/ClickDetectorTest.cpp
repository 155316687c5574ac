// The shot input's routing of presses and releases: masks, fake clicks,
// second taps of a flying special horn, pause.
#include "engine/CoreTestSupport.h"

#include <optional>
#include <string>
#include <vector>

#include "play/horns/ClickDetectorController.h"
#include "play/horns/HornController.h"

using namespace morvessa;
using engine::Vec2;

namespace {

// A special horn that only writes its taps down.
class TapLog : public SpecialHornController {
public:
    // Points are kept in order of arrival, so a test can check both how many taps came through and
    // where.
    std::vector<Vec2> presses, releases;
    void Start() override {}  // no flight: keep the events out of it
    void OnDestroy() override {}
    void OnSecondClickPre(Vec2 p) override { presses.push_back(p); }
    void OnSecondClick(Vec2 p) override { releases.push_back(p); }
};

// A consumable placer that writes down what it was asked.
class PlacerLog : public IConsumablePlacer {
public:
    std::vector<std::string> calls;
    void ShowPreview(ConsumableType type, Vec2 p) override { calls.push_back("show " + Say(type, p)); }
    // A move carries no type, so its entry reads "move 3,4", while a show reads "show BOMB 1,2".
    void MovePreview(Vec2 p) override { calls.push_back("move " + Say(std::nullopt, p)); }
    void HidePreview() override { calls.push_back("hide"); }
    void SpawnConsumable(ConsumableType type, Vec2 p) override { calls.push_back("spawn " + Say(type, p)); }

private:
    // The casts cut coordinates to whole numbers, so tests that compare these entries should use
    // whole positions; 1.9 would be logged as 1.
    static std::string Say(std::optional<ConsumableType> type, Vec2 p) {
        return (type ? ToString(*type) + " " : std::string()) + std::to_string(static_cast<int>(p.x)) + "," +
               std::to_string(static_cast<int>(p.y));
    }
};

// The detector and the horn live on separate objects and know nothing of each other until a test
// calls HornSpawned.
class ClickDetectorTest : public coretest::CoreTest {
protected:
    ClickDetectorController* click = nullptr;
    TapLog* special = nullptr;
    void SetUp() override {
        click = Create("Input")->AddComponent<ClickDetectorController>();
        special = Create("Horn")->AddComponent<TapLog>();
    }
};

// Follows one horn through its whole life in the detector: spawned, tapped once, then unlocked.
// The order matters, as the same Press call means a tap before HornUnlocked and aiming after it.
TEST_F(ClickDetectorTest, AFlyingSpecialHornTakesThePressAndTheReleaseUntilItUnlocks) {
    click->HornSpawned(special);
    click->Press({1.f, 2.f});
    EXPECT_FALSE(click->isTouching) << "a second-tap press does not aim";
    click->Release({3.f, 4.f});
    ASSERT_EQ(special->presses.size(), 1u);
    ASSERT_EQ(special->releases.size(), 1u);
    EXPECT_EQ(special->releases[0], (Vec2{3.f, 4.f}));
    // The horn is still registered here, so it is the spent tap, not a missing horn, that stops
    // this second release.
    click->Release({5.f, 5.f});
    EXPECT_EQ(special->releases.size(), 1u) << "one tap only";
    click->HornUnlocked(special);
    click->Press({0.f, 0.f});
    EXPECT_TRUE(click->isTouching) << "aims again once the horn is gone";
}

// Both releases fall inside the masked rectangle, so the mask lets them through. The first reports
// the rectangle's centre (2, 2) instead of the finger's (2.2, 2.1) and uses up the fake click. The
// second adds nothing, as the horn takes one tap.
TEST_F(ClickDetectorTest, AFakeClickReplacesTheReleasePointOnce) {
    click->HornSpawned(special);
    click->Mask({2.f, 2.f}, {1.f, 1.f}, true);
    click->Release({2.2f, 2.1f});
    click->Release({2.4f, 2.4f});
    ASSERT_EQ(special->releases.size(), 1u);
    EXPECT_EQ(special->releases[0], (Vec2{2.f, 2.f}));
    EXPECT_FALSE(click->fakeClick.has_value());
}

// Each block is tried with the horn waiting for its tap. The last release still arrives, which
// shows that blocked touches do not use the tap up.
TEST_F(ClickDetectorTest, MasksAndPauseBlockTouches) {
    click->HornSpawned(special);
    click->MaskAll();
    click->Press({0.f, 0.f});
    click->Release({0.f, 0.f});
    // This call takes the place of the full mask. The point (0, 0) lies 2 units from the centre on
    // both axes, outside a rectangle of size 1.
    click->Mask({2.f, 2.f}, {1.f, 1.f}, false);
    click->Release({0.f, 0.f});  // outside the rectangle
    EXPECT_TRUE(special->presses.empty());
    EXPECT_TRUE(special->releases.empty());
    click->UnMask();
    click->Pause();
    click->Release({0.f, 0.f});
    EXPECT_TRUE(special->releases.empty());
    click->Resume();
    click->Release({0.f, 0.f});
    EXPECT_EQ(special->releases.size(), 1u);
}

// No horn is registered, so an allowed press starts aiming. The release must clear isTouching even
// though the mask refuses its position, or the detector would go on believing a finger is down.
TEST_F(ClickDetectorTest, LettingGoOutsideTheAllowedSpotEndsTheTouchWithoutAShot) {
    click->Mask({2.f, 2.f}, {1.f, 1.f}, false);
    click->Press({2.f, 2.f});
    ASSERT_TRUE(click->isTouching);
    click->Release({0.f, 0.f});
    EXPECT_FALSE(click->isTouching) << "the finger is gone";
    click->Press({2.1f, 2.f});
    EXPECT_TRUE(click->isTouching) << "the next press on the spot aims again";
}

TEST_F(ClickDetectorTest, AHornThatNeverUnlocksIsForgottenWhenDestroyed) {
    click->HornSpawned(special);
    // The event is raised by hand and the horn object stays alive, so lastHorn can only become
    // null through the detector's own handler.
    GenericHornController::OnHornDestroyed.Raise(special);
    EXPECT_EQ(click->lastHorn, nullptr);
}

// Walks through one placement in the order a finger would cause it: select, press, drag, lift,
// release, and then deselect to see that the horn gets its tap back.
TEST_F(ClickDetectorTest, ASelectedConsumableIsPlacedInsteadOfAimingOrSecondTaps) {
    PlacerLog placer;
    engine::GameObject* light = Create("Illumination");
    click->consumableSpawner = &placer;
    click->illumination = light;
    click->HornSpawned(special);  // a flying special horn does not take the touch either
    int placed = 0;
    // The event is static and the callback holds a reference to a local variable, so it is
    // registered under this and has to be removed before the test returns.
    ClickDetectorController::OnConsumableSpawned.Add([&placed] { ++placed; }, this);

    click->SelectedConsumable(ConsumableType::BOMB);
    EXPECT_TRUE(light->activeSelf()) << "highlighted while waiting for the finger";
    click->Press({1.f, 2.f});
    EXPECT_TRUE(click->isTouching);
    EXPECT_FALSE(light->activeSelf());
    engine::PointerEventData drag;
    drag.worldPosition = {3.f, 4.f};
    // The drag and the FixedUpdate after it must together yield a single "move 3,4" entry.
    click->OnPointerDrag(drag);
    click->FixedUpdate();
    click->Lift();
    click->Release({5.f, 6.f});
    // The whole list is compared, so order and count both matter: the preview is hidden before the
    // spawn, and the spawn uses the release point (5, 6), not the last dragged point (3, 4).
    EXPECT_EQ(placer.calls, (std::vector<std::string>{"show BOMB 1,2", "move 3,4", "hide", "spawn BOMB 5,6"}));
    EXPECT_EQ(placed, 1);
    EXPECT_FALSE(click->isTouching);
    EXPECT_TRUE(special->presses.empty());
    EXPECT_TRUE(special->releases.empty());

    click->DeselectedConsumable();
    EXPECT_FALSE(click->selectedConsumable.has_value());
    EXPECT_FALSE(light->activeSelf());
    // The horn's tap is still unspent, because the touch that placed the consumable never reached
    // it.
    click->Release({0.f, 0.f});
    EXPECT_EQ(special->releases.size(), 1u) << "without a consumable the release is the horn's second tap again";
    EXPECT_EQ(placed, 1);
    ClickDetectorController::OnConsumableSpawned.RemoveAll(this);
}

}  // namespace
