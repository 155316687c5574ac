// More horns in flight with real physics on the virtual clock: the rainbow's
// combo and its cap, what a phantom horn flies through and what still kills
// it, the multiple horn split at a slant, the mirror law off one wall, and a
// real launch following the aim line to its first contact.
#include "play/horns/HornTestSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Installed.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "play/balls/BarControllers.h"
#include "play/balls/RoughBallController.h"
#include "play/balls/SpecialBallHooks.h"
#include "play/horns/DrawAimerController.h"
#include "play/horns/HornComponents.h"
#include "play/horns/HornController.h"
#include "play/horns/HornSpawnerController.h"
#include "play/horns/HornSpecialControllers.h"

using namespace morvessa;
using engine::Vec2;

namespace {

// Centres 0.41 apart: balls of radius 0.2 do not touch, their glows do.
constexpr float kStep = 0.41f;

class HornFlightCasesTest : public horntest::HornFlightBase {
protected:
    void SetUp() override {
        HornFlightBase::SetUp();
        // Horns reach bars and cores as they do in the game.
        InstallSpecialBallHooks();
    }

    // Physics steps until `done` holds or `seconds` ran out.
    template <class F>
    bool RunUntil(F done, double seconds) {
        const double end = engine->time().time() + seconds;
        while (engine->time().time() < end) {
            if (done()) return true;
            engine->RunFrame();
        }
        return done();
    }
};

TEST_F(HornFlightCasesTest, TheRainbowReportsHalfItsGroupRoundedUpAndNeverMoreThanTen) {
    struct Case {
        int balls;
        std::int32_t combo;
        bool particle;
    };
    const Case cases[] = {
        {4, 2, false},   // below the turbo threshold
        {5, 3, true},    // half of five, rounded up: the first combo that offers a particle
        {19, 10, true},  // exactly the cap
        {24, 10, true},  // twelve, capped at ten
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.balls << " balls");
        combos.clear();
        turboParticles = 0;
        // Rows of six touching greens, the horn aimed at the bottom-left one.
        std::vector<BallController*> group;
        for (int i = 0; i < c.balls; ++i)
            group.push_back(FixedBall(BallColor::GREEN, {kStep * (i % 6), 2.f + kStep * (i / 6)}));
        RunFrames(4);  // the glows find their neighbours
        auto* horn = Fire("Prefabs/Horn", HornType::RAINBOW, BallColor::RED, {0.f, 0.f}, {0.f, 13.f});
        ASSERT_TRUE(RunUntil([&] { return Gone(horn); }, 0.6));
        ASSERT_GE(combos.size(), 2u);
        EXPECT_EQ(combos.front(), c.combo);
        // Then the horn's own combo as it goes: the one ball it broke itself.
        EXPECT_EQ(combos.back(), 1);
        EXPECT_EQ(turboParticles, c.particle ? 1 : 0);
        RunSeconds(0.1 + 0.04 * c.balls + 0.5);
        EXPECT_EQ(CountLive(MyTags::BALL), 0) << "the whole group breaks";
    }
}

TEST_F(HornFlightCasesTest, APhantomFliesThroughRoughBallsBarsAndOtherColorsThatStopOtherHorns) {
    struct Case {
        HornType type;
        bool survives;
        bool barBroken;
    };
    const Case cases[] = {
        {HornType::PHANTOM, true, false},
        {HornType::NORMAL, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type == HornType::PHANTOM ? "phantom" : "plain");
        // One column: a bar, a rough ball of another color, a ball of another color.
        auto bar = templates->Instantiate(BreakableBarController::kTemplate, Vec2{0.f, 1.2f}, nullptr, scene());
        ASSERT_TRUE(bar.ok()) << bar.ErrorText();
        auto rough = templates->Instantiate(RoughBallController::kTemplate, Vec2{0.f, 2.6f}, nullptr, scene());
        ASSERT_TRUE(rough.ok()) << rough.ErrorText();
        rough.value()->GetComponent<engine::Rigidbody2D>()->bodyType = engine::BodyType::Kinematic;
        BallController* other = FixedBall(BallColor::BLUE, {0.f, 4.f});
        RunFrames(1);
        const int before = destroyed;
        auto* horn = Fire("Prefabs/Horn", HornType::PHANTOM == c.type ? HornType::PHANTOM : HornType::NORMAL,
                          BallColor::RED, {0.f, 0.f}, {0.f, 13.f});
        RunSeconds(0.45);
        EXPECT_EQ(bar.value()->GetComponent<BreakableBarController>()->IsBroken(), c.barBroken);
        EXPECT_FALSE(rough.value()->GetComponent<RoughBallController>()->hasExploded);
        EXPECT_EQ(!Gone(horn), c.survives);
        if (c.survives) {
            EXPECT_GT(horn->transform().position().y, 5.f) << "it went on past all three";
            EXPECT_FALSE(other->HasExploded());
            EXPECT_FALSE(other->IsInmune());
            horn->DestroyMe();
        } else {
            EXPECT_EQ(destroyed, before + 1);
            EXPECT_FALSE(other->IsInmune()) << "it died at the rough ball, before the ball";
        }
        RunSeconds(1.2);  // the broken bar goes
        for (engine::GameObject* o : {rough.value(), other->gameObject()}) o->Destroy();
        if (!c.barBroken) bar.value()->Destroy();
        RunFrames(2);
    }
}

TEST_F(HornFlightCasesTest, EveryDestroyerKillsAPhantomThatAPlainWallOnlyTurns) {
    SetBounce(3);  // so the bounce limit kills nothing here
    struct Case {
        const char* tag;
        bool dies;
    };
    const Case cases[] = {
        {"Untagged", false},
        {MyTags::DESTROYER_WALL, true},
        {MyTags::ROUGH_BAR, true},
        {MyTags::SPIKES_BAR, true},
    };
    float x = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Wall({x, 3.f}, {1.f, 0.3f}, c.tag);
        const int before = destroyed;
        auto* horn = Fire("Prefabs/Horn", HornType::PHANTOM, BallColor::PINK, {x, 0.f}, {0.f, 13.f});
        RunSeconds(0.4);
        EXPECT_EQ(Gone(horn), c.dies);
        EXPECT_EQ(destroyed, before + (c.dies ? 1 : 0));
        if (!c.dies) {
            EXPECT_LT(horn->rb->velocity().y, 0.f) << "it came back off the wall";
            EXPECT_EQ(horn->bounces, 1);
            horn->DestroyMe();
            RunFrames(1);
        }
        x += 5.f;
    }
}

TEST_F(HornFlightCasesTest, AMultipleHornFiredAtASlantSplitsAboutItsOwnHeading) {
    const float speed = HornController::GetVelocity(HornType::MULTIPLE);
    const Vec2 velocity = Vec2{std::sin(30.f * engine::kDegToRad), std::cos(30.f * engine::kDegToRad)} * speed;
    auto* parent = Fire<MultipleHornController>("Prefabs/HornMultiple", HornType::MULTIPLE, BallColor::YELLOW,
                                                {0.f, 0.f}, velocity);
    RunFrames(3);
    const Vec2 heading = parent->rb->velocity();
    ASSERT_NEAR(Vec2::SignedAngle(velocity, heading), 0.f, 1e-3f);
    parent->SecondClick({0.f, 0.f});
    RunFrames(2);
    EXPECT_TRUE(Gone(parent));
    std::vector<float> turns;
    for (auto* h : scene().FindObjectsOfType<HornController>()) {
        if (h->gameObject()->IsDestroyed() || !h->isInstance) continue;
        EXPECT_NEAR(h->rb->velocity().Length(), speed, 1e-3f);
        EXPECT_EQ(h->type, HornType::NORMAL);
        EXPECT_EQ(h->color, BallColor::YELLOW);
        turns.push_back(Vec2::SignedAngle(heading, h->rb->velocity()));
    }
    ASSERT_EQ(turns.size(), 3u);
    std::sort(turns.begin(), turns.end());
    // Left, ahead and right of the parent's own line, not of the screen's up.
    EXPECT_NEAR(turns[0], -45.f, 0.05f);
    EXPECT_NEAR(turns[1], 0.f, 0.05f);
    EXPECT_NEAR(turns[2], 45.f, 0.05f);
}

TEST_F(HornFlightCasesTest, OffASingleWallTheHornLeavesAtTheAngleItCameInAndAtItsSpeed) {
    SetBounce(1);
    struct Case {
        Vec2 wallCenter, wallSize, normal;  // normal: out of the wall, towards the horn
        float incidence;                    // degrees from the normal
    };
    const Case cases[] = {
        {{2.5f, 0.f}, {0.3f, 40.f}, {-1.f, 0.f}, 20.f},
        {{2.5f, 0.f}, {0.3f, 40.f}, {-1.f, 0.f}, 45.f},
        {{2.5f, 0.f}, {0.3f, 40.f}, {-1.f, 0.f}, 70.f},
        {{0.f, 2.5f}, {40.f, 0.3f}, {0.f, -1.f}, 35.f},
    };
    float offset = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "incidence " << c.incidence << " normal " << c.normal.x << "," << c.normal.y);
        const Vec2 shift = c.normal.x != 0.f ? Vec2{0.f, offset} : Vec2{offset, 0.f};
        engine::GameObject* wall = Wall(c.wallCenter + shift, c.wallSize);
        // Into the wall, turned `incidence` degrees off its normal.
        const float a = c.incidence * engine::kDegToRad;
        const Vec2 along{-c.normal.y, c.normal.x};
        const Vec2 in = (c.normal * -std::cos(a) + along * std::sin(a)) * 13.f;
        auto* horn = Fire("Prefabs/Horn", HornType::NORMAL, BallColor::BLUE, shift, in);
        ASSERT_TRUE(RunUntil([&] { return horn->bounces == 1; }, 2.0));
        RunFrames(2);
        ASSERT_FALSE(Gone(horn));
        const Vec2 out = horn->rb->velocity();
        EXPECT_NEAR(out.Length(), 13.f, 0.05f);
        // The part along the wall is kept, the part across it turned round.
        EXPECT_NEAR(Vec2::Dot(out, along), Vec2::Dot(in, along), 0.05f);
        EXPECT_NEAR(Vec2::Dot(out, c.normal), -Vec2::Dot(in, c.normal), 0.05f);
        EXPECT_NEAR(std::abs(Vec2::SignedAngle(c.normal, out)), c.incidence, 0.3f);
        horn->DestroyMe();
        wall->Destroy();
        RunFrames(1);
        offset += 40.f;
    }
}

TEST_F(HornFlightCasesTest, AFiredHornMeetsTheFirstWallWhereTheAimLineSaidAndLeavesAlongItsNextSegment) {
    // The hooks of the launcher: a horn it makes is set up as in the game.
    engine::InstalledState<HornSpawnerController::Hooks> launcherHooks;
    HornSpawnerController::hooks().setUpHorn = [](engine::GameObject& horn, const HornLaunch& launch) {
        horn.GetComponent<HornController>()->SetUp(launch.settings, false);
    };
    SetBounce(1);
    InventoryModel::GetHability(HabilityType::AIM)->LevelUp(3);
    Wall({0.f, 5.f}, {6.f, 0.2f});
    Wall({-3.f, 0.f}, {0.2f, 12.f});
    Wall({3.f, 0.f}, {0.2f, 12.f});
    engine::GameObject* launcher = scene().CreateObject("Launcher");
    launcher->transform().localPosition = {0.f, -4.f};
    auto* aimer = launcher->AddComponent<DrawAimerController>();
    auto* queue = launcher->AddComponent<HornSpawnerController>();
    RunFrames(1);

    for (Vec2 target : {Vec2{1.2f, -1.f}, Vec2{-2.f, 1.5f}, Vec2{0.6f, 0.f}}) {
        SCOPED_TRACE(::testing::Message() << "aimed at " << target.x << "," << target.y);
        aimer->SetAim(target, false);
        const std::vector<Vec2> line = aimer->line->points;
        ASSERT_GE(line.size(), 3u) << "a first contact and a reflected segment";
        const Vec2 contact = line[1];
        const Vec2 next = (line[2] - line[1]) * (1.f / Vec2::Distance(line[2], line[1]));

        const HornLaunch launch = queue->PrepareLaunch(std::make_shared<HornSettings>(HornType::NORMAL, BallColor::RED),
                                                       target);
        auto made = templates->Instantiate(launch.templatePath, launch.position, nullptr, scene());
        ASSERT_TRUE(made.ok()) << made.ErrorText();
        made.value()->transform().SetRotation(launch.rotation);
        made.value()->GetComponent<engine::Rigidbody2D>()->SetVelocity(launch.velocity);
        HornSpawnerController::hooks().setUpHorn(*made.value(), launch);
        auto* horn = made.value()->GetComponent<HornController>();

        ASSERT_TRUE(RunUntil([&] { return horn->bounces > 0; }, 2.0));
        RunFrames(2);
        const Vec2 in = launch.velocity * (1.f / launch.velocity.Length());
        const Vec2 out = horn->rb->velocity() * (1.f / horn->rb->velocity().Length());
        EXPECT_NEAR(Vec2::Dot(out, next), 1.f, 1e-3f) << "it leaves along the line's next segment";
        // Where the horn turned: its way in meets its way out.
        const Vec2 from = launch.position;
        const Vec2 now = horn->rb->position();
        const float cross = in.x * out.y - in.y * out.x;
        ASSERT_GT(std::abs(cross), 1e-3f);
        const Vec2 d = now - from;
        const float t = (d.x * out.y - d.y * out.x) / cross;
        const Vec2 turn = from + in * t;
        // The line sweeps a thinner circle than the horn's body, so the horn
        // turns a little short of the line's corner, on the same path.
        const Vec2 toContact = contact - from;
        EXPECT_NEAR(in.x * toContact.y - in.y * toContact.x, 0.f, 1e-3f) << "the line starts along the launch";
        EXPECT_LT(Vec2::Distance(turn, contact), 0.12f);
        EXPECT_LE(Vec2::Distance(from, turn), Vec2::Distance(from, contact) + 1e-3f);
        horn->DestroyMe();
        RunFrames(1);
    }
}

}  // namespace
