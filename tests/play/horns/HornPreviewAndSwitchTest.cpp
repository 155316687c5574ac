// The launcher as the level scene builds it, on a headless engine, with a
// made-up playfield and horns "flying" as empty objects.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Installed.h"
#include "engine/CoreTestSupport.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "play/horns/HornPreviewController.h"
#include "play/horns/HornSpawnerController.h"
#include "play/horns/HornSwitcherController.h"
#include "core/GlobalState.h"
#include "core/GlobalStateScope.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"


#include "engine/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIButton.h"
#include "core/MyColors.h"
#include "content/SpriteProvider.h"

namespace morvessa {
namespace {

// Every dependency the tests steer is read through a callback that captures this: scenary supplies
// the field's colors and running the answer to whether a game is on. Changing either member in
// mid-test therefore takes effect the next time the launcher asks, with no rebuild.
class LauncherTest : public coretest::CoreTest {
protected:
    // Hooks of this test alone: installed while it lives.
    engine::InstalledState<HornSpawnerController::Hooks> launcherHooks;
    engine::InstalledState<HornSwitcherController::State> switchHooks;
    GameServices services;  // a new player
    testsupport::GlobalStateScope globals;
    void SetUp() override {
        engine->random().Seed(11);
        GlobalState::levelID = 5;
        // The hook returns a bare object, so a shot succeeds without any prefab. Nothing on that
        // object releases the launcher, which is why Shoot has to do it.
        HornSpawnerController::hooks().createHorn = [](HornSpawnerController& q, const HornLaunch&) {
            return q.gameObject()->scene().CreateObject("Horn");
        };
        HornSwitcherController::isGameRunning() = [this] { return running; };
    }
    // The field callbacks are replaced before SetUp and Init, so the first horns are already drawn
    // from scenary. The pause is lifted last, because a paused queue refuses shots.
    void Build(int maxHorns, engine::Vec2 at = {0.f, -4.f}) {
        queue = HornSpawnerController::BuildLauncher(scene(), at);
        queue->hornGenerator.field.scenaryColors = [this] { return scenary; };
        queue->hornGenerator.field.nearbyColors = [] { return BallColorSet{}; };
        queue->hornGenerator.field.scenaryHas = [this](BallColor c) { return scenary.contains(c); };
        previews = queue->gameObject()->GetComponentsInChildren<HornPreviewController>(true);
        // After sorting by offset, the index into previews is the place in the queue: previews[0]
        // belongs to nextHorns[0], and so on. The helpers and tests below rely on that.
        std::sort(previews.begin(), previews.end(), [](auto* a, auto* b) { return a->offset < b->offset; });
        switcher = queue->gameObject()->GetComponentInChildren<HornSwitcherController>(true);
        RunFrames(1);  // first frame: places read, switch decided
        LevelHornConfig config;
        config.slotAmount = maxHorns;
        queue->SetUp(maxHorns, {}, {}, config, 0.f, {});
        queue->Init();
        queue->SetPaused(false);
    }

    // One complete shot. Spawn alone leaves the launcher blocked, and only OnHornUnlocked refills
    // the queue and allows the next shot. With the default launcher at (0, -4) the target lies 6
    // units straight up.
    void Shoot() {
        queue->Spawn({0.f, 2.f});
        queue->OnHornUnlocked();
    }

    HornSpawnerController* queue = nullptr;
    std::vector<HornPreviewController*> previews;
    HornSwitcherController* switcher = nullptr;
    BallColorSet scenary{BallColor::RED, BallColor::BLUE, BallColor::GREEN};
    bool running = true;
};


class HornPreviewTest : public LauncherTest {
protected:
    engine::SpriteRenderer* Sprite(int place) { return previews[place]->image; }
    // A null horn ends only this helper, since ASSERT returns from the function it stands in; the
    // calling test goes on with its other checks.
    void ExpectShows(int place, const std::shared_ptr<HornSettings>& horn) {
        ASSERT_TRUE(horn);
        EXPECT_EQ(Sprite(place)->sprite, SpriteProvider::GetHornSprite(horn->type, horn->color)) << "place " << place;
        EXPECT_FLOAT_EQ(Sprite(place)->color.a, 1.f) << "place " << place;
    }
};

// With two horns for three places, nextHorns[2] is null, and its preview must be transparent
// rather than keep an older picture.
TEST_F(HornPreviewTest, TheThreePlacesShowTheQueueAndAnEmptyPlaceIsClear) {
    Build(2);
    ASSERT_EQ(previews.size(), 3u);
    ExpectShows(0, queue->nextHorns[0]);
    ExpectShows(1, queue->nextHorns[1]);
    EXPECT_EQ(Sprite(2)->color, MyColors::TRANSPARENT);
}

TEST_F(HornPreviewTest, AShotHidesTheCurrentHornSlidesTheOthersAndFadesTheLastIn) {
    Build(10);
    const float t = previews[1]->animationTime;
    const engine::Vec2 home1 = previews[1]->initialPos;
    // Spawn and the release are called apart here, because the current horn has to vanish at the
    // shot itself, before the release starts the slide.
    queue->Spawn({0.f, 2.f});
    EXPECT_EQ(Sprite(0)->color, MyColors::TRANSPARENT);
    queue->OnHornUnlocked();

    // Frames run at 60 per second, so this is half the slide: a time of 0.2 s gives 0.2 * 60 / 2 =
    // 6 frames.
    RunFrames(static_cast<int>(t * 60.f / 2.f));
    // Halfway: place 1 moves toward place 0, still showing its old horn.
    const engine::Vec2 mid = previews[1]->transform().position();
    EXPECT_LT(engine::Vec2::Distance(mid, previews[0]->initialPos), engine::Vec2::Distance(home1, previews[0]->initialPos));
    EXPECT_EQ(Sprite(0)->color, MyColors::TRANSPARENT);

    // A whole slide more, plus 3 spare frames for rounding. With 0.2 s that is 15 frames, 21 since
    // the release: the slide is over, but the fade of place 2 is not.
    RunFrames(static_cast<int>(t * 60.f) + 3);
    // A preview never changes its place for good. It slides toward its neighbor, then stands at
    // home again with the sprite of the horn that moved up.
    EXPECT_EQ(previews[1]->transform().position(), home1);
    ExpectShows(0, queue->nextHorns[0]);
    ExpectShows(1, queue->nextHorns[1]);
    EXPECT_EQ(Sprite(2)->sprite,
              SpriteProvider::GetHornSprite(queue->nextHorns[2]->type, queue->nextHorns[2]->color));
    EXPECT_LT(Sprite(2)->color.a, 1.f);  // fading in
    RunFrames(static_cast<int>(t * 60.f) + 3);
    EXPECT_FLOAT_EQ(Sprite(2)->color.a, 1.f);
}

TEST_F(HornPreviewTest, ReplacedHornsShowAtOnceWithoutASlide) {
    Build(10);
    const engine::Vec2 home1 = previews[1]->initialPos;
    queue->AddTurbo(TurboType::LASER);
    // No frame runs between AddTurbo and these checks, so the sprites must change inside the call
    // and not through an animation.
    ExpectShows(0, queue->nextHorns[0]);
    ExpectShows(1, queue->nextHorns[1]);
    // A slide started by mistake would have moved place 1 away from home within these frames.
    RunFrames(3);
    EXPECT_EQ(previews[1]->transform().position(), home1);
    EXPECT_TRUE(previews[0]->laserParticle->activeSelf());
    EXPECT_FALSE(previews[0]->lightningParticle->activeSelf());

    queue->HornSwitch();  // the laser goes to place 1: its halo goes off
    EXPECT_FALSE(previews[0]->laserParticle->activeSelf());
}

TEST_F(HornPreviewTest, ATurboHaloGoesOffWhenTheLastHornLeavesAnEmptyPlace) {
    Build(0);  // the level's horns are used up: only the turbo is left
    // The turbo raises the allowance by one, so a level with no horns of its own still has exactly
    // one shot.
    queue->AddTurbo(TurboType::LIGHTNING);
    ASSERT_TRUE(previews[0]->lightningParticle->activeSelf());
    Shoot();
    // Half a second, longer than the slide, so the halo is checked after the previews have
    // settled.
    RunFrames(30);
    EXPECT_FALSE(queue->nextHorns[0]);
    EXPECT_EQ(Sprite(0)->color, MyColors::TRANSPARENT);
    EXPECT_FALSE(previews[0]->lightningParticle->activeSelf());
}

TEST_F(HornPreviewTest, TheSlideIsNeverLongerThanTheReload) {
    Build(3);
    for (auto* p : previews) EXPECT_LE(p->animationTime, 0.2f + 1e-6f);  // VELOCITY level 0: 0.2
}

// Adds a count of the switch event, which tells a tap that was accepted from one that was refused.
class LauncherSwitchTest : public LauncherTest {
protected:
    int clicks = 0;
    void SetUp() override {
        LauncherTest::SetUp();
        HornSwitcherController::OnHornSwitchClick.Add([this] { ++clicks; }, this);
    }
    void TearDown() override {
        // The event is static and outlives the fixture, while its handler holds this. Left in
        // place, it would write to a destroyed object when a later test raises the event.
        HornSwitcherController::OnHornSwitchClick.RemoveAll(this);
        LauncherTest::TearDown();
    }
};

TEST_F(LauncherSwitchTest, ASecondTapWithinTheSwitchTimeIsIgnored) {
    Build(10);
    // A copy of the pointers, so the checks below compare which horn stands where and not merely
    // equal colors.
    const auto first = queue->nextHorns;
    switcher->Switch();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(queue->nextHorns[0], first[1]);
    RunFrames(20);  // 0.33 s < switchTime + 0.1
    switcher->Switch();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(queue->nextHorns[0], first[1]);
    // Only 10 frames, 0.17 s, have passed since the refused tap, yet the next one works: a refused
    // tap does not start the wait anew.
    RunFrames(10);  // 0.5 s
    switcher->Switch();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(queue->nextHorns[0], first[0]);
    EXPECT_EQ(queue->nextHorns[2], first[2]);
}

TEST_F(LauncherSwitchTest, NoSwitchWhileNotPlayingOrWithOneHornLeft) {
    Build(2);
    running = false;
    switcher->Switch();
    EXPECT_EQ(clicks, 0);
    running = true;
    // One of the two horns is gone, so the game runs again and only the lack of a second horn can
    // refuse the tap.
    Shoot();
    ASSERT_EQ(HornSpawnerController::AvailableHorns(), 1);
    switcher->Switch();
    EXPECT_EQ(clicks, 0);
}

TEST_F(LauncherSwitchTest, TheTapAreaOfAHiddenControlSwapsNothing) {
    GlobalState::levelID = 2;  // a player without the switch: hidden here
    Build(10);
    ASSERT_FALSE(switcher->gameObject()->activeInHierarchy());
    engine::UIButton* tap = nullptr;
    // The true argument includes inactive objects; the button has to be found even if it is hidden
    // along with the control.
    for (engine::UIButton* b : scene().FindObjectsOfType<engine::UIButton>(true))
        if (b->gameObject()->name == "SwitchTap") tap = b;
    ASSERT_TRUE(tap);
    const auto before = queue->nextHorns;
    // Raising the click directly skips the pointer hit test, so the refusal has to come from the
    // code behind the button.
    tap->onClick.Raise();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(queue->nextHorns, before);
}

TEST_F(LauncherSwitchTest, ThePreviewsSwingFromEachOthersPlaceBackToTheirOwn) {
    Build(10);
    HornPreviewController* p0 = previews[0];
    HornPreviewController* p1 = previews[1];
    const engine::Vec2 a = p0->initialPos;
    const engine::Vec2 b = p1->initialPos;
    // The switcher's position is the pivot of the swing; the directions below are measured from
    // it.
    const engine::Vec2 c = switcher->transform().position();
    switcher->Switch();

    // At the start each one stands in the direction of the other's place,
    // at the other's size.
    auto direction = [&](engine::Vec2 p) { return (p - c).Normalized(); };
    const engine::Vec2 d0 = direction(p0->transform().position());
    const engine::Vec2 d1 = direction(p1->transform().position());
    // The dot product of two unit vectors is 1 when they point the same way. Only the direction is
    // compared, not the distance from the pivot.
    EXPECT_NEAR(engine::Vec2::Dot(d0, direction(b)), 1.f, 1e-4f);
    EXPECT_NEAR(engine::Vec2::Dot(d1, direction(a)), 1.f, 1e-4f);
    EXPECT_NEAR(p0->transform().localScale.x, p1->initialScale.x, 1e-5f);
    EXPECT_NEAR(p1->transform().localScale.x, p0->initialScale.x, 1e-5f);

    // 8 frames are 0.13 s, in the middle of the swing, so the pivot must be turned.
    RunFrames(8);
    EXPECT_NE(switcher->transform().localRotation, 0.f);
    RunFrames(30);
    // After 38 frames in all the match is exact, without a tolerance: the end of the swing has to
    // restore the stored places and sizes, or small errors would add up over many switches.
    EXPECT_EQ(p0->transform().position(), a);
    EXPECT_EQ(p1->transform().position(), b);
    EXPECT_EQ(p0->transform().localScale, p0->initialScale);
    EXPECT_EQ(switcher->transform().localRotation, 0.f);
}

}  // namespace
}  // namespace morvessa
