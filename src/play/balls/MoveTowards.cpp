/*
 * Eases an object from its position at Start to a target in fixed steps, then destroys it; nothing
 * moves until both Start and Follow have run.
 */
#include "play/balls/MoveTowards.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody2D.h"

namespace morvessa {

void MoveTowards::Follow(engine::Vec2 newTarget, float newDuration, EaseMode newEasing) {
    target = newTarget;
    duration = newDuration;
    easing = newEasing;
    hasTarget = true;
}

void MoveTowards::Start() {
    rb = gameObject()->GetComponent<engine::Rigidbody2D>();
    startPosition = transform().position();
    started_ = true;
}

void MoveTowards::FixedUpdate() {
    if (!started_ || !hasTarget) return;
    // Capped at the duration, so the last step ends on the target instead of passing it.
    timePassed = std::min(timePassed + time().fixedDeltaTime(), duration);
    // A zero duration arrives in the first step.
    const float t = duration > 0.f ? timePassed / duration : 1.f;
    const engine::Vec2 at = startPosition + (target - startPosition) * engine::Clamp01(EaseUtil::Ease(t, easing));
    if (rb) rb->MovePosition(at);
    else transform().SetPosition(at);
    if (timePassed >= duration) gameObject()->Destroy();
}

}  // namespace morvessa
