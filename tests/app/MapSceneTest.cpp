// The level choice: shipped levels are offered, only unlocked ones can be
// played, and choosing one opens it.

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/UIButton.h"
#include "core/GlobalState.h"
#include "meta/LevelModel.h"

using namespace morvessa;

TEST(MapSceneTest, UnlockedLevelsOpenAndLockedOnesDoNot) {
    AppOptions options;
    options.headless = true;
    options.persist = false;
    options.logLevel = "off";
    GameApp app(options);  // a new player's progress
    LevelModel::MakeComplete(1);
    LevelModel::UnLockNext(1);

    app.LoadScene("map");
    app.RunFrames(2);
    engine::Scene& map = app.engine().scenes().activeScene();
    ASSERT_EQ(map.name(), "map");
    auto button = [&](int id) {
        engine::GameObject* obj = map.Find("Level" + std::to_string(id));
        return obj ? obj->GetComponent<engine::UIButton>() : nullptr;
    };
    for (int id = 1; id <= 10; ++id) ASSERT_NE(button(id), nullptr) << "level " << id << " is offered";
    EXPECT_TRUE(button(1)->interactable);
    EXPECT_TRUE(button(2)->interactable);
    EXPECT_FALSE(button(3)->interactable);

    button(2)->onClick.Raise();
    app.RunFrames(1);
    EXPECT_EQ(GlobalState::levelID, 2);
    EXPECT_EQ(app.engine().scenes().activeScene().name(), "player1");
}
