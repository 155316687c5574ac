/*
 * Shows one goal's icon with its score, and a tick in place of the number once the goal is
 * complete. Create builds the widgets, Setup sets the goal and the starting score, and ShowScore
 * then takes each update, redrawing through Refresh and pulsing when the number changed. Setup
 * must come before the first pulse, because it records the scale that a pulse starts from and
 * returns to.
 */
#include "ui/ElementScoreController.h"

#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "core/MyColors.h"
#include "content/SpriteProvider.h"
#include "util/UiBuilder.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

ElementScoreController* ElementScoreController::Create(engine::GameObject* parent) {
    engine::GameObject* root = UiBuilder::CreateRect(parent, "ElementScore", UiBuilder::kCenter, {0.f, 0.f}, {150.f, 150.f});
    engine::UIImage* image =
        UiBuilder::CreateImage(root, "Image", UiBuilder::kTop, {0.f, 0.f}, {100.f, 100.f}, MyColors::WHITE);
    image->preserveAspect = true;
    engine::UIText* label = UiBuilder::CreateText(root, "Text", "0", 44.f, UiBuilder::kBottom, {0.f, 0.f},
                                                  {150.f, 50.f}, MyColors::WHITE);
    label->bold = true;
    engine::UIText* tickMark = UiBuilder::CreateText(root, "Tick", "\u2714", 48.f, UiBuilder::kBottom, {0.f, 0.f},
                                                     {150.f, 50.f}, MyColors::OK);
    tickMark->gameObject()->SetActive(false);

    auto* entry = root->AddComponent<ElementScoreController>();
    entry->image = image;
    entry->text = label;
    // The tick's object is kept, not its text, because Refresh switches the whole object on and
    // off.
    entry->tick = tickMark->gameObject();
    return entry;
}

void ElementScoreController::Setup(GoalType g, std::int32_t s) {
    goal = g;
    score = s;
    if (image) image->sprite = SpriteProvider::GetScoreSprite(goal);
    // Takes the present scale as the resting size, so Setup must not run in the middle of a pulse,
    // when the scale is enlarged.
    originalScale = transform().localScale;
    if (text) originalColor = text->color;
    Refresh();
}

void ElementScoreController::ShowScore(std::int32_t value, bool isComplete) {
    complete = isComplete;
    // An unchanged score still needs a Refresh, since isComplete may have changed; it just does
    // not pulse.
    if (value != score) {
        score = value;
        Refresh();
        Pulse();
    } else {
        Refresh();
    }
}

void ElementScoreController::Refresh() {
    if (tick) tick->SetActive(complete);
    if (text) {
        // Number and tick exclude each other. The text is rewritten whenever the goal is not
        // complete, so a number that comes back is up to date.
        text->gameObject()->SetActive(!complete);
        if (!complete) text->text = std::to_string(score);
    }
}

void ElementScoreController::Pulse() {
    // A pulse may still be running when the next score arrives. Stopping it and restoring the
    // scale keeps two routines from writing the scale at once.
    StopRoutine(pulse_);
    transform().localScale = originalScale;
    // Scale x (1 + sin v) for v from 0 to pi: twice the size half way.
    pulse_ = BehaviourExtensions::AnimateRealtime(
        *this, 0.f, std::numbers::pi_v<float>, animationTime, EaseMode::LINEAR,
        [this](float v) { transform().localScale = originalScale * (1.f + std::sin(v)); },
        [this](float) { transform().localScale = originalScale; });
}

}  // namespace morvessa
