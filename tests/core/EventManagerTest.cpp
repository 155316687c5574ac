#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "core/EventManager.h"

using namespace morvessa;

class EventManagerTest : public ::testing::Test {
protected:
    EventManagerTest() {
        engine::GameObject* obj = eng.scenes().activeScene().CreateObject("EventSystem");
        bus = obj->AddComponent<EventManager>();
    }
    engine::Engine eng;
    EventManager* bus = nullptr;
    std::vector<std::string> calls;
    int ownerA = 0, ownerB = 0;
};

TEST_F(EventManagerTest, ListenersRunInTheOrderTheyWereAdded) {
    EventManager::StartListening(EventManager::GAME_OVER, &ownerA, [&] { calls.push_back("a"); });
    EventManager::StartListening(EventManager::GAME_OVER, &ownerB, [&] { calls.push_back("b"); });
    EventManager::StartListening(EventManager::GAME_COMPLETE, &ownerA, [&] { calls.push_back("other"); });
    EventManager::TriggerEvent("gameOver");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(EventManager::instance(), bus);
}

TEST_F(EventManagerTest, AddedTwiceRunsTwiceAndNeedsTwoRemovals) {
    EventManager::StartListening(EventManager::STOP_TIME, &ownerA, [&] { calls.push_back("a"); });
    EventManager::StartListening(EventManager::STOP_TIME, &ownerA, [&] { calls.push_back("a"); });
    EventManager::TriggerEvent(EventManager::STOP_TIME);
    EXPECT_EQ(calls.size(), 2u);

    EventManager::StopListening(EventManager::STOP_TIME, &ownerA);
    calls.clear();
    EventManager::TriggerEvent(EventManager::STOP_TIME);
    EXPECT_EQ(calls.size(), 1u);

    EventManager::StopListening(EventManager::STOP_TIME, &ownerA);
    calls.clear();
    EventManager::TriggerEvent(EventManager::STOP_TIME);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventManagerTest, UnknownNamesAndNeverAddedListenersAreHarmless) {
    EventManager::StartListening(EventManager::TIME_OUT, &ownerA, [&] { calls.push_back("a"); });
    EventManager::TriggerEvent("nobodyListens");
    EventManager::StopListening("nobodyListens", &ownerA);
    EventManager::StopListening(EventManager::TIME_OUT, &ownerB);  // B never registered
    EventManager::TriggerEvent(EventManager::TIME_OUT);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    EXPECT_EQ(bus->ListenerCount(EventManager::TIME_OUT), 1u);
}

TEST_F(EventManagerTest, RemovingOneOwnerKeepsTheOthersInOrder) {
    EventManager::StartListening(EventManager::RESUME_TIME, &ownerA, [&] { calls.push_back("a"); });
    EventManager::StartListening(EventManager::RESUME_TIME, &ownerB, [&] { calls.push_back("b"); });
    EventManager::StartListening(EventManager::RESUME_TIME, &ownerA, [&] { calls.push_back("a2"); });
    EventManager::StopListening(EventManager::RESUME_TIME, &ownerA);  // the earliest of A goes
    EventManager::TriggerEvent(EventManager::RESUME_TIME);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a2"}));
}

TEST_F(EventManagerTest, DestroyedBusIsForgottenAndANewSceneBusIsFound) {
    EventManager::StartListening(EventManager::BALL_OVERFLOW, &ownerA, [&] { calls.push_back("old"); });
    ASSERT_EQ(EventManager::instance(), bus);
    bus->gameObject()->Destroy();
    eng.RunFrame();  // destruction happens at the end of the frame

    // Tear-down order: listeners may unregister after the bus is gone.
    EventManager::StopListening(EventManager::BALL_OVERFLOW, &ownerA);
    EXPECT_EQ(EventManager::instance(), nullptr);
    EventManager::TriggerEvent(EventManager::BALL_OVERFLOW);  // no bus: nothing, no crash
    EventManager::StartListening(EventManager::BALL_OVERFLOW, &ownerA, [&] { calls.push_back("lost"); });

    auto* next = eng.scenes().activeScene().CreateObject("EventSystem2")->AddComponent<EventManager>();
    EXPECT_EQ(EventManager::instance(), next);
    EventManager::StartListening(EventManager::BALL_OVERFLOW, &ownerA, [&] { calls.push_back("new"); });
    EventManager::TriggerEvent(EventManager::BALL_OVERFLOW);
    EXPECT_EQ(calls, (std::vector<std::string>{"new"}));
}

TEST(EventManagerNoEngineTest, WithoutAnEngineEverythingIsANoOp) {
    int called = 0;
    EventManager::StartListening(EventManager::GAME_OVER, &called, [&] { ++called; });
    EventManager::TriggerEvent(EventManager::GAME_OVER);
    EventManager::StopListening(EventManager::GAME_OVER, &called);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(EventManager::instance(), nullptr);
}
