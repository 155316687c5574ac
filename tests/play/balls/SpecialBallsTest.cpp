// The special balls and the blasts, on the virtual clock with the game's own
// templates: what each horn does to each kind, what each blast reaches, the
// explosive chain, the multicolor burst, the rough ball's fuse and the core.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BallTestSupport.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "play/balls/BarControllers.h"
#include "play/balls/Blasts.h"
#include "play/balls/CoreController.h"
#include "play/balls/DarkHoleController.h"
#include "play/balls/GiftController.h"
#include "play/balls/RoughBallController.h"
#include "play/balls/SpecialBalls.h"
#include "play/balls/SpecialBallHooks.h"
#include "play/balls/Vulnerators.h"
#include "play/balls/GameLayers.h"
#include "engine/physics/PhysicsLayers.h"
#include "core/GlobalState.h"
#include "play/horns/HornController.h"

using namespace morvessa;
using balltest::BallTest;

namespace {

// Counts what the special balls report while a test runs.
struct Reports {
    std::vector<std::int32_t> exploded, combos, addedTime, roughExploded, bombExploded;
    int coreHits = 0;
    int generated = 0;
    std::vector<BallBaseController*> made;
    // The events are static, so each handler is registered with this as its owner and the
    // destructor removes them by that owner. The handlers write through this, so a copy or a moved
    // object would not receive the reports.
    Reports() {
        ExplosiveBallController::OnExploded.Add([this](std::int32_t n) { exploded.push_back(n); }, this);
        ExplosiveBallController::OnDidCombo.Add([this](std::int32_t n) { combos.push_back(n); }, this);
        ClockBallController::OnAddTime.Add([this](std::int32_t s) { addedTime.push_back(s); }, this);
        RoughBallController::OnExploded.Add([this](std::int32_t n) { roughExploded.push_back(n); }, this);
        Explosion::OnExploded.Add([this](std::int32_t n) { bombExploded.push_back(n); }, this);
        CoreController::OnCoreHit.Add([this] { ++coreHits; }, this);
        BallBaseController::OnGenerate.Add([this](BallBaseController*, std::vector<BallBaseController*> balls) {
            // The total adds up over several bursts, while made keeps just the latest one. The
            // pointers in it are not owned and are good only while those balls live.
            generated += static_cast<int>(balls.size());
            made = balls;
        }, this);
    }
    ~Reports() {
        ExplosiveBallController::OnExploded.RemoveAll(this);
        ExplosiveBallController::OnDidCombo.RemoveAll(this);
        ClockBallController::OnAddTime.RemoveAll(this);
        RoughBallController::OnExploded.RemoveAll(this);
        Explosion::OnExploded.RemoveAll(this);
        CoreController::OnCoreHit.RemoveAll(this);
        BallBaseController::OnGenerate.RemoveAll(this);
    }
};

class SpecialBallsTest : public BallTest {
protected:
    // Gives null after a logged failure when the template cannot be made. It does not call the
    // ball's SetUp, so the object keeps its template values unless the test sets them.
    template <class T>
    T* Make(const std::string& path, engine::Vec2 at) {
        auto made = templates->Instantiate(path, at, nullptr, scene());
        EXPECT_TRUE(made.ok()) << made.ErrorText();
        if (!made) return nullptr;
        return made.value()->GetComponent<T>();
    }
    // Every kind is set up as a NORMAL ball without a gift; what makes it special is the template
    // and the component T on it. A gift seen later therefore did not come from this SetUp.
    template <class T>
    T* MakeBall(const std::string& path, BallColor color, engine::Vec2 at) {
        T* ball = Make<T>(path, at);
        if (ball) ball->SetUp(BallSettings(BallType::NORMAL, color, std::nullopt), 2.f);
        return ball;
    }
    // Counted through the scene: a destroyed object is freed at the end of its
    // frame, so a pointer kept from before cannot be asked.
    template <class T>
    int LiveComponents() {
        int n = 0;
        for (auto* c : scene().FindObjectsOfType<T>(true))
            if (!c->gameObject()->IsDestroyed()) ++n;
        return n;
    }
    int LiveDarkHoles() { return LiveComponents<DarkHoleController>(); }
    int LiveOf(const char* tag) { return CountLive(tag); }
    // Counts gifts that have left their ball and are still in the scene. Gifts still carried by a
    // ball are not counted.
    int DetachedGifts() {
        int n = 0;
        for (auto* gift : scene().FindObjectsOfType<GiftController>(true))
            if (!gift->gameObject()->IsDestroyed() && gift->isDetached) ++n;
        return n;
    }
};

enum class Kind { EXPLOSIVE, CLOCK, BLACK, MULTICOLOR };

// One row of the hit table. Rows are filled by position, so a change in the order of the fields
// must be made in every row as well.
struct HitCase {
    Kind kind;
    HornType horn;
    bool sameColor;
    // expected
    bool useful;
    bool collided;
    // Compared with IsInmune right after the hit, because a dying ball turns immune at the touch
    // and is removed later.
    bool dies;
    int blasts;      // OnExploded reports
    int timeGiven;   // seconds the clock reported
    int darkHoles;
    int newBalls;
};

}  // namespace

// Runs each row on a new red ball: one frame to settle, one hit, then 0.3 seconds for the effects
// to show. A useful hit and a stopped horn are separate results: on the clock ball the rainbow
// horn gives its 5 seconds and collides too, while a normal horn of the right color gives them
// without colliding.
TEST_F(SpecialBallsTest, WhatEachHornDoesToEachSpecialBall) {
    const std::vector<HitCase> cases = {
        {Kind::EXPLOSIVE, HornType::NORMAL, true, true, false, true, 1, 0, 0, 0},
        // A wrong color as the first contact removes it without a blast.
        {Kind::EXPLOSIVE, HornType::NORMAL, false, false, true, true, 0, 0, 0, 0},
        {Kind::EXPLOSIVE, HornType::PHANTOM, false, false, false, false, 0, 0, 0, 0},
        {Kind::EXPLOSIVE, HornType::BLACK, false, true, false, true, 1, 0, 0, 0},
        {Kind::CLOCK, HornType::NORMAL, true, true, false, true, 0, 5, 0, 0},
        {Kind::CLOCK, HornType::MULTIPLE, false, false, true, true, 0, 0, 0, 0},
        {Kind::CLOCK, HornType::RAINBOW, false, true, true, true, 0, 5, 0, 0},
        {Kind::BLACK, HornType::NORMAL, true, false, true, true, 0, 0, 1, 0},
        {Kind::BLACK, HornType::BLACK, true, false, true, true, 0, 0, 1, 0},
        {Kind::BLACK, HornType::RAINBOW, true, false, true, true, 0, 0, 1, 0},
        // Stopped, and the ball stays.
        {Kind::BLACK, HornType::PHANTOM, true, false, true, false, 0, 0, 0, 0},
        {Kind::MULTICOLOR, HornType::NORMAL, true, false, true, true, 0, 0, 0, 5},
        {Kind::MULTICOLOR, HornType::BOMB, true, false, true, true, 0, 0, 0, 5},
        {Kind::MULTICOLOR, HornType::PHANTOM, true, false, false, false, 0, 0, 0, 0},
    };
    int index = 0;
    for (const HitCase& c : cases) {
        SCOPED_TRACE("case " + std::to_string(index) + ": " + ToString(c.horn));
        // Spreads the cases over a grid of five columns. Case 7 is column 2 of row 1, so it sits
        // at x = -2.5 + 2.4 = -0.1 and y = -4 + 2 = -2.
        const engine::Vec2 at{-2.5f + 1.2f * static_cast<float>(index % 5), -4.f + 2.f * static_cast<float>(index / 5)};
        ++index;
        BallBaseController* ball = nullptr;
        switch (c.kind) {
            case Kind::EXPLOSIVE: ball = MakeBall<ExplosiveBallController>(ExplosiveBallController::kTemplate, BallColor::RED, at); break;
            case Kind::CLOCK: ball = MakeBall<ClockBallController>(ClockBallController::kTemplate, BallColor::RED, at); break;
            case Kind::BLACK: ball = MakeBall<BallBlackController>(BallBlackController::kTemplate, BallColor::RED, at); break;
            case Kind::MULTICOLOR: ball = MakeBall<MulticolorBallController>(MulticolorBallController::kTemplate, BallColor::RED, at); break;
        }
        ASSERT_NE(ball, nullptr);
        RunFrames(1);
        // Taken before the hit, so that a hole left over from an earlier case would not count for
        // this one.
        const int holesBefore = LiveDarkHoles();
        // Created inside the loop so that the counts start from zero for each case and its
        // handlers are gone before the next.
        Reports reports;
        const HitResult r = ball->Interact({c.horn, c.sameColor ? BallColor::RED : BallColor::BLUE, 0});
        // Dying starts at the touch (the object may be gone a moment later).
        const bool dying = ball->IsInmune();
        RunSeconds(0.3);

        EXPECT_TRUE(r.wasValid);
        EXPECT_EQ(r.wasUseful, c.useful);
        EXPECT_EQ(r.hasCollided, c.collided);
        EXPECT_EQ(dying, c.dies);
        EXPECT_EQ(static_cast<int>(reports.exploded.size()), c.blasts);
        int seconds = 0;
        for (std::int32_t s : reports.addedTime) seconds += s;
        EXPECT_EQ(seconds, c.timeGiven);
        EXPECT_EQ(LiveDarkHoles() - holesBefore, c.darkHoles);
        EXPECT_EQ(reports.generated, c.newBalls);
        RunSeconds(3.2);  // dark holes end and bursts settle before the next case
        // Clears what a case leaves behind, such as the five balls of a burst, so it cannot touch
        // the next case. The extra frame lets the destroyed objects be freed.
        for (BallController* b : scene().FindObjectsOfType<BallController>()) b->gameObject()->Destroy();
        RunFrames(1);
    }
}

// Tells apart the reasons for being hit, by distance from the bomb: same color at 0.5 breaks,
// another color at 0.5 does not, a vulnerable ball of another color at 0.6 does, and the same
// color at 1.3 is beyond the 0.8 radius.
TEST_F(SpecialBallsTest, ExplosiveBlastReachesItsColorAndVulnerableBallsWithinItsRadius) {
    auto* bomb = MakeBall<ExplosiveBallController>(ExplosiveBallController::kTemplate, BallColor::PINK, {0.f, 0.f});
    ASSERT_FLOAT_EQ(bomb->BlastRadius(), 0.8f);
    BallController* near = SpawnBall(BallColor::PINK, {0.5f, 0.f});
    BallController* otherColor = SpawnBall(BallColor::BLUE, {-0.5f, 0.f});
    BallController* vulnerable = SpawnBall(BallColor::GREEN, {0.f, 0.6f});
    BallController* far = SpawnBall(BallColor::PINK, {0.f, -1.3f});
    auto* bar = Make<ExplodableBarController>(ExplodableBarController::kTemplate, {0.f, -0.75f});
    RunFrames(1);
    vulnerable->MakeVulnerable(5.f);
    Reports reports;

    // No frame runs between this hit and the checks below, so the whole blast has to happen within
    // the call.
    const HitResult r = bomb->Interact({HornType::NORMAL, BallColor::PINK, 0});
    EXPECT_TRUE(r.wasUseful);
    EXPECT_TRUE(near->HasExploded());
    EXPECT_TRUE(vulnerable->HasExploded());
    EXPECT_FALSE(otherColor->HasExploded());
    EXPECT_FALSE(far->HasExploded());
    EXPECT_TRUE(bar->IsBroken());
    // The two balls count and the broken bar does not.
    EXPECT_EQ(reports.exploded, std::vector<std::int32_t>{2});
    EXPECT_EQ(reports.combos, std::vector<std::int32_t>{2});
    // The blast takes the ball away at once, and its gifts go with the broken balls.
    EXPECT_TRUE(bomb->gameObject()->IsDestroyed());
    EXPECT_TRUE(near->giftController == nullptr);
    ASSERT_EQ(LiveComponents<ExplodableBarController>(), 1) << "broken, the bar plays out before it goes";
    RunSeconds(1.1);
    EXPECT_EQ(LiveComponents<ExplodableBarController>(), 0);
}

TEST_F(SpecialBallsTest, ExplosiveNeighboursGoOffOneAfterAnotherAndTheComboIsCapped) {
    // A row of explosive balls 0.7 apart: each reaches only the next one.
    std::vector<ExplosiveBallController*> row;
    for (int i = 0; i < 3; ++i)
        row.push_back(MakeBall<ExplosiveBallController>(ExplosiveBallController::kTemplate, BallColor::YELLOW,
                                                        {0.7f * static_cast<float>(i), 0.f}));
    // Eight plain balls of its color around the first one.
    for (int i = 0; i < 8; ++i) {
        // Eight steps of 45 degrees close the circle, and its 0.55 radius keeps all the balls
        // within the blast.
        const float a = static_cast<float>(i) * 45.f * engine::kDegToRad;
        SpawnBall(BallColor::YELLOW, {-1.5f + 0.55f * std::cos(a), 2.f + 0.55f * std::sin(a)});
    }
    auto* crowded = MakeBall<ExplosiveBallController>(ExplosiveBallController::kTemplate, BallColor::YELLOW, {-1.5f, 2.f});
    RunFrames(1);
    Reports reports;

    row[0]->Hit();
    RunFrames(1);
    // The first ball is already gone; the three left are its two neighbours and the crowded one.
    // Each neighbour waits a little before going off: still there after 0.05 seconds, gone by
    // about 0.12.
    EXPECT_EQ(LiveOf(MyTags::EXPLOSIVE_BALL), 3);
    RunSeconds(0.05);
    EXPECT_EQ(LiveOf(MyTags::EXPLOSIVE_BALL), 3);
    EXPECT_EQ(reports.exploded.size(), 1u);
    RunSeconds(0.07);
    EXPECT_EQ(LiveOf(MyTags::EXPLOSIVE_BALL), 2);
    EXPECT_EQ(reports.exploded.size(), 2u);
    RunSeconds(0.12);
    EXPECT_EQ(LiveOf(MyTags::EXPLOSIVE_BALL), 1);
    // Each blast counts the balls it reaches: the first finds the second, the second finds the
    // third, and the third finds no one left.
    EXPECT_EQ(reports.exploded, (std::vector<std::int32_t>{1, 1, 0}));

    reports.exploded.clear();
    reports.combos.clear();
    crowded->Hit();
    EXPECT_EQ(reports.exploded, std::vector<std::int32_t>{8});
    // All eight balls are reported as exploded, but the combo is held at its maximum.
    EXPECT_EQ(reports.combos, std::vector<std::int32_t>{GlobalState::maxBallExplodedCombo});
}

TEST_F(SpecialBallsTest, MulticolorBurstsIntoFivePlainBallsSeventyTwoDegreesApart) {
    // The new balls start on one point; here they pass through each other so
    // each keeps the push it was given.
    physics->layers().SetCollides(GameLayers::kBall, GameLayers::kBall, false);
    auto* multi = Make<MulticolorBallController>(MulticolorBallController::kTemplate, {0.f, 0.f});
    auto* prized = Make<MulticolorBallController>(MulticolorBallController::kTemplate, {0.f, 3.f});
    // Sets up the second burst: two red balls instead of one make six in all, and the green one
    // alone carries a gift.
    prized->greenPrize = true;
    prized->redNum = 2;
    RunFrames(1);
    Reports reports;

    multi->Die(true);
    ASSERT_EQ(reports.made.size(), 5u);
    RunFrames(2);
    const std::vector<BallColor> order{BallColor::BLUE, BallColor::RED, BallColor::PINK, BallColor::YELLOW,
                                       BallColor::GREEN};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto* ball = dynamic_cast<BallController*>(reports.made[i]);
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->color, order[i]);
        EXPECT_FALSE(ball->gift.has_value());
        const engine::Vec2 v = ball->gameObject()->GetComponent<engine::Rigidbody2D>()->velocity();
        ASSERT_GT(v.Length(), 0.f);
        // Ball i leaves at 72 degrees times i: blue 0, red 72, pink 144, yellow 216, green 288.
        const float expected = 72.f * static_cast<float>(i);
        float angle = std::atan2(v.y, v.x) * engine::kRadToDeg;
        // The arctangent ends at 180, so yellow comes out as -144 and green as -72, and adding 360
        // gives 216 and 288. The limit is -1 rather than 0 so that blue at, say, -0.2 is not
        // turned into 359.8.
        if (angle < -1.f) angle += 360.f;
        EXPECT_NEAR(angle, expected, 1.f);
    }

    prized->Die(true);
    // The list was replaced by the second burst, hence 6 and not 11.
    ASSERT_EQ(reports.made.size(), 6u);
    for (BallBaseController* made : reports.made) {
        auto* ball = dynamic_cast<BallController*>(made);
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->gift.has_value(), ball->color == BallColor::GREEN) << ToString(ball->color);
    }
    // Vanishing makes no balls.
    auto* vanishing = Make<MulticolorBallController>(MulticolorBallController::kTemplate, {2.f, 3.f});
    RunFrames(1);
    reports.generated = 0;
    vanishing->Vanish();
    RunSeconds(0.3);
    EXPECT_EQ(reports.generated, 0);
    EXPECT_EQ(LiveOf(MyTags::MULTICOLOR_BALL), 0);
}

TEST_F(SpecialBallsTest, RoughBallIgnitesOnlyUnderItsColorAndBlowsUpTheKillableBallsAround) {
    auto* rough = Make<RoughBallController>(RoughBallController::kTemplate, {0.f, 0.f});
    // Set by hand because Make leaves out SetUp.
    rough->color = BallColor::GREEN;
    BallController* green = SpawnBall(BallColor::GREEN, {1.f, 0.f});
    BallController* red = SpawnBall(BallColor::RED, {0.f, -1.f});
    BallController* farGreen = SpawnBall(BallColor::GREEN, {-2.4f, 0.f});
    RunFrames(1);
    auto* roughBody = rough->gameObject()->GetComponent<engine::Rigidbody2D>();
    Reports reports;

    // A ball of another color rolls into it: nothing.
    red->gameObject()->GetComponent<engine::Rigidbody2D>()->SetVelocity({0.f, 3.f});
    RunSeconds(0.5);
    EXPECT_FALSE(rough->IsIgniting());
    // Both bodies are stopped so that the first collision has no influence on the next part.
    roughBody->SetVelocity({0.f, 0.f});
    red->gameObject()->GetComponent<engine::Rigidbody2D>()->SetVelocity({0.f, 0.f});
    // One of its color does: the fuse burns for a second.
    green->gameObject()->GetComponent<engine::Rigidbody2D>()->SetVelocity({-3.f, 0.f});
    // The limit of 60 frames makes a missing ignition fail at the assertion below instead of
    // looping forever.
    for (int i = 0; i < 60 && !rough->IsIgniting(); ++i) RunFrames(1);
    ASSERT_TRUE(rough->IsIgniting());
    // Brackets the one-second fuse: not exploded after 0.9 seconds, exploded after 1.05. The flag
    // comes first and the report with the count follows within another 0.35 seconds.
    RunSeconds(0.9);
    EXPECT_FALSE(rough->hasExploded);
    RunSeconds(0.15);
    EXPECT_TRUE(rough->hasExploded);
    EXPECT_TRUE(reports.roughExploded.empty());
    RunSeconds(0.35);
    EXPECT_EQ(reports.roughExploded, std::vector<std::int32_t>{1});
    // The one ball counted is the green that lit the fuse. The red one, of another color, and the
    // green one placed 2.4 away remain.
    EXPECT_EQ(LiveOf(MyTags::BALL), 2);
    EXPECT_FALSE(red->HasExploded());
    EXPECT_FALSE(farGreen->HasExploded());
    EXPECT_EQ(LiveOf(MyTags::ROUGH_BALL), 0);
}

// Follows one core hit through its whole cycle: the core closes, nearby balls and gates turn
// vulnerable, and after about five seconds everything goes back and the core can be hit again. The
// ball at 2.5 is within its reach and the one at 3.5 is not.
TEST_F(SpecialBallsTest, CoreHitMakesBallsAroundAndGatesVulnerableForItsTimeAndCountsOnce) {
    InstallSpecialBallHooks();
    auto* core = Make<CoreController>(CoreController::kTemplate, {0.f, 0.f});
    BallController* inside = SpawnBall(BallColor::RED, {2.5f, 0.f});
    BallController* outside = SpawnBall(BallColor::RED, {0.f, 3.5f});
    engine::GameObject* gate = scene().CreateObject("Gate");
    auto* swelling = gate->AddComponent<ScaleVulnerator>();
    // The rotating component sits on a child, while the scaling one sits on the gate itself.
    engine::GameObject* leaf = scene().CreateObject("Leaf");
    leaf->transform().SetParent(&gate->transform(), false);
    leaf->AddComponent<RotationChildVulnerator>();
    RunFrames(1);
    Reports reports;
    auto& hooks = GenericHornController::hooks();
    const GenericHornController::Hooks saved = hooks;
    ASSERT_TRUE(hooks.isCoreVulnerable(*core->gameObject()));

    core->Hit();
    // The horn of the hit itself is not destroyed; later horns are.
    EXPECT_TRUE(hooks.isCoreVulnerable(*core->gameObject()));
    RunFrames(1);
    EXPECT_FALSE(hooks.isCoreVulnerable(*core->gameObject()));
    // A hit while the core is closed must be ignored, so the count stays at 1.
    core->Hit();
    EXPECT_EQ(reports.coreHits, 1);
    EXPECT_TRUE(inside->IsVulnerable());
    EXPECT_FALSE(outside->IsVulnerable());
    RunSeconds(0.5);
    EXPECT_TRUE(swelling->isVulnerable);
    // Half a second is enough for the gate to grow from 1 to 1.2 and for the leaf to turn from 0
    // to 90 degrees.
    EXPECT_NEAR(gate->transform().localScale.x, 1.2f, 1e-3f);
    EXPECT_NEAR(leaf->transform().localRotation, 90.f, 1e-3f);

    // Adds up to a little over 5.1 seconds since the hit, just past the end of the vulnerable
    // time. The gate gets another half second to shrink and turn back before its shape is checked.
    RunSeconds(4.6);
    EXPECT_TRUE(core->vulnerable);
    EXPECT_FALSE(inside->IsVulnerable());
    EXPECT_FALSE(swelling->isVulnerable);
    RunSeconds(0.5);
    EXPECT_NEAR(gate->transform().localScale.x, 1.f, 1e-3f);
    EXPECT_NEAR(leaf->transform().localRotation, 0.f, 1e-3f);
    core->Hit();
    EXPECT_EQ(reports.coreHits, 2);
    hooks = saved;
}

// Calls the hooks directly, without a real horn or blast. A breakable bar gives way to both, an
// explodable one just to a blast.
TEST_F(SpecialBallsTest, HornsBreakBreakableBarsAndBlastsBreakExplodableOnes) {
    auto& hooks = GenericHornController::hooks();
    // The hooks are shared by all horns, so the earlier set is kept before installing the new one
    // and put back at the end.
    const GenericHornController::Hooks saved = hooks;
    InstallSpecialBallHooks();
    struct Case {
        const char* bar;
        const char* tag;
        bool byHorn;
        bool breaks;
    };
    const std::vector<Case> cases = {
        {BreakableBarController::kTemplate, MyTags::BREAKABLE_BAR, true, true},
        {BreakableBarController::kTemplate, MyTags::BREAKABLE_BAR, false, true},
        {ExplodableBarController::kTemplate, MyTags::EXPLODABLE_BAR, true, false},
        {ExplodableBarController::kTemplate, MyTags::EXPLODABLE_BAR, false, true},
    };
    float y = -3.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bar) + (c.byHorn ? " by a horn" : " by a blast"));
        // Bars that do not break stay in the scene. The third case leaves its bar standing, so the
        // fourth starts at 1, expects 2 after 0.9 seconds and 1 again after 1.1.
        const int before = LiveOf(c.tag);
        auto made = templates->Instantiate(c.bar, engine::Vec2{0.f, y}, nullptr, scene());
        ASSERT_TRUE(made.ok()) << made.ErrorText();
        y += 1.5f;
        engine::GameObject* bar = made.value();
        RunFrames(1);
        if (c.byHorn) hooks.hitBar(*bar);
        else hooks.explodeBar(*bar);
        auto* box = bar->GetComponent<engine::BoxCollider2D>();
        // A broken bar loses its collider at once, although the object itself stays for about a
        // second.
        EXPECT_EQ(!box->enabled(), c.breaks);
        RunSeconds(0.9);
        EXPECT_EQ(LiveOf(c.tag), before + 1);
        RunSeconds(0.2);
        EXPECT_EQ(LiveOf(c.tag), before + (c.breaks ? 0 : 1));
    }
    hooks = saved;
}

// Distances from the bomb set the order of death: 0.2, 0.5, then the black ball at 0.8. The ball
// at 1.3 is out of reach, and color plays no part.
TEST_F(SpecialBallsTest, BombBlastKillsEveryBallInReachNearestFirst) {
    BallController* nearest = SpawnBall(BallColor::RED, {0.2f, 0.f});
    BallController* second = SpawnBall(BallColor::BLUE, {0.f, 0.5f});
    auto* black = MakeBall<BallBlackController>(BallBlackController::kTemplate, BallColor::RED, {-0.8f, 0.f});
    BallController* outside = SpawnBall(BallColor::RED, {0.f, -1.3f});
    auto* bar = Make<ExplodableBarController>(ExplodableBarController::kTemplate, {0.f, 0.9f});
    engine::GameObject* bomb = scene().CreateObject("Bomb");
    bomb->AddComponent<Explosion>();
    RunFrames(1);
    Reports reports;

    RunSeconds(0.2);
    EXPECT_FALSE(nearest->HasExploded());
    // Steps one frame at a time to stop right when the nearest ball goes, since the second must
    // follow less than 0.05 seconds later.
    for (int i = 0; i < 10 && !nearest->HasExploded(); ++i) RunFrames(1);
    ASSERT_TRUE(nearest->HasExploded());
    EXPECT_FALSE(second->HasExploded());
    EXPECT_TRUE(bar->IsBroken());
    // The count of 3 is reported when the blast starts, before the second and the black ball have
    // died. The bar is not included.
    EXPECT_EQ(reports.bombExploded, std::vector<std::int32_t>{3});
    RunSeconds(0.05);
    EXPECT_TRUE(second->HasExploded());
    // For the black ball, immunity is the sign that it has begun to die.
    EXPECT_FALSE(black->IsInmune());
    RunSeconds(0.05);
    EXPECT_TRUE(black->IsInmune());
    EXPECT_FALSE(outside->HasExploded());
    // The player's blast: the black ball leaves no dark hole.
    EXPECT_EQ(LiveDarkHoles(), 0);
}

TEST_F(SpecialBallsTest, DebacleWaveKillsColoredBallsForTheirRewardAndOthersWithout) {
    BallController* colored = SpawnBall(BallColor::PINK, {1.5f, 0.f});
    auto* black = MakeBall<BallBlackController>(BallBlackController::kTemplate, BallColor::RED, {-1.5f, 0.f});
    BallController* outside = SpawnBall(BallColor::PINK, {0.f, 3.5f});
    auto* wave = Make<ExplosiveWaveController>(ExplosiveWaveController::kTemplate, {0.f, 0.f});
    // A size of 4 must reach the balls 1.5 away and leave the one at 3.5 alone.
    wave->size = 4.f;
    RunFrames(1);
    // Taken while the ball still lives. After the wave the ball may be freed, so the later checks
    // go through the gift and the scene instead.
    GiftController* gift = colored->giftController;

    (void)colored;
    (void)black;
    ASSERT_NE(gift, nullptr);
    RunSeconds(0.8);
    EXPECT_EQ(LiveOf(MyTags::BALL), 1);
    EXPECT_EQ(LiveOf(MyTags::BLACK_BALL), 0);
    EXPECT_TRUE(gift->isDetached);
    // Unlike the bomb blast, the wave lets the black ball leave its dark hole.
    EXPECT_EQ(LiveDarkHoles(), 1);
    EXPECT_FALSE(outside->HasExploded());
    auto liveWaves = [this] {
        int n = 0;
        for (auto* w : scene().FindObjectsOfType<ExplosiveWaveController>(true)) n += w->gameObject()->IsDestroyed() ? 0 : 1;
        return n;
    };
    // The wave outlives its kills: still there after 0.8 seconds and gone by 1.8.
    EXPECT_EQ(liveWaves(), 1);
    (void)wave;
    RunSeconds(1.0);
    EXPECT_EQ(liveWaves(), 0);
}

TEST_F(SpecialBallsTest, DarkHoleDrawsBallsInAndKillsAtMostOneEveryTwentiethOfASecond) {
    engine::GameObject* object = DarkHoleController::CreatePlain(scene(), {0.f, 0.f});
    auto* hole = object->GetComponent<DarkHoleController>();
    hole->duration = 3.f;
    std::vector<BallBaseController*> balls;
    // Three balls at the same distance, 120 degrees apart, so that they fall due at about the same
    // time and the hole itself must space out their deaths.
    for (float angle : {90.f, 210.f, 330.f}) {
        const float a = angle * engine::kDegToRad;
        balls.push_back(SpawnBall(BallColor::BLUE, {0.3f * std::cos(a), 0.3f * std::sin(a)}));
    }
    BallController* pulled = SpawnBall(BallColor::RED, {0.f, -0.62f});
    // A ball that vanishes goes 0.2 s later: its removal keeps the spacing.
    std::vector<double> goneAt;
    // Notes the game time of each death among the three. Other balls, such as the pulled one, are
    // filtered out by comparing addresses, without looking into the ball.
    BallBaseController::OnBallDied.Add([&](BallBaseController* ball) {
        if (std::find(balls.begin(), balls.end(), ball) != balls.end()) goneAt.push_back(engine->time().time());
    }, this);
    RunFrames(2);
    for (int frame = 0; frame < 60 && goneAt.size() < 3; ++frame) RunFrames(1);
    ASSERT_EQ(goneAt.size(), 3u);
    // The tiny tolerance absorbs rounding in the summed frame times.
    for (std::size_t i = 1; i < goneAt.size(); ++i) EXPECT_GE(goneAt[i] - goneAt[i - 1], 0.05 - 1e-6);
    BallBaseController::OnBallDied.RemoveAll(this);
    (void)pulled;
    // Longer than the hole's duration of 3 seconds, so it must have ended by now.
    RunSeconds(3.1);
    EXPECT_TRUE(hole->ended);
}

TEST_F(SpecialBallsTest, BallCrasherRemovesTheBallsThatRunIntoItWithoutReward) {
    engine::GameObject* crasher = scene().CreateObject("Crasher");
    // On the scenery layer, as the walls are, so that the ball runs into it.
    crasher->layer = physics->layers().NameToLayer(GameLayers::SCENARY);
    crasher->AddComponent<engine::BoxCollider2D>()->size = {0.3f, 2.f};
    crasher->AddComponent<BallCrasher>();
    BallController* ball = SpawnBall(BallColor::YELLOW, {-1.f, 0.f});
    RunFrames(1);
    ball->gameObject()->GetComponent<engine::Rigidbody2D>()->SetVelocity({4.f, 0.f});
    // At 4 units a second the ball covers the 0.85 to the crasher's face in at most 0.21 seconds,
    // and a vanishing ball takes another 0.2 to go, so half a second is enough.
    RunSeconds(0.5);
    EXPECT_EQ(LiveOf(MyTags::BALL), 0);
    // The ball was spawned with a score gift, so finding none detached shows that the reward was
    // withheld.
    EXPECT_EQ(DetachedGifts(), 0);
}
