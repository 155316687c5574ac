/*
 * Pins down what a horn hit does to a ball: the HitResult that Interact returns, and the ball's
 * later death, split, growth or gift release. Interact gives its verdict immediately, while
 * shrinking, growing and the break reports take game time, so tests check the state right after
 * the call and again after RunSeconds. Static events such as OnGenerate and OnBallBroken are heard
 * through listeners that capture locals by reference, so each test removes its listener before
 * those locals go away.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "BallTestSupport.h"
#include "play/balls/BallGlowController.h"
#include "play/balls/GiftController.h"
#include "play/balls/SpecialBalls.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/render/SpriteRenderer.h"

using namespace morvessa;
using balltest::BallTest;

namespace {

// One row of the verdict table: the first three fields describe the horn, the rest what the hit
// must report and do to the ball.
struct HitCase {
    HornType horn;
    bool sameColor;
    // Balls this horn had already broken before the hit. It matters for a NORMAL horn on another
    // color: with 0 the ball splits, with 2 the horn still collides but no copy appears.
    int hornBrokeBefore;
    // expected
    bool useful;
    // Independent of useful: a RAINBOW horn on another color both breaks the ball and collides,
    // while a BLACK one breaks it without colliding.
    bool collided;
    bool phantom;
    int broken;
    bool dies;
    // A split must show up twice, as one more live ball and as one ball passed to OnGenerate.
    bool splits;
};

class BallHitRulesTest : public BallTest {};

}  // namespace

TEST_F(BallHitRulesTest, VerdictOfEachHornOnSameAndOtherColor) {
    // The last three rows expect a valid hit with no effect, even for LASER and DEBACLE on their
    // own color, so those horns must not break balls through Interact.
    const std::vector<HitCase> cases = {
        {HornType::NORMAL, true, 0, true, false, false, 1, true, false},
        {HornType::NORMAL, false, 0, false, true, false, 0, false, true},
        {HornType::NORMAL, false, 2, false, true, false, 0, false, false},
        {HornType::MULTIPLE, false, 0, false, true, false, 0, false, true},
        {HornType::BOMB, true, 3, true, false, false, 1, true, false},
        {HornType::PHANTOM, true, 0, true, false, false, 1, true, false},
        {HornType::PHANTOM, false, 0, false, false, true, 0, false, false},
        {HornType::RAINBOW, false, 0, true, true, false, 1, true, false},
        {HornType::BLACK, false, 0, true, false, false, 1, true, false},
        {HornType::LIGHTNING, false, 0, false, false, false, 0, false, false},
        {HornType::LASER, true, 0, false, false, false, 0, false, false},
        {HornType::DEBACLE, true, 0, false, false, false, 0, false, false},
    };
    // Moves each case along a diagonal by about 0.94; case 3, for example, stands at (-1.5, -2.6).
    int index = 0;
    for (const HitCase& c : cases) {
        SCOPED_TRACE(ToString(c.horn) + (c.sameColor ? " same" : " other") + " broke " + std::to_string(c.hornBrokeBefore));
        // Far apart: no case's ball (or split copy) touches another's.
        BallController* ball = SpawnBall(BallColor::RED, {-3.f + 0.5f * index, -5.f + 0.8f * index});
        ++index;
        RunFrames(1);
        // Counted after the case's own ball is born and compared in the same frame as the hit. A
        // dying ball is still live then, so a break gives a difference of 0 and a split gives 1.
        const int before = CountLive("Ball");
        int generated = 0;
        auto id = BallBaseController::OnGenerate.Add([&](BallBaseController*, std::vector<BallBaseController*> made) {
            generated += static_cast<int>(made.size());
        });

        // The target is always red, so sameColor only chooses the horn's color.
        HornHit horn{c.horn, c.sameColor ? BallColor::RED : BallColor::BLUE, c.hornBrokeBefore};
        HitResult r = ball->Interact(horn);
        BallBaseController::OnGenerate.Remove(id);

        EXPECT_TRUE(r.wasValid);
        EXPECT_EQ(r.wasUseful, c.useful);
        EXPECT_EQ(r.hasCollided, c.collided);
        EXPECT_EQ(r.phantomAvoidance, c.phantom);
        EXPECT_EQ(r.ballsBroken, c.broken);
        EXPECT_EQ(ball->HasExploded(), c.dies);
        EXPECT_EQ(CountLive("Ball") - before, c.splits ? 1 : 0);
        EXPECT_EQ(generated, c.splits ? 1 : 0);
        RunSeconds(0.5);  // let deaths and growth finish before the next case
    }
}

TEST_F(BallHitRulesTest, ImmuneBallIsNotAValidTarget) {
    BallController* ball = SpawnBall(BallColor::GREEN, {0.f, 0.f});
    RunFrames(1);
    ball->inmune = true;
    // The horn has the ball's own color, which would break it under NORMAL if immunity were not
    // tested first. One ball serves every horn because no hit may change it.
    for (HornType type : kHornTypeMembers) {
        HitResult r = ball->Interact({type, BallColor::GREEN, 0});
        EXPECT_FALSE(r.wasValid);
        EXPECT_FALSE(r.wasUseful);
        EXPECT_FALSE(r.hasCollided);
    }
    EXPECT_FALSE(ball->HasExploded());
}

TEST_F(BallHitRulesTest, VulnerableBallBreaksUnderAnyColorForItsTime) {
    BallController* ball = SpawnBall(BallColor::PINK, {0.f, 0.f});
    BallController* other = SpawnBall(BallColor::PINK, {2.f, 0.f});
    RunFrames(1);
    ball->MakeVulnerable(1.f);
    // This second ball is never hit, so its state can run out and show the return to pink.
    other->MakeVulnerable(1.f);
    EXPECT_EQ(ball->image->sprite.name(), "ball_white");
    EXPECT_TRUE(ball->CanBeKilled(BallColor::BLUE));
    // A blue NORMAL horn on a pink ball would otherwise collide and split it, so a useful hit here
    // comes from the vulnerable state alone.
    HitResult r = ball->Interact({HornType::NORMAL, BallColor::BLUE, 0});
    EXPECT_TRUE(r.wasUseful);
    EXPECT_TRUE(ball->HasExploded());

    RunSeconds(1.05);
    EXPECT_FALSE(other->IsVulnerable());
    EXPECT_EQ(other->image->sprite.name(), "ball_pink");
    EXPECT_FALSE(other->CanBeKilled(BallColor::BLUE));
}

TEST_F(BallHitRulesTest, SplitMakesAGiftlessCopyNearbyAndBothGrowImmune) {
    BallController* ball = SpawnBall(BallColor::YELLOW, {0.f, 0.f});
    RunFrames(1);
    std::vector<BallBaseController*> made;
    BallBaseController* original = nullptr;
    auto id = BallBaseController::OnGenerate.Add([&](BallBaseController* o, std::vector<BallBaseController*> balls) {
        original = o;
        made = balls;
    });
    HitResult r = ball->Interact({HornType::NORMAL, BallColor::BLUE, 0});
    BallBaseController::OnGenerate.Remove(id);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(original, ball);
    auto* copy = dynamic_cast<BallController*>(made[0]);
    ASSERT_NE(copy, nullptr);

    EXPECT_TRUE(r.hasCollided);
    // The offset is the ball's size times 0.06, here 2 * 0.06 = 0.12.
    EXPECT_NEAR(engine::Vec2::Distance(copy->transform().position(), ball->transform().position()), 2.f * 0.06f, 1e-4f);
    EXPECT_EQ(copy->color, BallColor::YELLOW);
    EXPECT_FALSE(copy->hasGift);
    EXPECT_FALSE(copy->gift.has_value());
    EXPECT_TRUE(ball->gift.has_value());
    // Right after the split the original is at half its full size of 2 and grows back from there.
    EXPECT_FLOAT_EQ(ball->transform().localScale.x, 1.f);

    // While growing, both let horns through.
    RunFrames(3);
    // Yellow on yellow would normally break the ball, so an invalid hit shows that the growing
    // ball ignores it.
    EXPECT_FALSE(ball->Interact({HornType::NORMAL, BallColor::YELLOW, 0}).wasValid);
    EXPECT_FALSE(copy->Interact({HornType::NORMAL, BallColor::YELLOW, 0}).wasValid);
    EXPECT_LT(ball->transform().localScale.x, 2.f);

    RunSeconds(0.3);
    EXPECT_FALSE(ball->IsInmune());
    EXPECT_FALSE(copy->IsInmune());
    EXPECT_FLOAT_EQ(ball->transform().localScale.x, 2.f);
    EXPECT_FLOAT_EQ(copy->transform().localScale.x, 2.f);
}

TEST_F(BallHitRulesTest, PositiveDeathReleasesTheGiftThenReportsTheBreak) {
    BallController* ball = SpawnBall(BallColor::BLUE, {0.f, 0.f});
    RunFrames(1);
    // Taken before the death, because the gift has to be followed after it leaves the ball.
    GiftController* gift = ball->giftController;
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(gift->gameObject()->activeSelf());

    int broken = 0, died = 0;
    auto b = ColoredBallController::OnBallBroken.Add([&](ColoredBallController* c) { broken += c == ball; });
    auto d = BallBaseController::OnBallDied.Add([&](BallBaseController* c) { died += c == ball; });
    ball->Die(true);
    EXPECT_TRUE(gift->isDetached);
    // Detaching happens inside Die, before the ball shrinks away. With no parent left, the gift is
    // not destroyed along with the ball.
    EXPECT_EQ(gift->transform().parent(), nullptr);
    EXPECT_TRUE(ball->IsInmune());
    ball->Die(true);  // dying already: nothing more

    // The break is reported when the shrinking ends, between 0.1 and 0.25 s after Die. A count of
    // exactly 1 also shows that the second Die started no second report.
    RunSeconds(0.1);
    EXPECT_EQ(broken, 0);
    EXPECT_LT(ball->transform().localScale.x, 2.f);
    RunSeconds(0.15);
    EXPECT_EQ(broken, 1);
    EXPECT_EQ(died, 1);
    EXPECT_FALSE(gift->gameObject()->IsDestroyed());
    ColoredBallController::OnBallBroken.Remove(b);
    BallBaseController::OnBallDied.Remove(d);
}

TEST_F(BallHitRulesTest, NegativeDeathAndVanishKeepTheGiftButStillReportTheBreak) {
    BallController* cleared = SpawnBall(BallColor::BLUE, {0.f, 0.f});
    BallController* vanished = SpawnBall(BallColor::RED, {1.f, 0.f});
    RunFrames(1);
    GiftController* g1 = cleared->giftController;
    GiftController* g2 = vanished->giftController;
    int broken = 0;
    auto b = ColoredBallController::OnBallBroken.Add([&](ColoredBallController*) { ++broken; });
    cleared->Die(false);
    vanished->Vanish();
    EXPECT_FALSE(g1->isDetached);
    EXPECT_FALSE(g2->isDetached);
    // Vanish reports a break in the end like a death, but the ball does not count as exploded.
    EXPECT_FALSE(vanished->HasExploded());
    RunSeconds(0.25);
    EXPECT_EQ(broken, 2);
    // Gifts that were not detached go away with their balls.
    EXPECT_EQ(CountLive("Gift"), 0);
    ColoredBallController::OnBallBroken.Remove(b);
}

TEST_F(BallHitRulesTest, DelayedDeathWaitsInGameTime) {
    BallController* ball = SpawnBall(BallColor::GREEN, {0.f, 0.f});
    RunFrames(1);
    ball->Die(true, 0.5f);
    // With the time scale at 0, sixty frames pass without using up any of the 0.5 s delay.
    engine->time().SetTimeScale(0.f);
    RunFrames(60);
    EXPECT_FALSE(ball->HasExploded());
    engine->time().SetTimeScale(1.f);
    RunSeconds(0.52);
    EXPECT_TRUE(ball->HasExploded());
}

TEST_F(BallHitRulesTest, OtherColorOnAnExplosiveBallRemovesItQuietly) {
    auto made = templates->Instantiate(ExplosiveBallController::kTemplate, engine::Vec2{0.f, 0.f}, nullptr, scene());
    ASSERT_TRUE(made.ok()) << made.ErrorText();
    auto* ball = made.value()->GetComponent<ExplosiveBallController>();
    ball->SetUp(BallSettings(BallType::EXPLOSIVE, BallColor::RED, std::nullopt), 2.f);
    RunFrames(1);
    EXPECT_EQ(ball->type, BallType::EXPLOSIVE);
    HitResult r = ball->Interact({HornType::NORMAL, BallColor::BLUE, 0});
    EXPECT_TRUE(r.hasCollided);
    EXPECT_TRUE(ball->HasExploded());
    // The one object counted is the explosive ball itself, dying but not yet removed.
    EXPECT_EQ(CountLive("Ball") + CountLive("ExplosiveBall"), 1);  // no copy
    RunSeconds(0.25);
    EXPECT_EQ(CountLive("ExplosiveBall"), 0);
}

TEST_F(BallHitRulesTest, SplitCopySitsAtAWholeDegreeAngleScaledByTheBallsSize) {
    BallController* ball = SpawnBall(BallColor::RED, {0.3f, -1.1f});
    // A size other than the usual 2 shows that the offset scales with it: 1.7 * 0.06 = 0.102.
    ball->SetUp(BallSettings(BallType::NORMAL, BallColor::RED, std::nullopt), 1.7f);
    RunFrames(1);
    BallController* copy = nullptr;
    auto id = BallBaseController::OnGenerate.Add([&](BallBaseController*, std::vector<BallBaseController*> made) {
        copy = dynamic_cast<BallController*>(made.at(0));
    });
    const engine::Vec2 at = ball->transform().position();
    // The angle is the first draw of the split: whole degrees in [0, 360).
    engine->random().Seed(10);
    // A second generator with the same seed predicts the split's draw. Seeding comes right before
    // Interact, with no frame between, so nothing else can use up the first number.
    const int angle = engine::Random(10u).Range(0, 360);
    ball->Interact({HornType::NORMAL, BallColor::BLUE, 0});
    BallBaseController::OnGenerate.Remove(id);
    ASSERT_NE(copy, nullptr);
    const float radians = static_cast<float>(angle) * engine::kDegToRad;
    const engine::Vec2 direction{std::cos(radians), std::sin(radians)};
    // Compared bit for bit below, so the factors must be multiplied in this order; regrouping them
    // could change the last float digit.
    const engine::Vec2 expected = at + direction * 1.7f * 0.06f;
    EXPECT_EQ(copy->transform().position().x, expected.x);
    EXPECT_EQ(copy->transform().position().y, expected.y);
}
