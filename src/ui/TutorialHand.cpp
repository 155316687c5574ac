/*
 * Plays a looping press, drag and release as a pure function of the real time since the hand was
 * shown, so no phase is stored between frames. Create builds the hand hidden; ShowAt sets the spot
 * and starts the clock, and Update then derives scale and position from it until Hide. CanvasPoint
 * and Pressing work from the same clock, so they agree with what is drawn. The step-bound object
 * at the end is separate: it listens to the tutorial's steps while enabled and shows itself by
 * scale.
 */
#include "ui/TutorialHand.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "ui/TutorialController.h"
#include "util/UiBuilder.h"

namespace morvessa {

namespace ui = UiBuilder;
using engine::Color;
using engine::Vec2;

TutorialHand* TutorialHand::Create(engine::GameObject& canvas, bool isUI) {
    engine::GameObject* object = ui::CreateRect(&canvas, "Hand", ui::kBottomLeft, {}, {120.f, 120.f});
    auto* halo = ui::CreateImage(object, "Halo", ui::kCenter, {}, {120.f, 120.f}, Color{1.f, 1.f, 1.f, 0.45f},
                                 "player_sprites", "ball_white");
    auto* tip = ui::CreateImage(object, "Tip", ui::kCenter, {}, {54.f, 54.f}, Color{1.f, 1.f, 1.f, 0.95f},
                                "player_sprites", "ball_white");
    // The hand lies over the thing it points at, so its pictures must not catch the pointer
    // themselves.
    halo->raycastTarget = false;
    tip->raycastTarget = false;
    auto* hand = object->AddComponent<TutorialHand>();
    hand->isUI = isUI;
    hand->rect = object->GetComponent<engine::RectTransform>();
    hand->rect->pivot = {0.5f, 0.5f};
    object->SetActive(false);
    return hand;
}

void TutorialHand::ShowAt(Vec2 position) {
    spot = position;
    // Only a hidden hand restarts the clock; moving one already shown keeps its gesture running
    // without a jump back to the press.
    if (!gameObject()->activeSelf()) shownAt_ = time().unscaledTime();
    gameObject()->SetActive(true);
    // Placed at once, so it is not left at the old spot until its next Update.
    Update();
}

void TutorialHand::Hide() { gameObject()->SetActive(false); }

bool TutorialHand::IsShown() const { return gameObject()->activeSelf(); }

bool TutorialHand::Pressing() const {
    const double t = std::fmod(time().unscaledTime() - shownAt_, static_cast<double>(kCycleSeconds));
    return t < kDragEnd;
}

Vec2 TutorialHand::CanvasPoint() const {
    Vec2 point = spot;
    if (!isUI) {
        auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
        engine::Camera* camera = engine::Camera::main(engine());
        if (canvas && camera) point = canvas->ScreenToCanvas(camera->WorldToScreen(spot));
    }
    const float t = static_cast<float>(std::fmod(time().unscaledTime() - shownAt_, static_cast<double>(kCycleSeconds)));
    // The drag runs from 0 to 1 between kPressEnd and kDragEnd: at t = 0.675 it is 0.425 / 0.85 =
    // 0.5, an offset of (15, 20). From kDragEnd on the offset is 0, so the release is drawn at the
    // spot.
    const float drag = std::clamp((t - kPressEnd) / (kDragEnd - kPressEnd), 0.f, 1.f);
    return point + kDrag * (t < kDragEnd ? drag : 0.f);
}

void TutorialHand::Update() {
    if (!rect) return;
    const float t = static_cast<float>(std::fmod(time().unscaledTime() - shownAt_, static_cast<double>(kCycleSeconds)));
    // Down while pressing and dragging, up again on release, then at rest.
    const float press = t < kPressEnd ? t / kPressEnd : t < kDragEnd ? 1.f : t < kReleaseEnd ? (kReleaseEnd - t) / (kReleaseEnd - kDragEnd) : 0.f;
    // Fully pressed shrinks the hand to 0.8; halfway through the release, at t = 1.25, press is
    // 0.5 and the scale 0.9.
    const float scale = 1.f - 0.2f * press;
    gameObject()->transform().localScale = {scale, scale};
    rect->anchoredPosition = CanvasPoint();
}

// ---- step-bound objects --------------------------------------------------------------

void TutorialPointerController::Awake() { gameObject()->transform().localScale = {0.f, 0.f}; }

void TutorialPointerController::OnEnable() {
    TutorialController::OnTutorialNextStep.Add([this](TutorialStep step) { NextStep(step); }, this);
}

void TutorialPointerController::OnDisable() { TutorialController::OnTutorialNextStep.RemoveAll(this); }

void TutorialPointerController::NextStep(TutorialStep step) {
    const bool shown = std::find(steps.begin(), steps.end(), step) != steps.end();
    // Hiding by scale leaves the object enabled, so it still hears the later step that should show
    // it.
    gameObject()->transform().localScale = shown ? Vec2{1.f, 1.f} : Vec2{0.f, 0.f};
}

}  // namespace morvessa
