/*
 * Exercises a named-event bus that lives as a component in the scene and is reached through static
 * calls that take the engine. Listeners are registered under an event name with an owner pointer
 * and run when that name is triggered. The calls look up the current bus, so they must also work
 * when there is none, as during tear-down or before a scene has created one. The callbacks append
 * to a shared list, which records who ran and in what order.
 */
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
    // Their addresses serve as owner identities; the values are not used.
    int ownerA = 0, ownerB = 0;
};

TEST_F(EventManagerTest, ListenersRunInTheOrderTheyWereAdded) {
    EventManager::StartListening(eng, EventManager::GAME_OVER, &ownerA, [&] { calls.push_back("a"); });
    EventManager::StartListening(eng, EventManager::GAME_OVER, &ownerB, [&] { calls.push_back("b"); });
    EventManager::StartListening(eng, EventManager::GAME_COMPLETE, &ownerA, [&] { calls.push_back("other"); });
    // The event is given as plain text here and by constant above, so names are matched by their
    // content. The GAME_COMPLETE listener stays silent.
    EventManager::TriggerEvent(eng, "gameOver");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(EventManager::Instance(eng), bus);
}

TEST_F(EventManagerTest, AddedTwiceRunsTwiceAndNeedsTwoRemovals) {
    EventManager::StartListening(eng, EventManager::STOP_TIME, &ownerA, [&] { calls.push_back("a"); });
    EventManager::StartListening(eng, EventManager::STOP_TIME, &ownerA, [&] { calls.push_back("a"); });
    EventManager::TriggerEvent(eng, EventManager::STOP_TIME);
    EXPECT_EQ(calls.size(), 2u);

    // Takes away one registration, not all of the owner's, so code that adds twice has to remove
    // twice.
    EventManager::StopListening(eng, EventManager::STOP_TIME, &ownerA);
    calls.clear();
    EventManager::TriggerEvent(eng, EventManager::STOP_TIME);
    EXPECT_EQ(calls.size(), 1u);

    EventManager::StopListening(eng, EventManager::STOP_TIME, &ownerA);
    calls.clear();
    EventManager::TriggerEvent(eng, EventManager::STOP_TIME);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventManagerTest, UnknownNamesAndNeverAddedListenersAreHarmless) {
    EventManager::StartListening(eng, EventManager::TIME_OUT, &ownerA, [&] { calls.push_back("a"); });
    EventManager::TriggerEvent(eng, "nobodyListens");
    EventManager::StopListening(eng, "nobodyListens", &ownerA);
    // The owner has to match as well as the name, so A's listener stays and the count is still 1.
    EventManager::StopListening(eng, EventManager::TIME_OUT, &ownerB);  // B never registered
    EventManager::TriggerEvent(eng, EventManager::TIME_OUT);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    EXPECT_EQ(bus->ListenerCount(EventManager::TIME_OUT), 1u);
}

TEST_F(EventManagerTest, RemovingOneOwnerKeepsTheOthersInOrder) {
    EventManager::StartListening(eng, EventManager::RESUME_TIME, &ownerA, [&] { calls.push_back("a"); });
    EventManager::StartListening(eng, EventManager::RESUME_TIME, &ownerB, [&] { calls.push_back("b"); });
    EventManager::StartListening(eng, EventManager::RESUME_TIME, &ownerA, [&] { calls.push_back("a2"); });
    // From a, b, a2 this leaves b, a2: a single entry goes and the rest keep their order.
    EventManager::StopListening(eng, EventManager::RESUME_TIME, &ownerA);  // the earliest of A goes
    EventManager::TriggerEvent(eng, EventManager::RESUME_TIME);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a2"}));
}

TEST_F(EventManagerTest, DestroyedBusIsForgottenAndANewSceneBusIsFound) {
    EventManager::StartListening(eng, EventManager::BALL_OVERFLOW, &ownerA, [&] { calls.push_back("old"); });
    ASSERT_EQ(EventManager::Instance(eng), bus);
    // Destroy only marks the object, so a frame has to run before the lookup gives null.
    bus->gameObject()->Destroy();
    eng.RunFrame();  // destruction happens at the end of the frame

    // Tear-down order: listeners may unregister after the bus is gone.
    EventManager::StopListening(eng, EventManager::BALL_OVERFLOW, &ownerA);
    EXPECT_EQ(EventManager::Instance(eng), nullptr);
    EventManager::TriggerEvent(eng, EventManager::BALL_OVERFLOW);  // no bus: nothing, no crash
    // With no bus the listener is dropped, not kept for a later one, so "lost" never appears
    // below.
    EventManager::StartListening(eng, EventManager::BALL_OVERFLOW, &ownerA, [&] { calls.push_back("lost"); });

    auto* next = eng.scenes().activeScene().CreateObject("EventSystem2")->AddComponent<EventManager>();
    EXPECT_EQ(EventManager::Instance(eng), next);
    // The new bus starts empty: "old" went with the first one, so listeners have to register again
    // after a change of bus.
    EventManager::StartListening(eng, EventManager::BALL_OVERFLOW, &ownerA, [&] { calls.push_back("new"); });
    EventManager::TriggerEvent(eng, EventManager::BALL_OVERFLOW);
    EXPECT_EQ(calls, (std::vector<std::string>{"new"}));
}

TEST(EventManagerNoBusTest, AnEngineWithoutABusMakesEverythingANoOp) {
    engine::Engine eng;
    int called = 0;
    // No bus was ever created in this engine, unlike the case above where one had been found and
    // then destroyed.
    EventManager::StartListening(eng, EventManager::GAME_OVER, &called, [&] { ++called; });
    EventManager::TriggerEvent(eng, EventManager::GAME_OVER);
    EventManager::StopListening(eng, EventManager::GAME_OVER, &called);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(EventManager::Instance(eng), nullptr);
}
