/*
 * Checks the text that counts the horns: its wording, its color when few are left and its size
 * after a change. The counter listens to a static event of the horn spawner, so the test raises
 * that event itself and needs no spawner.
 */
#include <gtest/gtest.h>

#include "engine/CoreTestSupport.h"
#include "engine/ui/UIText.h"
#include "play/horns/HornSpawnerController.h"
#include "play/horns/NumHornsController.h"

namespace morvessa {
namespace {

TEST(NumHornsFormatTest, UpToAHundredTheNumberAboveItPlusHundred) {
    const std::pair<int, const char*> cases[] = {{0, "0"}, {7, "7"}, {100, "100"}, {101, "+100"}, {250, "+100"}};
    for (const auto& [num, text] : cases) EXPECT_EQ(NumHornsController::Format(num), text);
}

class NumHornsTest : public coretest::CoreTest {};

TEST_F(NumHornsTest, FewHornsTurnTheTextTowardTheDangerColor) {
    auto* obj = Create("Counter");
    auto* text = obj->AddComponent<engine::UIText>();
    auto* counter = obj->AddComponent<NumHornsController>();
    counter->minDanger = 4;
    counter->dangerColor.keys = {{0.f, {1.f, 0.f, 0.f, 1.f}}, {1.f, {1.f, 1.f, 0.f, 1.f}}};
    const engine::Color normal{0.2f, 0.3f, 0.4f, 1.f};
    text->color = normal;

    // No frame has run yet, so the counter must already be listening once it is added.
    HornSpawnerController::OnHornCountChanged.Raise(12);
    EXPECT_EQ(text->text, "12");
    EXPECT_EQ(text->color, normal);
    HornSpawnerController::OnHornCountChanged.Raise(4);
    EXPECT_EQ(text->color, normal) << "minDanger itself is not in danger";
    // Below minDanger the gradient is read at count / minDanger: 2 / 4 = 0.5, halfway from red to
    // yellow, so green is 0.5. A count of 0 reads the red end.
    HornSpawnerController::OnHornCountChanged.Raise(2);
    EXPECT_EQ(text->text, "2");
    EXPECT_FLOAT_EQ(text->color.r, 1.f);
    EXPECT_FLOAT_EQ(text->color.g, 0.5f);
    HornSpawnerController::OnHornCountChanged.Raise(0);
    EXPECT_FLOAT_EQ(text->color.g, 0.f);

    // Pops and settles back to its size.
    RunFrames(60);
    EXPECT_EQ(obj->transform().localScale, (engine::Vec2{1.f, 1.f}));
}

}  // namespace
}  // namespace morvessa
