/*
 * Checks that a balance display follows the inventory: a loss appears at once, while a gain waits
 * 0.1 s and then counts up over the set duration with an animation object shown. Each scene test
 * builds a display over known balances, changes them through InventoryModel, and runs frames of
 * the virtual clock to reach a chosen moment of the count. The last scene tests cover the
 * component or its object being switched off, when the count must end on the true balance.
 */
#include <gtest/gtest.h>

#include "engine/CoreTestSupport.h"
#include "engine/Transform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "ui/CurrencyDisplayController.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "persistence/SaveData.h"

namespace morvessa {
namespace {

// One frame of the virtual clock is 1/60 s.
constexpr int kFramesPerSecond = 60;

class CurrencyDisplayTest : public coretest::CoreTest {
protected:
    // The inventory is shared static state, so known balances are loaded before each test: 20
    // gold, 7 diamonds and 3 lives.
    void SetUp() override {
        SaveData record;
        record.gold = 20;
        record.diamonds = 7;
        record.lives = 3;
        InventoryModel::LoadFrom(record);
    }
    GameServices services;

    // A balance display object with its children, built inactive so the
    // settings are in place before it wakes up (as templates do).
    CurrencyDisplayController* Build(CurrencyType currency) {
        root = Create("Balance");
        root->SetActive(false);
        image = Create("Image", root)->AddComponent<engine::UIImage>();
        const bool lives = currency == CurrencyType::LIFE;
        // The text for lives has its own name and sits under the image instead of the root, so the
        // component has to find it in either layout.
        text = Create(lives ? "RemainingLivesText" : "Text", lives ? image->gameObject() : root)
                   ->AddComponent<engine::UIText>();
        glow = Create("Glow", root);
        // Starts hidden, so a test that later sees it active knows that the display switched it
        // on.
        glow->SetActive(false);
        auto* display = root->AddComponent<CurrencyDisplayController>();
        display->currency = currency;
        display->animationObjectPath = "Glow";
        display->duration = 1.0f;
        root->SetActive(true);
        return display;
    }

    engine::GameObject* root = nullptr;
    engine::GameObject* glow = nullptr;
    engine::UIText* text = nullptr;
    engine::UIImage* image = nullptr;
};

TEST_F(CurrencyDisplayTest, ShowsTheBalanceAndItsIconAtCreation) {
    Build(CurrencyType::DIAMOND);
    EXPECT_EQ(text->text, "7");
    EXPECT_EQ(image->sprite, engine::SpriteSheets::Get("UI/ui_icons", "ui_diamond"));
}

TEST_F(CurrencyDisplayTest, LivesUseTheirOwnTextAndTheHeart) {
    Build(CurrencyType::LIFE);
    EXPECT_EQ(text->text, "3");
    EXPECT_EQ(image->sprite, engine::SpriteSheets::Get("UI/ui_icons", "ui_heart"));
    InventoryModel::SubstractLives(1);
    EXPECT_EQ(text->text, "2");
}

TEST_F(CurrencyDisplayTest, SpendingShowsTheNewBalanceAtOnce) {
    auto* display = Build(CurrencyType::GOLD);
    InventoryModel::SubstractGold(5);
    EXPECT_EQ(text->text, "15");
    EXPECT_FALSE(display->isCounting());
    InventoryModel::AddDiamonds(50);  // another currency: ignored
    RunFrames(kFramesPerSecond);
    EXPECT_EQ(text->text, "15");
    EXPECT_FALSE(glow->activeSelf());
}

TEST_F(CurrencyDisplayTest, GainWaitsThenCountsUpWithTheAnimationShown) {
    auto* display = Build(CurrencyType::GOLD);
    InventoryModel::AddGold(100);
    EXPECT_EQ(text->text, "20");  // keeps the old value for 0.1 s
    // Still inside the 0.1 s wait, so neither the number nor the animation has changed.
    RunFrames(3);                  // 0.05 s
    EXPECT_EQ(display->shownValue(), 20);
    EXPECT_FALSE(glow->activeSelf());

    // 33 frames in all are 0.55 s. Less the 0.1 s wait, that is 0.45 s of a 1 s count from 20 to
    // 120, about 65 at an even pace. The bounds of 30 and 110 leave room for easing.
    RunFrames(kFramesPerSecond / 2);  // about half-way through the count
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_GT(display->shownValue(), 30);
    EXPECT_LT(display->shownValue(), 110);

    // 93 frames are 1.55 s, past the 1.1 s that the wait and the count take together.
    RunFrames(kFramesPerSecond);
    EXPECT_EQ(text->text, "120");
    EXPECT_FALSE(display->isCounting());
    EXPECT_FALSE(glow->activeSelf());
}

TEST_F(CurrencyDisplayTest, CountsInRealTimeWhileTheGameIsPaused) {
    Build(CurrencyType::GOLD);
    time().SetTimeScale(0.f);
    InventoryModel::AddGold(10);
    RunFrames(2 * kFramesPerSecond);
    EXPECT_EQ(text->text, "30");
    time().SetTimeScale(1.f);
}

TEST_F(CurrencyDisplayTest, SpendingDuringACountUpEndsItOnTheTrueBalance) {
    auto* display = Build(CurrencyType::GOLD);
    InventoryModel::AddGold(100);
    // 20 frames are 0.33 s, so the wait is over and the count is under way when the spending
    // arrives.
    RunFrames(kFramesPerSecond / 3);
    // 20 + 100 - 60 = 60. The check after two more seconds makes sure that no leftover count moves
    // the text on towards 120.
    InventoryModel::SubstractGold(60);  // 60 left
    EXPECT_EQ(text->text, "60");
    RunFrames(2 * kFramesPerSecond);
    EXPECT_EQ(text->text, "60");
    EXPECT_FALSE(display->isCounting());
}

TEST_F(CurrencyDisplayTest, SecondGainCountsOnFromTheValueShown) {
    auto* display = Build(CurrencyType::GOLD);
    InventoryModel::AddGold(100);
    RunFrames(kFramesPerSecond / 2);
    const int midway = display->shownValue();
    InventoryModel::AddGold(30);  // 150
    // The second gain brings a wait of its own, and 3 frames lie within it. The number holds at
    // the midway value instead of jumping to 120 or back to 20.
    RunFrames(3);
    EXPECT_EQ(display->shownValue(), midway);
    RunFrames(2 * kFramesPerSecond);
    EXPECT_EQ(text->text, "150");
}

TEST_F(CurrencyDisplayTest, ListensOnlyWhileEnabled) {
    auto* display = Build(CurrencyType::GOLD);
    // Taken after Build, and the checks compare against it, so listeners that are not part of this
    // display do not matter.
    const auto listeners = InventoryModel::OnChangeBalance().size();
    display->SetEnabled(false);
    EXPECT_EQ(InventoryModel::OnChangeBalance().size(), listeners - 1);
    InventoryModel::SubstractGold(1);
    // The true balance is 19 now. The text keeps the old 20 because nothing reached the disabled
    // display.
    EXPECT_EQ(text->text, "20");
    display->SetEnabled(true);
    EXPECT_EQ(InventoryModel::OnChangeBalance().size(), listeners);
}

// A display switched off mid count-up (a panel closed) must not leave its
// animation up: the routine that hides it stops with the component.
TEST_F(CurrencyDisplayTest, DisablingMidCountHidesTheAnimation) {
    auto* display = Build(CurrencyType::GOLD);
    InventoryModel::AddGold(100);
    RunFrames(kFramesPerSecond / 3);
    ASSERT_TRUE(glow->activeSelf());
    display->SetEnabled(false);
    EXPECT_FALSE(glow->activeSelf());
    // Disabling also ends the count on its final value: 20 + 100 = 120, not the number shown part
    // way.
    EXPECT_EQ(text->text, "120");
    display->SetEnabled(true);
    RunFrames(2 * kFramesPerSecond);
    EXPECT_FALSE(glow->activeSelf());

    // The same when the whole display object goes inactive and comes back.
    InventoryModel::AddGold(5);
    RunFrames(kFramesPerSecond / 3);
    ASSERT_TRUE(glow->activeSelf());
    root->SetActive(false);
    // No frame runs between the two calls, so hiding the animation and setting the text to 125
    // must happen within them.
    root->SetActive(true);
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_EQ(text->text, "125");
}

TEST(CurrencyDisplayIcons, OneSpritePerCurrency) {
    EXPECT_STREQ(CurrencyDisplayController::IconFor(CurrencyType::GOLD), "ui_gold");
    EXPECT_STREQ(CurrencyDisplayController::IconFor(CurrencyType::DIAMOND), "ui_diamond");
    EXPECT_STREQ(CurrencyDisplayController::IconFor(CurrencyType::LIFE), "ui_heart");
}

}  // namespace
}  // namespace morvessa
