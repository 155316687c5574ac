#pragma once

#include <functional>
#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routines.h"
#include "util/EaseUtil.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class SpriteRenderer;
}  // namespace engine

namespace morvessa {

// How an AnimateAction brings its object in (and, reversed, out).
enum class AnimationType { FADE_IN = 0, ZOOM_IN = 1, SLIDE_IN = 2 };

// Show and leave of one object: a fade, a zoom or a slide from `offset`, on
// real time so it runs over a paused game. Set it up before the object
// wakes (add it to an inactive object), since the first alpha is chosen then.
class AnimateAction : public engine::Component {
public:
    // ---- settings ----
    AnimationType animationType = AnimationType::FADE_IN;
    float duration = 0.2f;
    EaseMode easing = EaseMode::OUT;
    engine::Vec2 offset{};
    float delay = 0.f;
    bool playOnStart = true;

    // ---- state ----
    engine::CanvasGroup* cGroup = nullptr;
    engine::RectTransform* rect = nullptr;
    std::function<void(float)> animationStep;
    engine::Vec2 originalPos{};        // world position at creation
    engine::Vec2 originalCanvasPos{};  // anchored position at creation (UI objects)
    bool animating = false;
    bool initiated = false;

    void Awake() override;
    void Start() override;

    // Activates the object; animates in when `forced` or once the first frame
    // has passed (before it, the first frame's own show does it).
    void Show(bool forced = false);
    // Only while active: animates out, then destroys or deactivates the object.
    void Leave(bool destroy = false, std::optional<AnimationType> type = std::nullopt,
               std::optional<float> duration = std::nullopt, std::optional<EaseMode> easing = std::nullopt,
               std::optional<engine::Vec2> offset = std::nullopt);
    // Ignored while another animation of this component runs.
    void MakeAnimation(float from, float to, AnimationType type, float duration, EaseMode easing,
                       engine::Vec2 offset, std::function<void()> cb);
    void ShowAnimation();

private:
    engine::RoutineHandle animation_;
};

// Show and fade of a world sprite, on game time.
class AnimateActionTransform : public engine::Component {
public:
    float duration = 0.2f;
    EaseMode easing = EaseMode::OUT;
    engine::Vec2 offset{};
    float scale = 1.f;
    float startScale = 1.f;

    bool animating = false;
    engine::SpriteRenderer* sprite = nullptr;
    engine::Vec2 originalPosition{};
    engine::Vec2 originalScale{1.f, 1.f};

    void Start() override;

    void Show();
    void Hide();
    // From here to here + offset, scale from the current x scale to `scale`.
    void MakeAnimation();
    void MakeAnimation(engine::Vec2 from, engine::Vec2 to, float initScale, float endScale, float duration,
                       EaseMode easing, std::function<void()> cb);
    void Fade(float duration, float delay, bool destroy);

private:
    void TakeOriginals();
    bool originalsTaken_ = false;
};

}  // namespace morvessa
