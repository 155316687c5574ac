/*
 * Checks the horn switch button: whether it shows and grants the switch for a given level and
 * inventory, and how far its control turns between two directions. The first test runs a table of
 * cases on one fixture, so each case sets inventory and level before the component's first frame
 * and destroys the object afterwards. The second calls a static function and needs no scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Transform.h"
#include "engine/CoreTestSupport.h"
#include "engine/GameObject.h"
#include "play/horns/HornSwitcherController.h"
#include "core/GlobalState.h"
#include "core/GlobalStateScope.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "persistence/SaveData.h"

namespace morvessa {
namespace {

class HornSwitcherTest : public coretest::CoreTest {
protected:
    GameServices services;  // a new player
    testsupport::GlobalStateScope globals;
};

struct GrantCase {
    bool hadSwitch;
    int levelID;
    bool shown;
    bool hasSwitchAfter;
};

TEST_F(HornSwitcherTest, TheSwitchIsHiddenBeforeLevelThreeAndGrantedForGoodFromIt) {
    const GrantCase cases[] = {
        {false, 1, false, false}, {false, 2, false, false}, {false, -2, false, false}, {false, -3, false, false},
        {false, 3, true, true},   {false, 40, true, true},  {true, 1, true, true},
    };
    for (const GrantCase& c : cases) {
        // The load comes before SetSwitch because it replaces the inventory; without it, a switch
        // granted by one row would carry into the next.
        InventoryModel::LoadFrom(SaveData());
        InventoryModel::SetSwitch(c.hadSwitch);
        GlobalState::levelID = c.levelID;
        auto* obj = Create("Switch");
        obj->AddComponent<HornSwitcherController>();
        RunFrames(1);
        EXPECT_EQ(obj->activeSelf(), c.shown) << "level " << c.levelID;
        EXPECT_EQ(InventoryModel::CanSwitch(), c.hasSwitchAfter) << "level " << c.levelID;
        obj->Destroy();
        RunFrames(1);
    }
}

TEST(HornSwitcherTurnTest, TheControlTurnsByWholeEighthsOfATurn) {
    const engine::Vec2 c{0.f, 0.f};
    const engine::Vec2 up{0.f, 1.f};
    struct Case {
        float degreesFromAToB;  // CCW
        float turn;
    } cases[] = {{-90.f, 90.f}, {45.f, -45.f}, {-20.f, 0.f}, {-30.f, 45.f}, {-100.f, 90.f}, {-120.f, 135.f}, {170.f, -180.f}};
    // The turn has the opposite sign and goes to the nearest 45 degrees: -30 is two thirds of a
    // step and gives 45, -20 is under half a step and gives 0.
    for (const Case& k : cases) {
        EXPECT_FLOAT_EQ(HornSwitcherController::ControlTurn(c, up, up.Rotated(k.degreesFromAToB)), k.turn)
            << k.degreesFromAToB;
    }
}

}  // namespace
}  // namespace morvessa
