#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routines.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace morvessa {

// One view of the main screen. The base shows by activating its object and
// hides by deactivating it, each only when needed.
class ViewContextController : public engine::Component {
public:
    virtual void Show();
    virtual void Hide();
};

// A view that fades in and out over its canvas group (added when missing).
class ViewContextFaderController : public ViewContextController {
public:
    static constexpr float kFadeSeconds = 0.2f;
    engine::CanvasGroup* cGroup = nullptr;

    void Awake() override;
    void Show() override;
    void Hide() override;

private:
    void Fade(float from, float to, std::function<void()> done);
    engine::RoutineHandle fade_;
};

// A full-screen view that slides between where it was built and `hiddenPos`.
class ViewContextSliderController : public ViewContextController {
public:
    static constexpr float kSlideSeconds = 0.2f;
    engine::RectTransform* pos = nullptr;
    engine::Vec2 originalPos{};
    engine::Vec2 hiddenPos{};

    void Awake() override;
    void Show() override;
    void Hide() override;

private:
    void Slide(engine::Vec2 from, engine::Vec2 to, std::function<void()> done);
    engine::RoutineHandle slide_;
};

// The main view (mode choice) and the habilities view.
class GameSelectorPanelController : public ViewContextSliderController {};
class ImprovementPanelController : public ViewContextSliderController {};

}  // namespace morvessa
