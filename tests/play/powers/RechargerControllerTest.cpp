/*
 * Checks the reload bar that limits how fast the player can shoot. A raised OnSpawnedHorn takes a
 * quarter of the bar, passing frames refill it at the rate set by the VELOCITY level, and CanFire
 * needs at least a quarter. The slider and the fill colour are checked against the bar's value.
 */
#include <gtest/gtest.h>

#include "engine/CoreTestSupport.h"
#include "engine/Time.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISlider.h"
#include "play/horns/HornSpawnerController.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "persistence/SaveData.h"
#include "play/powers/RechargerController.h"

namespace morvessa {
namespace {

// One frame of the virtual clock is 1/60 s; VELOCITY level 0 refills 0.2 a second.
class RechargerTest : public coretest::CoreTest {
protected:
    // Slider and fill are connected while the object is inactive, so the controller has both when
    // it first runs; the extra frame lets it do so before a test reads anything.
    void SetUp() override {
        auto* obj = Create("Bar");
        obj->SetActive(false);
        slider = obj->AddComponent<engine::UISlider>();
        fill = obj->AddComponent<engine::UIImage>();
        bar = obj->AddComponent<RechargerController>();
        bar->slider = slider;
        bar->fill = fill;
        obj->SetActive(true);
        RunFrames(1);
    }
    GameServices services;  // a new player
    // Raises the event alone and does not ask CanFire first, so a test can also shoot with an
    // empty bar.
    void Shot() { HornSpawnerController::OnSpawnedHorn.Raise(HornSettings::GetLaser()); }

    engine::UISlider* slider = nullptr;
    engine::UIImage* fill = nullptr;
    RechargerController* bar = nullptr;
};

TEST_F(RechargerTest, AFullBarAllowsFourShotsThenWaitsForAQuarter) {
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    EXPECT_EQ(fill->color, bar->fullColor);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(bar->CanFire()) << "shot " << i + 1;
        Shot();
    }
    EXPECT_FLOAT_EQ(bar->value, 0.f);
    EXPECT_FALSE(bar->CanFire());
    EXPECT_EQ(fill->color, bar->loadingColor);

    // A quarter at 0.2 a second takes 1.25 s, or 75 frames: 70 frames give about 0.233 and 76 give
    // about 0.253.
    RunFrames(70);  // 1.17 s
    EXPECT_FALSE(bar->CanFire());
    RunFrames(6);  // 1.27 s
    EXPECT_TRUE(bar->CanFire());
    EXPECT_NEAR(slider->value(), bar->value, 1e-6f);
    EXPECT_EQ(fill->color, bar->loadingColor);

    // Filling from empty takes 300 frames; 76 have run, and two more than the remainder absorb
    // rounding.
    RunFrames(300 - 76 + 2);  // just past 5 s
    EXPECT_FLOAT_EQ(bar->value, 1.f);
    EXPECT_EQ(fill->color, bar->fullColor);
}

TEST_F(RechargerTest, AQuarterExactlyAllowsAShotAndLeavesNothing) {
    bar->value = 0.25f;
    EXPECT_TRUE(bar->CanFire());
    Shot();
    EXPECT_FLOAT_EQ(bar->value, 0.f);
    Shot();  // never below empty
    EXPECT_FLOAT_EQ(bar->value, 0.f);
}

TEST_F(RechargerTest, TheBarStandsStillWhileTheGameIsPaused) {
    Shot();
    time().SetTimeScale(0.f);
    RunFrames(120);
    EXPECT_FLOAT_EQ(bar->value, 0.75f);
    time().SetTimeScale(1.f);
    // Half a second at 0.2 adds 0.1 to the 0.75 that was left.
    RunFrames(30);
    EXPECT_NEAR(bar->value, 0.85f, 0.01f);
}

TEST_F(RechargerTest, AFasterReloadFillsFaster) {
    InventoryModel::GetHability(HabilityType::VELOCITY)->LevelUp(InventoryModel::GetHability(HabilityType::VELOCITY)->GetMaxLevel());
    Shot();
    Shot();
    // From 0.5 this would reach 1.1, so the bar also has to stop at 1; at level 0 it would reach
    // 0.6.
    RunFrames(30);  // 0.5 s at 1.2 a second
    EXPECT_FLOAT_EQ(bar->value, 1.f);
}

}  // namespace
}  // namespace morvessa
