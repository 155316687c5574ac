/*
 * Builds one goal entry, a picture above a count, and animates it by scaling its whole transform.
 * Setup leaves it at scale zero, so it stays unseen until PlayEnter runs.
 */
#include "ui/GoalItemController.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "core/MyColors.h"
#include "content/SpriteProvider.h"
#include "util/UiBuilder.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

GoalItemController* GoalItemController::Create(engine::GameObject* parent) {
    engine::GameObject* root = UiBuilder::CreateRect(parent, "GoalItem", UiBuilder::kCenter, {0.f, 0.f}, {150.f, 190.f});
    engine::UIImage* image =
        UiBuilder::CreateImage(root, "Image", UiBuilder::kTop, {0.f, 0.f}, {120.f, 120.f}, MyColors::WHITE);
    // Keeps a sprite that is not square undistorted inside the 120 by 120 area.
    image->preserveAspect = true;
    engine::UIText* label = UiBuilder::CreateText(root, "Text", "", 52.f, UiBuilder::kBottom, {0.f, 0.f},
                                                  {150.f, 65.f}, MyColors::WHITE);
    label->bold = true;
    auto* item = root->AddComponent<GoalItemController>();
    item->image = image;
    item->text = label;
    return item;
}

void GoalItemController::Setup(GoalType goal, std::int32_t count) {
    if (image) image->sprite = SpriteProvider::GetScoreSprite(goal);
    if (text) text->text = "x" + std::to_string(count);
    transform().localScale = {0.f, 0.f};  // hidden until its entrance
}

void GoalItemController::PlayEnter(float duration) {
    // Runs in real time, so the entry also grows while the game is paused.
    BehaviourExtensions::AnimateRealtime(*this, 0.f, 1.f, duration, EaseMode::OUT,
                                         [this](float v) { transform().localScale = {v, v}; });
}

void GoalItemController::PlayExit(float duration) {
    // Starts from full scale whatever the current one is, so it is meant to follow a finished
    // entrance. The object remains afterwards at scale zero; its owner destroys it.
    BehaviourExtensions::AnimateRealtime(*this, 1.f, 0.f, duration, EaseMode::IN,
                                         [this](float v) { transform().localScale = {v, v}; });
}

}  // namespace morvessa
