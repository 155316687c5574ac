#pragma once

#include <vector>

#include "core/Enumerations.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "play/level/AidController.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace morvessa {

// The hand of the aids and tutorials: a fingertip that shows, over and over,
// a press, a short drag and the release at its spot. It is drawn on the
// canvas it hangs from; its spot is a world point (or a canvas point for a
// UI aid) and it follows the camera.
class TutorialHand : public engine::Component, public IAidPointer {
public:
    // One press, drag and release, then a short rest (real seconds).
    static constexpr float kCycleSeconds = 1.8f;
    static constexpr float kPressEnd = 0.25f;
    static constexpr float kDragEnd = 1.1f;
    static constexpr float kReleaseEnd = 1.4f;
    // How far the finger drags, canvas units (stays inside a 1 x 1 spot).
    static constexpr engine::Vec2 kDrag{30.f, 40.f};

    bool isUI = false;
    engine::Vec2 spot{};
    engine::RectTransform* rect = nullptr;

    // A hidden hand on `canvas`.
    static TutorialHand* Create(engine::GameObject& canvas, bool isUI);

    void Update() override;

    // ---- IAidPointer ----
    void ShowAt(engine::Vec2 position) override;
    void Hide() override;
    bool IsShown() const override;
    engine::Vec2 position() const override { return spot; }

    // Where the fingertip is drawn now, canvas units, and whether it is down.
    engine::Vec2 CanvasPoint() const;
    bool Pressing() const;

private:
    double shownAt_ = 0.0;
};

// An object shown only during some steps of the running tutorial.
class TutorialPointerController : public engine::Component {
public:
    std::vector<TutorialStep> steps;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void NextStep(TutorialStep step);
};

}  // namespace morvessa
