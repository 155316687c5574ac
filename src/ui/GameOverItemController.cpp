/*
 * Builds one goal entry for the lost-level panel and fills it in. Build lays out the icon, the
 * label and the checkmark, but leaves the label empty and does not hide the checkmark, so Setup
 * has to run before the entry is meaningful. Setup and FormatText compare amount and target the
 * same way, which keeps the tick and the green number in agreement.
 */
#include "ui/GameOverItemController.h"

#include "engine/GameObject.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "core/MyColors.h"
#include "content/SpriteProvider.h"
#include "util/UiBuilder.h"

namespace morvessa {

namespace ui = UiBuilder;

namespace {
constexpr engine::Vec2 kItemSize{220.f, 260.f};
}

GameOverItemController* GameOverItemController::Build(engine::GameObject& parent) {
    engine::GameObject* root = ui::CreateRect(&parent, "GameOverItem", ui::kTopLeft, {}, kItemSize);
    auto* item = root->AddComponent<GameOverItemController>();
    item->image = ui::CreateImage(root, "Image", ui::kTop, {0.f, -10.f}, {150.f, 150.f}, MyColors::WHITE,
                                  "UI/ui_icons", "ui_emptytrial");
    item->image->raycastTarget = false;
    item->text = ui::CreateText(root, "Text", "", 52.f, ui::kBottom, {0.f, 10.f}, {kItemSize.x, 80.f});
    item->text->bold = true;
    // The icon sheet has no tick, so the checkmark is a green badge with one drawn as text.
    engine::UIImage* check =
        ui::CreateImage(root, "Checkmark", ui::kTopRight, {0.f, 0.f}, {70.f, 70.f}, MyColors::OK);
    check->raycastTarget = false;
    ui::CreateText(check->gameObject(), "Tick", "\u2713", 56.f, ui::kCenter, {}, {70.f, 70.f})->bold = true;
    item->checkmark = check->gameObject();
    return item;
}

// An amount of 3 with a target of 10 gives a red 3 followed by /10; 10 of 10 turns the amount
// green. The color tag closes before the slash, so the target keeps the text's own color.
std::string GameOverItemController::FormatText(GoalType goal, std::int32_t amount, std::int32_t target) {
    if (goal == GoalType::ANY_BADGE)
        return "<color=" + MyColors::HexFormat(MyColors::THEME_RED) + ">" + std::to_string(amount) + "</color>";
    const engine::Color color = amount < target ? MyColors::THEME_RED : MyColors::OK;
    return "<color=" + MyColors::HexFormat(color) + ">" + std::to_string(amount) + "</color>/" +
           std::to_string(target);
}

void GameOverItemController::Setup(GoalType goal, std::int32_t amount, std::int32_t target) {
    if (image != nullptr) image->sprite = SpriteProvider::GetScoreSprite(goal);
    // ANY_BADGE is never ticked, whatever the amounts, in line with its label that shows no
    // target.
    const bool reached = goal != GoalType::ANY_BADGE && amount >= target;
    if (checkmark != nullptr) checkmark->SetActive(reached);
    if (text != nullptr) text->text = FormatText(goal, amount, target);
}

}  // namespace morvessa
