// The class-wide models (records, server time, missions, the daily gift) keep
// to the engine of the app that runs them, and let go of it with the app.

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "meta/MissionManager.h"
#include "meta/ServerTimer.h"
#include "persistence/SaveManager.h"
#include "ui/DailyRewardManager.h"
#include "util/DateTime.h"
#include "util/WallClock.h"

using namespace morvessa;

TEST(AppWiring, ModelsFollowTheAppsEngineAndForgetItWithTheApp) {
    AppOptions options;
    options.headless = true;
    options.persist = false;
    options.seed = 5;
    options.logLevel = "off";
    const engine::Random* wired = nullptr;
    const engine::Clock* wiredClock = nullptr;
    {
        GameApp app(options);
        engine::Engine& eng = app.engine();
        wired = &eng.random();
        wiredClock = &eng.time().clock();
        EXPECT_EQ(&WallClock::Current(), wiredClock);
        EXPECT_EQ(&SaveManager::random(), wired);
        // Another engine in the process is not the app's.
        engine::Engine other;
        app.RunFrames(90);
        other.RunFrame();
        EXPECT_DOUBLE_EQ(ServerTimer::Realtime(), eng.time().realtimeSinceStartup());
        const DateTime virtualNow = DateTime::FromUnixMicros(eng.time().WallLocalMicros());
        EXPECT_EQ(MissionManager::DeviceNow(), virtualNow);
        EXPECT_EQ(DailyRewardManager::DeviceNow(), virtualNow);
    }
    EXPECT_NE(&SaveManager::random(), wired);
    EXPECT_NE(&WallClock::Current(), wiredClock) << "the app's clock outlived the app";
}
