// Horns flying through a headless level on the virtual clock: balls, walls,
// bounce limits, second taps and horns meeting.
#include "play/horns/HornTestSupport.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "play/balls/ColoredBallController.h"
#include "engine/Installed.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "play/horns/HornComponents.h"
#include "play/horns/HornController.h"
#include "play/horns/HornSpecialControllers.h"
#include "play/horns/HornTurboControllers.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"

using namespace morvessa;
using engine::Vec2;

namespace {

// Listens to the static ball and horn events and keeps what they report in containers that outlive
// the objects. Horns and balls are freed once they are gone, so the tests use a stored pointer as
// a lookup key and read the recorded result instead of the object itself.
class HornFlightTest : public horntest::HornFlightBase {
protected:
    // Kept in the order the events fire, because the first test checks the order of the hits and
    // not just their number.
    std::vector<ColoredBallController*> hits;
    // Balls broken by each horn as it went (the horn itself is freed then).
    std::map<const void*, int> brokenAtEnd;
    // Balls that played their burst; they are freed right after it.
    std::set<const ColoredBallController*> burst;
    // Counts the releases of the launcher. Several tests expect exactly one, so both a missing and
    // a repeated release show up.
    int unlocked = 0;

    // Each handler is added with `this` as its owner, which is the key TearDown uses to take it
    // off again. The lambdas write straight into the members, so they may only run while the
    // fixture exists.
    void SetUp() override {
        HornFlightBase::SetUp();
        ColoredBallController::OnBallHit.Add([this](ColoredBallController* b) { hits.push_back(b); }, this);
        ColoredBallController::OnBallBroken.Add([this](ColoredBallController* b) { burst.insert(b); }, this);
        GenericHornController::OnHornDestroyed.Add([this](GenericHornController* h) { brokenAtEnd[h] = h->ballsBroken; },
                                                   this);
        GenericHornController::OnHornUnlocked.Add([this](GenericHornController*) { ++unlocked; }, this);
    }
    // These events are static and outlast the fixture. A handler left on one of them would write
    // into the members of a finished test as soon as the next test hits a ball or unlocks a horn.
    void TearDown() override {
        HornFlightBase::TearDown();
        for (auto* e : {&ColoredBallController::OnBallHit, &ColoredBallController::OnBallBroken}) e->RemoveAll(this);
        GenericHornController::OnHornUnlocked.RemoveAll(this);
    }

    // A ball that burst is already freed, so its own flag cannot be asked.
    bool Exploded(const ColoredBallController* ball) {
        // Only the pointer's value is compared here, so this also works for a ball that has been
        // freed.
        if (burst.count(ball) > 0) return true;
        // Walks the balls still in the scene and reads the flag through the match found there, so
        // `ball` itself is not dereferenced.
        for (auto* b : scene().FindObjectsOfType<ColoredBallController>(true))
            if (b == ball) return b->HasExploded();
        // A ball that neither burst nor remains in the scene counts as not exploded.
        return false;
    }
    // Gives -1 for a horn that has not reported its destruction, which keeps it apart from a horn
    // that went without breaking anything and gives 0.
    int BrokenBy(const void* horn) const {
        auto it = brokenAtEnd.find(horn);
        return it == brokenAtEnd.end() ? -1 : it->second;
    }
};

// The balls' heights differ by only 0.04, while the horn climbs at 13 units a second. Handling
// them in creation order would give far, mid, near, so the expected near, mid, far shows that they
// were sorted by distance.
TEST_F(HornFlightTest, ThreeBallsEnteredInOneStepAreHandledNearestFirstAndMakeACombo) {
    // Created far to near, side by side, so all three meet the needle in the same step.
    BallController* far = FixedBall(BallColor::PINK, {0.21f, 2.08f});
    BallController* mid = FixedBall(BallColor::PINK, {-0.21f, 2.04f});
    BallController* near = FixedBall(BallColor::PINK, {0.f, 2.0f});
    auto* horn = Fire("Prefabs/Horn", HornType::NORMAL, BallColor::PINK, {0.f, 1.2f}, {0.f, 13.f});
    RunSeconds(0.5);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0], near);
    EXPECT_EQ(hits[1], mid);
    EXPECT_EQ(hits[2], far);
    // No wall stands in the way, so the horn is still flying after half a second and its counters
    // can be read directly. That has to happen before DestroyMe.
    EXPECT_EQ(horn->ballsBroken, 3);
    EXPECT_EQ(horn->sameColorInteractions, 3);
    // The third useful hit is the first turbo offer, which always emits.
    EXPECT_EQ(turboParticles, 1);
    // The horn reports its combo as it goes, so it is destroyed by hand and given two frames
    // before the last combo is read.
    horn->DestroyMe();
    RunFrames(2);
    ASSERT_FALSE(combos.empty());
    EXPECT_EQ(combos.back(), 3);
}

// The same three useful hits that earn a particle in the test above, here with the hook refusing.
// The check on the hits shows that the horn did reach the third ball, so the zero comes from the
// hook and not from a flight cut short.
TEST_F(HornFlightTest, NoTurboParticlesWhenTheLevelForbidsTurbo) {
    GenericHornController::hooks().turboAllowed = [] { return false; };
    for (int i = 0; i < 3; ++i) FixedBall(BallColor::RED, {0.f, 1.6f + 0.45f * i});
    Fire("Prefabs/Horn", HornType::NORMAL, BallColor::RED, {0.f, 0.8f}, {0.f, 13.f});
    RunSeconds(0.6);
    EXPECT_EQ(hits.size(), 3u);
    EXPECT_EQ(turboParticles, 0);
}

// The horn stands still and the offers are made by calling it directly, with no ball involved. The
// counter is compared before and after each call, which yields the numbers of the offers that
// emitted: a gap of two up to the seventh, then of three, so 10 and 13.
TEST_F(HornFlightTest, TurboOffersEmitOnTheFirstThirdFifthSeventhAndTenth) {
    auto* horn = Fire("Prefabs/Horn", HornType::NORMAL, BallColor::RED, {0.f, 0.f}, {0.f, 0.f});
    std::vector<int> emittedAt;
    for (int offer = 1; offer <= 13; ++offer) {
        const int before = turboParticles;
        horn->EmitTurboParticles({0.f, 0.f});
        if (turboParticles > before) emittedAt.push_back(offer);
    }
    EXPECT_EQ(emittedAt, (std::vector<int>{1, 3, 5, 7, 10, 13}));
}

// Both inner faces lie 2.8 from the origin and the horn moves equally fast along x and y, so it
// meets them together after about 0.3 seconds. Two separate counts would make 2 bounces, over the
// limit of 1, and the horn would be gone.
TEST_F(HornFlightTest, CornerWithTwoWallsInOneStepCountsOneBounce) {
    SetBounce(1);
    Wall({0.f, 3.f}, {6.f, 0.4f});   // top
    Wall({3.f, 0.f}, {0.4f, 6.f});   // right: meets the top at (2.8, 2.8)
    auto* horn = Fire("Prefabs/Horn", HornType::NORMAL, BallColor::BLUE, {0.f, 0.f}, Vec2{1.f, 1.f} * 9.f);
    RunSeconds(0.6);
    ASSERT_FALSE(Gone(horn)) << "one corner is one bounce, within a limit of 1";
    EXPECT_EQ(horn->bounces, 1);
}

// SetBounce is not called here, so a plain wall ends the flight at once. The second wall spans x
// from 7 to 13, well clear of the first one, which ends at 3.
TEST_F(HornFlightTest, WithoutTheBounceHabilityAHornDiesAtTheFirstWallButNotOnABouncyBar) {
    Wall({0.f, 3.f}, {6.f, 0.4f});
    auto* plain = Fire("Prefabs/Horn", HornType::NORMAL, BallColor::BLUE, {0.f, 0.f}, {0.f, 13.f});
    RunSeconds(0.5);
    EXPECT_TRUE(Gone(plain));
    EXPECT_EQ(destroyed, 1);

    Wall({10.f, 3.f}, {6.f, 0.4f}, MyTags::BOUNCY_BAR);
    auto* bouncy = Fire("Prefabs/Horn", HornType::NORMAL, BallColor::BLUE, {10.f, 0.f}, {0.f, 13.f});
    RunSeconds(0.5);
    EXPECT_FALSE(Gone(bouncy));
    // At 13 units a second the horn covers 6.5 units in the half second. The bar's face is at 2.8,
    // so about 3.7 of them are flown back down, and it ends below its starting height.
    EXPECT_LT(bouncy->transform().position().y, 2.f) << "it came back off the bar";
}

TEST_F(HornFlightTest, BlackHornBouncesOnceBreaksAnyColorAndDiesAtTheSecondWall) {
    Wall({0.f, 3.f}, {6.f, 0.4f});
    Wall({0.f, -3.f}, {6.f, 0.4f});
    BallController* other = FixedBall(BallColor::GREEN, {0.f, 1.5f});
    auto* horn = Fire<BlackHornController>("Prefabs/HornBlack", HornType::BLACK, BallColor::BLUE, {0.f, 0.f},
                                           {0.f, 10.f});
    RunSeconds(0.4);
    ASSERT_FALSE(Gone(horn));
    EXPECT_EQ(horn->bounces, 1);
    EXPECT_TRUE(Exploded(other));
    RunSeconds(0.8);
    EXPECT_TRUE(Gone(horn));
    EXPECT_EQ(unlocked, 1) << "the launcher is released when it goes";
}

TEST_F(HornFlightTest, BlackHornSecondTapSlowsThenRedirectsToTheTarget) {
    auto* horn = Fire<BlackHornController>("Prefabs/HornBlack", HornType::BLACK, BallColor::BLUE, {0.f, 0.f},
                                           {0.f, 10.f});
    horn->pointerWorldPosition = [] { return Vec2{2.f, 2.f}; };
    RunFrames(2);
    // The first half of the tap only brakes, from a speed of 10 down to 2. SecondClick then
    // restores the full speed along the new heading.
    horn->SecondClickPre({2.f, 2.f});
    EXPECT_NEAR(horn->rb->velocity().Length(), 2.f, 1e-4f);
    const Vec2 from = horn->rb->position();
    // The target lies level with the horn and to its right, so the new velocity must be purely
    // along x.
    horn->SecondClick({from.x + 3.f, from.y});
    EXPECT_NEAR(horn->rb->velocity().x, 10.f, 1e-4f);
    EXPECT_NEAR(horn->rb->velocity().y, 0.f, 1e-4f);
    // The horn is still on the line x = 0 and no frame has run, so obeying this tap would send it
    // straight down with no x speed left.
    horn->SecondClick({0.f, 0.f});
    EXPECT_NEAR(horn->rb->velocity().x, 10.f, 1e-4f) << "one tap only";
}

// At speed 8 the horn has climbed 1.6 after 0.2 seconds, short of the wall's face at 3.8, and the
// launcher must still be held. It gets there in under half a second, before the second check at
// 0.8.
TEST_F(HornFlightTest, MultipleHornNeverTappedFliesAt8AndReleasesTheLauncherOnlyWhenDestroyed) {
    Wall({0.f, 4.f}, {6.f, 0.4f});
    auto* horn = Fire<MultipleHornController>("Prefabs/HornMultiple", HornType::MULTIPLE, BallColor::RED, {0.f, 0.f},
                                              {0.f, HornController::GetVelocity(HornType::MULTIPLE)});
    RunSeconds(0.2);
    EXPECT_NEAR(horn->rb->velocity().Length(), 8.f, 1e-3f);
    EXPECT_EQ(unlocked, 0);
    RunSeconds(0.6);
    EXPECT_TRUE(Gone(horn));
    EXPECT_EQ(unlocked, 1);
}

TEST_F(HornFlightTest, MultipleHornSplitsIntoThreeChildrenThatNeverBounce) {
    // Wide enough for the side children too: at 45 degrees they drift about as far sideways as
    // they climb, some 2.8 units, and the wall reaches 6 to each side.
    Wall({0.f, 3.f}, {12.f, 0.4f});
    Fire<MultipleHornController>("Prefabs/HornMultiple", HornType::MULTIPLE, BallColor::RED, {0.f, 0.f}, {0.f, 8.f});
    RunFrames(2);
    auto* parent = scene().FindObjectOfType<MultipleHornController>();
    ASSERT_NE(parent, nullptr);
    parent->SecondClick({0.f, 0.f});
    RunFrames(2);
    std::vector<HornController*> children;
    // The search for HornController also returns the parent, as its class derives from it, so the
    // cast filters it out.
    for (auto* h : scene().FindObjectsOfType<HornController>())
        if (!dynamic_cast<MultipleHornController*>(h) && !h->gameObject()->IsDestroyed()) children.push_back(h);
    ASSERT_EQ(children.size(), 3u);
    std::vector<float> xs;
    for (auto* c : children) {
        EXPECT_TRUE(c->isInstance);
        EXPECT_EQ(c->GetMaxBounces(), 0);
        EXPECT_NEAR(c->rb->velocity().Length(), 8.f, 1e-3f);
        xs.push_back(c->rb->velocity().x);
    }
    // The children are sorted by x so that the order in which the scene lists them does not
    // matter. The parent flew straight up, so the two side ones have x speeds of about -5.66 and
    // 5.66.
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], -8.f * 0.70710678f, 1e-3f);
    EXPECT_NEAR(xs[1], 0.f, 1e-3f);
    EXPECT_NEAR(xs[2], 8.f * 0.70710678f, 1e-3f);
    EXPECT_EQ(unlocked, 1) << "only the parent releases the launcher";
    RunSeconds(1.0);
    for (auto* c : scene().FindObjectsOfType<HornController>()) EXPECT_TRUE(c->gameObject()->IsDestroyed());
}

// Two balls at equal distances to the left and right of the impact differ only in color, and only
// the yellow one may break. The third is yellow as well but lies about 5 units below the wall, so
// it shows that the blast has a limited reach.
TEST_F(HornFlightTest, BombAtItsBounceLimitExplodesAtTheWall) {
    Wall({0.f, 3.f}, {6.f, 0.4f});
    BallController* same = FixedBall(BallColor::YELLOW, {0.8f, 2.3f});
    BallController* other = FixedBall(BallColor::BLUE, {-0.8f, 2.3f});
    BallController* farAway = FixedBall(BallColor::YELLOW, {0.f, -2.f});
    auto* bomb = Fire<BombHornController>("Prefabs/HornBomb", HornType::BOMB, BallColor::YELLOW, {0.f, 0.f},
                                          {0.f, 9.f});
    RunSeconds(0.6);
    EXPECT_TRUE(Gone(bomb));
    EXPECT_TRUE(Exploded(same));
    EXPECT_FALSE(Exploded(other));
    EXPECT_FALSE(Exploded(farAway));
    EXPECT_EQ(BrokenBy(bomb), 1);
}

// The bomb has no speed and there is no wall, so nothing but the tap can set it off. The ball is
// about 0.58 away.
TEST_F(HornFlightTest, BombSecondTapExplodesInFlight) {
    BallController* same = FixedBall(BallColor::YELLOW, {0.5f, 0.3f});
    auto* bomb = Fire<BombHornController>("Prefabs/HornBomb", HornType::BOMB, BallColor::YELLOW, {0.f, 0.f},
                                          {0.f, 0.f});
    RunFrames(2);
    bomb->SecondClick({0.f, 0.f});
    RunFrames(2);
    EXPECT_TRUE(Gone(bomb));
    EXPECT_TRUE(Exploded(same));
}

TEST_F(HornFlightTest, HornMeetingAHornDestroysBoth) {
    auto* standing = Fire("Prefabs/Horn", HornType::NORMAL, BallColor::RED, {0.f, 2.f}, {0.f, 0.f});
    auto* shooter = Fire("Prefabs/Horn", HornType::NORMAL, BallColor::RED, {0.f, 0.f}, {0.f, 13.f});
    RunSeconds(0.4);
    EXPECT_TRUE(Gone(shooter));
    EXPECT_TRUE(Gone(standing));
    EXPECT_EQ(destroyed, 2);
}

// The trailing `true` passed to Fire is what sets these two apart from the pair in the test above,
// which destroys itself on meeting. Each moves 2.4 along x in 0.4 seconds, so the left one ends
// near 1.4, well past the crossing point.
TEST_F(HornFlightTest, ChildrenOfAMultipleHornIgnoreOtherHorns) {
    auto* left = Fire("Prefabs/Horn", HornType::NORMAL, BallColor::RED, {-1.f, 0.f}, {6.f, 6.f}, true);
    auto* right = Fire("Prefabs/Horn", HornType::NORMAL, BallColor::RED, {1.f, 0.f}, {-6.f, 6.f}, true);
    RunSeconds(0.4);  // they cross at (0, 1)
    EXPECT_FALSE(Gone(left));
    EXPECT_FALSE(Gone(right));
    EXPECT_GT(left->transform().position().x, 0.5f);
}

// The red ball at height 3 is there to show where the horn stopped: a horn that got past the blue
// one would break it too and report 2.
TEST_F(HornFlightTest, PlainHornStopsOnAnotherColorAndReportsItsCombo) {
    FixedBall(BallColor::RED, {0.f, 1.f});
    BallController* blue = FixedBall(BallColor::BLUE, {0.f, 2.f});
    BallController* behind = FixedBall(BallColor::RED, {0.f, 3.f});
    auto* horn = Fire("Prefabs/Horn", HornType::NORMAL, BallColor::RED, {0.f, 0.f}, {0.f, 13.f});
    RunSeconds(0.6);
    EXPECT_TRUE(Gone(horn));
    EXPECT_FALSE(Exploded(blue));
    EXPECT_FALSE(Exploded(behind));
    EXPECT_EQ(BrokenBy(horn), 1);
}

TEST_F(HornFlightTest, LightningWithNoOtherBallOfThatColorStrikesNothingButHitsTheBall) {
    BallController* touched = FixedBall(BallColor::GREEN, {0.f, 1.5f});
    BallController* otherColor = FixedBall(BallColor::RED, {2.f, 1.5f});
    auto made = templates->Instantiate("Prefabs/HornLightning", Vec2{0.f, 0.f}, nullptr, scene());
    ASSERT_TRUE(made.ok()) << made.ErrorText();
    auto* lightning = made.value()->GetComponent<LightningHornController>();
    lightning->rb = made.value()->GetComponent<engine::Rigidbody2D>();
    lightning->rb->SetVelocity({0.f, 13.f});
    RunSeconds(0.5);
    EXPECT_TRUE(Gone(lightning));
    // Zero and not -1, so the horn did report its end. The ball it touched explodes but is not
    // part of this count, which covers only the balls struck.
    EXPECT_EQ(BrokenBy(lightning), 0);
    EXPECT_TRUE(Exploded(touched));
    EXPECT_FALSE(Exploded(otherColor));
    EXPECT_EQ(unlocked, 1) << "released at once";
}

// The two green balls stand 2 units to either side of the flight line, out of the horn's own way,
// so only the strike can reach them. The count is 2 and not 3 because the touched ball is left
// out.
TEST_F(HornFlightTest, LightningStrikesOtherBallsOfTheTouchedColor) {
    FixedBall(BallColor::GREEN, {0.f, 1.5f});
    BallController* a = FixedBall(BallColor::GREEN, {2.f, 3.f});
    BallController* b = FixedBall(BallColor::GREEN, {-2.f, 3.f});
    BallController* red = FixedBall(BallColor::RED, {2.f, -2.f});
    auto made = templates->Instantiate("Prefabs/HornLightning", Vec2{0.f, 0.f}, nullptr, scene());
    ASSERT_TRUE(made.ok());
    auto* lightning = made.value()->GetComponent<LightningHornController>();
    made.value()->GetComponent<engine::Rigidbody2D>()->SetVelocity({0.f, 13.f});
    RunSeconds(1.0);
    EXPECT_EQ(BrokenBy(lightning), 2);
    EXPECT_TRUE(Exploded(a));
    EXPECT_TRUE(Exploded(b));
    EXPECT_FALSE(Exploded(red));
}

// The horn bursts on the green ball at height 1.5. Both red balls differ from it in color, so only
// distance decides: one is about 1.04 away from it, the other 5. The touched ball is again not
// counted.
TEST_F(HornFlightTest, DebacleWaveBreaksTheBallsAround) {
    GenericHornController::hooks().debacleSize = [] { return 3.f; };
    FixedBall(BallColor::GREEN, {0.f, 1.5f});
    BallController* near = FixedBall(BallColor::RED, {1.f, 1.8f});
    BallController* far = FixedBall(BallColor::RED, {0.f, -3.5f});
    auto made = templates->Instantiate("Prefabs/HornDebacle", Vec2{0.f, 0.f}, nullptr, scene());
    ASSERT_TRUE(made.ok());
    auto* debacle = made.value()->GetComponent<DebacleHornController>();
    made.value()->GetComponent<engine::Rigidbody2D>()->SetVelocity({0.f, 13.f});
    RunSeconds(1.0);
    EXPECT_EQ(BrokenBy(debacle), 1);
    EXPECT_TRUE(Exploded(near));
    EXPECT_FALSE(Exploded(far));
}

// Only two members are set, so the text also pins the defaults of the other flags. The comparison
// is exact, including the capital letters of True and False and the order of the entries.
TEST(HitResultText, ReadsLikeTheLog) {
    HitResult r;
    r.wasValid = true;
    r.ballsBroken = 2;
    EXPECT_EQ(ToString(r), "Was valid: True, was useful: False, has collided: False, phantomAvoidance: False, ballsBroken: 2");
}

}  // namespace
