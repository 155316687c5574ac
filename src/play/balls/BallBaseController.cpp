/*
 * Holds what balls share: birth and death events, immunity checks, and size animations. Interact,
 * Vanish and the one-argument Die test `inmune`, then hand over to protected methods that
 * subclasses can override. The versions here mark the ball immune but do not destroy it; removing
 * the object is left to DestroyMe.
 */
#include "play/balls/BallBaseController.h"

#include <algorithm>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace morvessa {

void BallBaseController::Awake() { OnBallBorn.Raise(this); }

void BallBaseController::OnDestroy() { OnBallDied.Raise(this); }

// Stores the scale without showing it; the transform changes when Refresh runs.
void BallBaseController::SetUp(const BallSettings& /*settings*/, float newScale) { scale = newScale; }

HitResult BallBaseController::Interact(const HornHit& horn) {
    if (inmune) return HitResult{};
    return OnInteract(horn);
}

HitResult BallBaseController::OnInteract(const HornHit& /*horn*/) {
    HitResult result;
    result.wasValid = true;
    return result;
}

void BallBaseController::Vanish() {
    if (!inmune) OnVanish();
}

void BallBaseController::OnVanish() { inmune = true; }

void BallBaseController::Refresh() { SetScaleNow(scale); }

void BallBaseController::Die(bool positiveAction) {
    if (!inmune) OnDie(positiveAction);
}

void BallBaseController::OnDie(bool /*positiveAction*/) { inmune = true; }

void BallBaseController::DestroyMe() { gameObject()->Destroy(); }

void BallBaseController::Die(bool positiveAction, float seconds) {
    // The first ball of a chain goes in the same moment as the hit; waiting
    // even one frame would let the horn see it alive.
    if (seconds <= 0.f) {
        Die(positiveAction);
        return;
    }
    // Immunity is tested when the delay runs out, not now, so a ball that has started to die by
    // then is left alone.
    Delay(seconds, [this, positiveAction] { Die(positiveAction); });
}

void BallBaseController::SetScaleNow(float value) { transform().localScale = {value, value}; }

engine::RoutineHandle BallBaseController::TweenScale(float from, float to, float time, BallEaseFn easing) {
    SetScaleNow(from);
    // Shared so the count lasts between steps; the lambda cannot change its own captured values.
    auto elapsed = std::make_shared<double>(0.0);
    return StartRoutine([this, from, to, time, easing, elapsed](float dt) {
        *elapsed += dt;
        // From 2 to 0 over 0.2 s, 0.05 s gives t = 0.25, and a linear easing scale 1.5. A time of
        // 0 ends at the first step.
        float t = time > 0.f ? std::min(static_cast<float>(*elapsed / time), 1.f) : 1.f;
        SetScaleNow(from + (to - from) * easing(t));
        return t >= 1.f;
    });
}

void BallBaseController::AnimateSize(float from, float to, float time, BallEaseFn easing) {
    inmune = true;
    // An older animation left running would also write the scale, and would end the immunity
    // before this one is done.
    StopRoutine(sizeAnimation_);
    auto elapsed = std::make_shared<double>(0.0);
    SetScaleNow(from);
    sizeAnimation_ = StartRoutine([this, from, to, time, easing, elapsed](float dt) {
        *elapsed += dt;
        float t = time > 0.f ? std::min(static_cast<float>(*elapsed / time), 1.f) : 1.f;
        if (t < 1.f) {
            SetScaleNow(from + (to - from) * easing(t));
            return false;
        }
        // Sets the exact target, whatever the easing returns at 1.
        SetScaleNow(to);
        inmune = false;
        return true;
    });
}

void BallBaseController::FireOnGenerate(BallBaseController* originalBall, std::vector<BallBaseController*> newBalls) {
    OnGenerate.Raise(originalBall, std::move(newBalls));
}

}  // namespace morvessa
