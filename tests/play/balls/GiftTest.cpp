/*
 * Follows a ball's gift from the moment the ball breaks to its capture at the score panel. The
 * fixture places a capture zone, tags it as the panel, and records what the static capture event
 * reports. The tests then break balls with or without reward and check the flight, a single count
 * per gift, and what happens when no panel is tagged.
 */
#include <vector>

#include "BallTestSupport.h"
#include "play/balls/GiftCaptureController.h"
#include "play/balls/GiftController.h"
#include "play/balls/MoveTowards.h"
#include "engine/Transform.h"
#include "engine/physics/CircleCollider2D.h"

using namespace morvessa;
using balltest::BallTest;

namespace {

class GiftTest : public BallTest {
protected:
    std::vector<GiftData> captured;
    engine::ListenerId id = 0;
    engine::GameObject* panel = nullptr;

    void SetUp() override {
        BallTest::SetUp();
        // The event is static and outlives the fixture, while the handler captures this, so
        // TearDown must remove it by its id.
        id = GiftCaptureController::OnGiftCaptured.Add([this](const GiftData& g) { captured.push_back(g); });
        auto made = templates->Instantiate(GiftCaptureController::kTemplate, engine::Vec2{-2.f, 5.f}, nullptr, scene());
        ASSERT_TRUE(made.ok()) << made.ErrorText();
        panel = made.value();
        panel->tag = MyTags::SCORE_PANEL;
    }
    void TearDown() override {
        GiftCaptureController::OnGiftCaptured.Remove(id);
        BallTest::TearDown();
    }
};

}  // namespace

TEST_F(GiftTest, ABrokenBallsScoreGiftFliesToThePanelAndCountsOnce) {
    BallController* ball = SpawnBall(BallColor::GREEN, {1.f, 0.f});
    RunFrames(1);
    GiftController* gift = ball->giftController;
    ASSERT_NE(gift, nullptr);
    ASSERT_TRUE(ball->Interact({HornType::NORMAL, BallColor::GREEN, 0}).wasUseful);
    EXPECT_TRUE(gift->isDetached);
    auto* mover = gift->gameObject()->GetComponent<MoveTowards>();
    ASSERT_NE(mover, nullptr);
    // From (1, 0) to (-2, 5) is the root of 9 + 25, about 5.83 units; the flight time grows with
    // that distance.
    const float distance = engine::Vec2::Distance({1.f, 0.f}, {-2.f, 5.f});
    EXPECT_NEAR(mover->duration, distance * GiftController::kSecondsPerUnit, 1e-4f);

    RunSeconds(mover->duration + 0.2);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].type, GiftType::SCORE);
    EXPECT_EQ(captured[0].color, BallColor::GREEN);
    EXPECT_EQ(CountLive("Gift"), 0);  // gone once it arrived
}

TEST_F(GiftTest, AGiftEnteringTwiceIsCountedOnce) {
    BallController* ball = SpawnBall(BallColor::PINK, {1.f, 0.f});
    RunFrames(1);
    GiftController* gift = ball->giftController;
    ball->Die(true);
    auto* zone = panel->GetComponent<GiftCaptureController>();
    // Calls the trigger handler by hand twice in one frame, before the collected gift could be
    // gone, so the gift's own state has to stop the second count.
    zone->OnTriggerEnter2D(*gift->circleCollider);
    zone->OnTriggerEnter2D(*gift->circleCollider);
    EXPECT_EQ(captured.size(), 1u);
    EXPECT_TRUE(gift->isCollected);
}

TEST_F(GiftTest, ANegativeBreakReleasesNothing) {
    BallController* ball = SpawnBall(BallColor::PINK, {1.f, 0.f});
    RunFrames(1);
    ball->Die(false);
    RunSeconds(2.0);
    EXPECT_TRUE(captured.empty());
    EXPECT_EQ(CountLive("Gift"), 0);
}

TEST_F(GiftTest, WithoutAScorePanelTheGiftFloatsUp) {
    // Removing the tag leaves the gift no target. Gravity is switched on because the fixture has
    // none; the gift must climb over half a unit in half a second although gravity points down.
    panel->tag = "Untagged";
    physics->SetGravity({0.f, -9.81f});
    BallController* ball = SpawnBall(BallColor::BLUE, {1.f, 0.f});
    RunFrames(1);
    GiftController* gift = ball->giftController;
    ball->Die(true);
    const float y0 = gift->transform().position().y;
    RunSeconds(0.5);
    EXPECT_GT(gift->transform().position().y, y0 + 0.5f);
}

TEST_F(GiftTest, TheBallTemplatesAreValidAndThePlainOneCarriesAGift) {
    for (const char* path : {"Prefabs/Ball", "Prefabs/ClockBall", "Prefabs/ExplodableBall", "Prefabs/MulticolorBall",
                             "Prefabs/Gift", "Prefabs/GiftCapture"}) {
        auto errors = templates->Validate(path);
        EXPECT_TRUE(errors.empty()) << path << ": " << engine::FormatErrors(errors);
    }
    BallController* ball = SpawnBall(BallColor::RED, {0.f, 0.f});
    EXPECT_TRUE(ball->hasGift);
    ASSERT_TRUE(ball->gift.has_value());
    EXPECT_EQ(ball->gift->color, BallColor::RED);  // the emitter's gift replaced the template's
}
