/*
 * Checks that a scene object can hand the player a power either as it becomes active or when the
 * level is won, leaving a power already owned as it was. The fixture puts an EventManager in the
 * scene, Place builds an obtainer, events raised on the engine drive the level's end, and the
 * outcome is read back from InventoryModel.
 */
#include <gtest/gtest.h>

#include "engine/CoreTestSupport.h"
#include "core/EventManager.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "persistence/SaveData.h"
#include "play/powers/HabilityObtainer.h"

namespace morvessa {
namespace {

class HabilityObtainerTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        Create("Events")->AddComponent<EventManager>();
    }
    GameServices services;  // a new player

    // The object stays inactive while its fields are filled in, so the obtainer first becomes
    // active with its type and moment already chosen.
    HabilityObtainer* Place(HabilityType type, HabilityObtainer::WHEN when) {
        auto* object = Create("Obtainer");
        object->SetActive(false);
        auto* obtainer = object->AddComponent<HabilityObtainer>();
        obtainer->habilityType = type;
        obtainer->when = when;
        object->SetActive(true);
        return obtainer;
    }
    int LevelOf(HabilityType type) { return InventoryModel::GetHability(type)->level; }
};

TEST_F(HabilityObtainerTest, StartGrantsWhenTheLevelIsCreated) {
    Place(HabilityType::RAINBOW_HORN, HabilityObtainer::WHEN::START);
    EXPECT_EQ(LevelOf(HabilityType::RAINBOW_HORN), 1);
    // Winning afterwards must not grant a second time: the level stays at 1.
    EventManager::TriggerEvent(*engine, EventManager::GAME_COMPLETE);
    EXPECT_EQ(LevelOf(HabilityType::RAINBOW_HORN), 1);
}

TEST_F(HabilityObtainerTest, EndGrantsOnlyWhenTheLevelIsWon) {
    Place(HabilityType::LASER, HabilityObtainer::WHEN::END);
    EXPECT_EQ(LevelOf(HabilityType::LASER), 0);
    EventManager::TriggerEvent(*engine, EventManager::GAME_OVER);
    EXPECT_EQ(LevelOf(HabilityType::LASER), 0);
    EventManager::TriggerEvent(*engine, EventManager::GAME_COMPLETE);
    EXPECT_EQ(LevelOf(HabilityType::LASER), 1);
}

TEST_F(HabilityObtainerTest, AnObtainedHabilityKeepsItsLevel) {
    // Level 4 differs from what a grant gives, so a grant that reset the level would show here as
    // 1.
    InventoryModel::GetHability(HabilityType::BLACK_HORN)->LevelUp(4);
    Place(HabilityType::BLACK_HORN, HabilityObtainer::WHEN::START);
    Place(HabilityType::BLACK_HORN, HabilityObtainer::WHEN::END);
    EventManager::TriggerEvent(*engine, EventManager::GAME_COMPLETE);
    EXPECT_EQ(LevelOf(HabilityType::BLACK_HORN), 4);
}

TEST_F(HabilityObtainerTest, StopsListeningWhenDisabled) {
    auto* obtainer = Place(HabilityType::DEBACLE, HabilityObtainer::WHEN::END);
    // The count falling from 1 to 0 shows that disabling removes the listener itself.
    EXPECT_EQ(EventManager::Instance(*engine)->ListenerCount(EventManager::GAME_COMPLETE), 1u);
    obtainer->SetEnabled(false);
    EXPECT_EQ(EventManager::Instance(*engine)->ListenerCount(EventManager::GAME_COMPLETE), 0u);
    EventManager::TriggerEvent(*engine, EventManager::GAME_COMPLETE);
    EXPECT_EQ(LevelOf(HabilityType::DEBACLE), 0);
}

TEST(HabilityObtainerWhen, ParsesMemberNames) {
    EXPECT_EQ(HabilityObtainer::ParseWhen("START"), HabilityObtainer::WHEN::START);
    EXPECT_EQ(HabilityObtainer::ParseWhen("END"), HabilityObtainer::WHEN::END);
    // Names match by exact case, and an unknown one gives nullopt instead of a default moment.
    EXPECT_EQ(HabilityObtainer::ParseWhen("end"), std::nullopt);
}

}  // namespace
}  // namespace morvessa
