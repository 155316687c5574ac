// The shot input's routing of presses and releases: masks, fake clicks,
// second taps of a flying special horn, pause.
#include "engine/CoreTestSupport.h"

#include <vector>

#include "horns/ClickDetectorController.h"
#include "horns/HornController.h"

using namespace morvessa;
using engine::Vec2;

namespace {

// A special horn that only writes its taps down.
class TapLog : public SpecialHornController {
public:
    // Points are kept in order of arrival, so tests can check both how many taps came through and
    // where.
    std::vector<Vec2> presses, releases;
    void Start() override {}  // no flight: keep the events out of it
    void OnDestroy() override {}
    void OnSecondClickPre(Vec2 p) override { presses.push_back(p); }
    void OnSecondClick(Vec2 p) override { releases.push_back(p); }
};

class ClickDetectorTest : public coretest::CoreTest {
protected:
    ClickDetectorController* click = nullptr;
    TapLog* special = nullptr;
    // The horn is created but not announced to the detector; each test does that through
    // HornSpawned.
    void SetUp() override {
        click = Create("Input")->AddComponent<ClickDetectorController>();
        special = Create("Horn")->AddComponent<TapLog>();
    }
};

TEST_F(ClickDetectorTest, AFlyingSpecialHornTakesThePressAndTheReleaseUntilItUnlocks) {
    click->HornSpawned(special);
    click->Press({1.f, 2.f});
    EXPECT_FALSE(click->isTouching) << "a second-tap press does not aim";
    // This release uses up the horn's single tap, so the next one is dropped.
    click->Release({3.f, 4.f});
    ASSERT_EQ(special->presses.size(), 1u);
    ASSERT_EQ(special->releases.size(), 1u);
    EXPECT_EQ(special->releases[0], (Vec2{3.f, 4.f}));
    click->Release({5.f, 5.f});
    EXPECT_EQ(special->releases.size(), 1u) << "one tap only";
    click->HornUnlocked(special);
    click->Press({0.f, 0.f});
    EXPECT_TRUE(click->isTouching) << "aims again once the horn is gone";
}

TEST_F(ClickDetectorTest, AFakeClickReplacesTheReleasePointOnce) {
    click->HornSpawned(special);
    // With the last argument true, the mask's centre becomes the fake click: a release at (2.2,
    // 2.1) reaches the horn as (2, 2).
    click->Mask({2.f, 2.f}, {1.f, 1.f}, true);
    click->Release({2.2f, 2.1f});
    click->Release({2.4f, 2.4f});
    ASSERT_EQ(special->releases.size(), 1u);
    EXPECT_EQ(special->releases[0], (Vec2{2.f, 2.f}));
    EXPECT_FALSE(click->fakeClick.has_value());
}

TEST_F(ClickDetectorTest, MasksAndPauseBlockTouches) {
    click->HornSpawned(special);
    click->MaskAll();
    click->Press({0.f, 0.f});
    click->Release({0.f, 0.f});
    // This replaces the full mask with a rectangle around (2, 2), which does not contain the
    // origin.
    click->Mask({2.f, 2.f}, {1.f, 1.f}, false);
    click->Release({0.f, 0.f});  // outside the rectangle
    EXPECT_TRUE(special->presses.empty());
    EXPECT_TRUE(special->releases.empty());
    click->UnMask();
    click->Pause();
    click->Release({0.f, 0.f});
    EXPECT_TRUE(special->releases.empty());
    click->Resume();
    // Blocked releases did not use up the tap, and no press ever reached the horn, yet this
    // release is still delivered.
    click->Release({0.f, 0.f});
    EXPECT_EQ(special->releases.size(), 1u);
}

TEST_F(ClickDetectorTest, AHornThatNeverUnlocksIsForgottenWhenDestroyed) {
    click->HornSpawned(special);
    // The detector hears of this through the shared event alone, without HornUnlocked, and must
    // drop its pointer to the horn.
    GenericHornController::OnHornDestroyed.Raise(special);
    EXPECT_EQ(click->lastHorn, nullptr);
}

}  // namespace
