// Shared panels are found when they exist and made from their template when
// they do not.

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/CoreTestSupport.h"
#include "engine/data/Templates.h"
#include "ui/SingletonController.h"

namespace morvessa {
namespace {

// Writes two JSON templates into a scratch folder named after the process, registers the panel
// type with a Templates system and adds that system to the engine. The tests then expect SearchMe
// to look without making anything, GetMe to fall back on the template when the look finds nothing,
// and Create to go to the template directly.
class TestPanel : public SingletonController<TestPanel> {};

class SingletonControllerTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("morvessa-singleton-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Prefabs/UI/Singleton");
        std::ofstream(dir / "Prefabs/UI/Singleton/TestPanel.json")
            << R"({"name": "TestPanel", "position": [3, 4], "components": [{"type": "TestPanel"}]})";
        std::ofstream(dir / "Prefabs/UI/Singleton/Empty.json") << R"({"name": "Empty"})";
        auto templates = std::make_unique<engine::Templates>(dir.string());
        templates->registry().Register<TestPanel>("TestPanel", nullptr);
        engine->AddSystem(std::move(templates));
        canvas = Create("Canvas");
        // Off the origin on purpose: a panel placed at (3, 4) in the world would have local x 3 -
        // 10 = -7, so the test can tell the two apart.
        canvas->transform().SetPosition({10.f, 0.f});
    }
    void TearDown() override {
        // The engine's side ends first, while the folder given to its Templates system still
        // exists.
        coretest::CoreTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    engine::GameObject* canvas = nullptr;
};

TEST_F(SingletonControllerTest, CreatedUnderItsParentOnceThenFoundAndShownAgain) {
    EXPECT_EQ(TestPanel::SearchMe(*engine), nullptr);
    TestPanel* first = TestPanel::GetMe(*canvas, "Prefabs/UI/Singleton/TestPanel");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().parent(), &canvas->transform());
    EXPECT_EQ(first->transform().localPosition, (engine::Vec2{3.f, 4.f})) << "its own position, local to the parent";

    first->gameObject()->SetActive(false);  // closed, not gone
    EXPECT_EQ(TestPanel::SearchMe(*engine), first);
    EXPECT_EQ(TestPanel::GetMe(*canvas, "Prefabs/UI/Singleton/TestPanel"), first);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    // Two GetMe calls have succeeded by now, so a count of one shows that the second made nothing.
    EXPECT_EQ(scene().FindObjectsOfType<TestPanel>(true).size(), 1u);
}

TEST_F(SingletonControllerTest, AMissingTemplateOrOneWithoutThePanelGivesNone) {
    EXPECT_EQ(TestPanel::Create(*canvas, "Prefabs/UI/Singleton/Nowhere"), nullptr);
    // This template can be read but lists no components, so there is no TestPanel to return.
    EXPECT_EQ(TestPanel::Create(*canvas, "Prefabs/UI/Singleton/Empty"), nullptr);
}

}  // namespace
}  // namespace morvessa
