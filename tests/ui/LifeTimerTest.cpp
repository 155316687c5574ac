/*
 * Checks the lives timer's text and icons against saved lives records on a device clock the tests
 * set. Each test fills a SaveData, passes it to Begin, and brings the lives manager up with Spawn
 * and Initiate, except the one that leaves the manager out. BuildTimer may come before or after
 * Initiate, and both orders are used. Wait and RunFrames then move time on, and the tests read the
 * countdown, the lives text and the infinity image directly.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "ui/LifeTimerController.h"
#include "meta/LivesTestSupport.h"
#include "content/LocalizationManager.h"

namespace morvessa {
namespace {

using livestest::At;
using livestest::Text;

class LifeTimerTest : public livestest::LivesFixture {
protected:
    // The timer next to the lives balance, with its children.
    LifeTimerController* BuildTimer() {
        // The fixture hands the controller no pointers, so it has to find these children itself,
        // and their names are part of what is tested.
        root = Create("LifeTimer");
        // The object stays off until it is complete, so the controller wakes up with its children
        // in place.
        root->SetActive(false);
        countdown = Create("CountdownText", root)->AddComponent<engine::UIText>();
        lives = Create("LivesText", root)->AddComponent<engine::UIText>();
        infinity = Create("InfiniteImage", root);
        infinity->AddComponent<engine::UIImage>();
        auto* timer = root->AddComponent<LifeTimerController>();
        root->SetActive(true);
        return timer;
    }

    engine::GameObject* root = nullptr;
    engine::UIText* countdown = nullptr;
    engine::UIText* lives = nullptr;
    engine::GameObject* infinity = nullptr;
};

TEST_F(LifeTimerTest, CountsDownToTheNextLife) {
    SaveData record;
    record.lives = 3;
    // A life takes 15 minutes. Five have passed by 10:00, which leaves 600 s, and the first frame
    // brings the text just under that, to 09:59.
    record.lifeCountdownStartLocal = Text(At(9, 55));
    Begin(record);
    SetDevice(At(10, 0));
    Spawn();
    BuildTimer();
    Initiate();  // 300 s at load, then one frame
    EXPECT_EQ(countdown->text, "09:59");
    // A little over 59 s have then gone from the 600, and the 540.98 s left are cut down to 09:00.
    Wait(59);
    EXPECT_EQ(countdown->text, "09:00");
    EXPECT_TRUE(lives->gameObject()->activeSelf());
    EXPECT_FALSE(infinity->activeSelf());
}

TEST_F(LifeTimerTest, FullLivesShowTheFullText) {
    SaveData record;
    record.lives = 5;
    Begin(record);
    Spawn();
    BuildTimer();
    Initiate();
    EXPECT_EQ(countdown->text, LocalizationManager::GetLocalizedValue("FULL"));
    // Losing a life from the full count starts a fresh 15 minutes, which reads 14:59 one frame
    // later.
    LifeManager::LoseLife();
    RunFrames(1);
    EXPECT_EQ(countdown->text, "14:59");
}

TEST_F(LifeTimerTest, InfiniteLivesShowTheIconAndThePeriodLeft) {
    SaveData record;
    record.lives = 5;  // full, yet the period's time is shown
    record.infiniteLivesCountdownStartLocal = Text(At(10, 0));
    // Two hours from 10:00, seen at 10:30, leave 90 minutes. One frame later that is 01:29:59,
    // with hours shown.
    record.infiniteLivesInterval = 2 * 60 * 60;
    Begin(record);
    SetDevice(At(10, 30));
    Spawn();
    RunFrames(1);
    Initiate();
    BuildTimer();
    RunFrames(1);
    EXPECT_TRUE(infinity->activeSelf());
    EXPECT_FALSE(lives->gameObject()->activeSelf());
    EXPECT_EQ(countdown->text, "01:29:59");

    Wait(90 * 60);  // the period ends: back to the lives count
    EXPECT_FALSE(infinity->activeSelf());
    EXPECT_TRUE(lives->gameObject()->activeSelf());
    EXPECT_EQ(countdown->text, LocalizationManager::GetLocalizedValue("FULL"));
}

TEST_F(LifeTimerTest, WaitsQuietlyForTheLivesManager) {
    SaveData record;
    Begin(record);
    // The capture is set up before the timer exists so that its first message is caught. No
    // manager is spawned in this test.
    livestest::LogCapture log;
    BuildTimer();
    RunFrames(1);
    EXPECT_TRUE(log.Contains("Life manager not initialized"));
    EXPECT_TRUE(countdown->text.empty());
}

TEST_F(LifeTimerTest, ADisabledTimerStopsFollowing) {
    SaveData record;
    record.lives = 2;
    record.lifeCountdownStartLocal = Text(At(9, 55));
    Begin(record);
    SetDevice(At(10, 0));
    Spawn();
    auto* timer = BuildTimer();
    Initiate();
    const std::string shown = countdown->text;
    // A timer still following would show about 09:29 after these 30 s.
    timer->SetEnabled(false);
    Wait(30);
    EXPECT_EQ(countdown->text, shown);
}

}  // namespace
}  // namespace morvessa
