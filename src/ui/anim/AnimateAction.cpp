/*
 * Animates one object in and out with a single progress value, where 1 is the resting state and 0
 * is fully out. MakeAnimation turns the chosen type into a step function and runs it over that
 * value; showing runs it from 0 to 1 and leaving from 1 to 0. The resting positions are taken on
 * waking, and every step is computed from them, so repeated runs do not drift. The second
 * component does the same for world sprites, moving between two explicit points and scales, with a
 * separate fade of the sprite's alpha.
 */
#include "ui/anim/AnimateAction.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

// ---- AnimateAction -------------------------------------------------------------------

void AnimateAction::Awake() {
    cGroup = gameObject()->GetComponent<engine::CanvasGroup>();
    if (!cGroup) cGroup = gameObject()->AddComponent<engine::CanvasGroup>();
    rect = gameObject()->GetComponent<engine::RectTransform>();
    // The resting place is fixed here, so the object must be positioned before it wakes; later
    // moves are undone by the next animation that writes the position.
    originalPos = transform().position();
    if (rect) originalCanvasPos = rect->anchoredPosition;
    // Keeps the object unseen until the show that Start schedules, which would otherwise begin
    // with a flash at full alpha.
    if (playOnStart) cGroup->alpha = 0.f;
}

void AnimateAction::Start() {
    initiated = true;
    if (!playOnStart) return;
    BehaviourExtensions::DelayRealtime(*this, delay, [this] { ShowAnimation(); });
}

void AnimateAction::ShowAnimation() { MakeAnimation(0.f, 1.f, animationType, duration, easing, offset, nullptr); }

void AnimateAction::MakeAnimation(float from, float to, AnimationType type, float time, EaseMode ease,
                                  engine::Vec2 by, std::function<void()> cb) {
    // A call made during a running animation is dropped whole, and its cb is not called.
    if (animating) return;
    switch (type) {
        case AnimationType::FADE_IN:
            // The offset shrinks as v grows: with by = (0, -100) and v = 0.25 the object stands 75
            // units below its rest, and at v = 1 exactly on it. Without a rectangle only the alpha
            // changes.
            animationStep = [this, by](float v) {
                cGroup->alpha = v;
                if (rect) rect->anchoredPosition = originalCanvasPos + by * (1.f - v);
            };
            break;
        case AnimationType::ZOOM_IN:
            // Zooming does not touch alpha in its steps, and Awake may have left it at 0, so it is
            // made visible here.
            cGroup->alpha = 1.f;
            animationStep = [this, by](float v) {
                transform().localScale = {v, v};
                if (rect) rect->anchoredPosition = originalCanvasPos + by * (1.f - v);
            };
            break;
        case AnimationType::SLIDE_IN:
            animationStep = [this, by](float v) {
                cGroup->alpha = v;
                if (rect) {
                    rect->anchoredPosition = originalCanvasPos + by * (1.f - v);
                } else {
                    // World objects have no anchored position, so they slide in world space from
                    // the position saved on waking.
                    transform().SetPosition(originalPos + by * (1.f - v));
                }
            };
            break;
    }
    if (!animationStep) return;
    animating = true;
    animation_ = BehaviourExtensions::AnimateRealtime(
        *this, from, to, time, ease, [this](float v) { animationStep(v); },
        [this, cb = std::move(cb)](float v) {
            // Applies the end value, then clears the flag before cb, so that cb may start the next
            // animation without being refused.
            animationStep(v);
            animating = false;
            if (cb) cb();
        });
    // Refused (inactive object): nothing runs, so nothing is animating.
    if (!animation_) animating = false;
}

void AnimateAction::Show(bool forced) {
    gameObject()->SetActive(true);
    if (forced || initiated) MakeAnimation(0.f, 1.f, animationType, duration, easing, offset, nullptr);
}

void AnimateAction::Leave(bool destroy, std::optional<AnimationType> type, std::optional<float> time,
                          std::optional<EaseMode> ease, std::optional<engine::Vec2> by) {
    // An inactive object is left as it is, so with destroy set it is not destroyed either.
    if (!gameObject()->activeInHierarchy()) return;
    // Settings not given fall back to the component's own. The same step function runs backwards,
    // so a slide leaves towards the offset it came from.
    MakeAnimation(1.f, 0.f, type.value_or(animationType), time.value_or(duration), ease.value_or(easing),
                  by.value_or(offset), [this, destroy] {
                      if (destroy) {
                          gameObject()->Destroy();
                      } else {
                          gameObject()->SetActive(false);
                      }
                  });
}

// ---- AnimateActionTransform ------------------------------------------------------------

void AnimateActionTransform::TakeOriginals() {
    // Show and Fade may be called before Start, so whichever comes first takes the originals.
    // Taking them again in the middle of a move would make a displaced position the resting one.
    if (originalsTaken_) return;
    originalsTaken_ = true;
    sprite = gameObject()->GetComponent<engine::SpriteRenderer>();
    originalPosition = transform().position();
    originalScale = transform().localScale;
}

void AnimateActionTransform::Start() { TakeOriginals(); }

void AnimateActionTransform::MakeAnimation(engine::Vec2 from, engine::Vec2 to, float initScale, float endScale,
                                           float time, EaseMode ease, std::function<void()> cb) {
    animating = true;
    auto step = [this, from, to, initScale, endScale](float v) {
        // Holds position and scale between their two ends even where an easing curve passes
        // outside 0 to 1.
        const float t = std::clamp(v, 0.f, 1.f);
        transform().SetPosition(engine::Vec2::Lerp(from, to, t));
        const float s = initScale + (endScale - initScale) * t;
        transform().localScale = {s, s};
    };
    const engine::RoutineHandle handle =
        BehaviourExtensions::AnimateValue(*this, 0.f, 1.f, time, ease, step, [this, step, cb = std::move(cb)](float v) {
            step(v);
            animating = false;
            if (cb) cb();
        });
    // An empty handle means the routine was refused, so its completion will not come to clear the
    // flag.
    if (!handle) animating = false;
}

void AnimateActionTransform::MakeAnimation() {
    const engine::Vec2 here = transform().position();
    MakeAnimation(here, here + offset, transform().localScale.x, scale, duration, easing, nullptr);
}

void AnimateActionTransform::Show() {
    TakeOriginals();
    // The sprite starts displaced by offset and ends on its original position; the x scale serves
    // both axes, so it ends uniformly scaled.
    MakeAnimation(originalPosition + offset, originalPosition, startScale, originalScale.x, duration, easing, nullptr);
}

void AnimateActionTransform::Hide() { Fade(duration, 0.f, false); }

void AnimateActionTransform::Fade(float time, float delay, bool destroy) {
    TakeOriginals();
    // The whole fade waits for the delay on game time. An object without a sprite passes through
    // the same timing, so destroy still takes effect.
    BehaviourExtensions::Delay(*this, delay, [this, time, destroy] {
        auto setAlpha = [this](float a) {
            if (sprite) sprite->color.a = a;
        };
        BehaviourExtensions::AnimateValue(*this, 1.f, 0.f, time, EaseMode::LINEAR, setAlpha,
                                          [this, setAlpha, destroy](float) {
                                              setAlpha(1.f);
                                              if (destroy) gameObject()->Destroy();
                                          });
    });
}

}  // namespace morvessa
