/*
 * Opens gates for a limited time and closes them again. A Vulnerator passes the opening on to its
 * child parts and schedules its own Recover, which passes the closing on the same way. Rotating
 * parts and swelling gates animate from their present state, stopping the animation before, so a
 * change of direction midway does not jump.
 */
#include "play/balls/Vulnerators.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

void RotationChildVulnerator::GetVulnerable() {
    ChildVulnerator::GetVulnerable();
    originalAngle = transform().localRotation;
    TurnTo(originalAngle + angle);
}

void RotationChildVulnerator::Recover() {
    ChildVulnerator::Recover();
    TurnTo(originalAngle);
}

void RotationChildVulnerator::TurnTo(float target) {
    // Two running turns would both write the rotation, so the earlier one is stopped first.
    StopRoutine(turn_);
    const float from = transform().localRotation;
    turn_ = BehaviourExtensions::AnimateValue(*this, from, target, animationVel, EaseMode::IN_OUT,
                                              [this](float value) { transform().localRotation = value; });
}

void Vulnerator::Awake() { children = gameObject()->GetComponentsInChildren<ChildVulnerator>(true); }

void Vulnerator::GetVulnerable(float time) {
    isVulnerable = true;
    // Parts removed since are no longer found.
    children = gameObject()->GetComponentsInChildren<ChildVulnerator>(true);
    for (ChildVulnerator* child : children) child->GetVulnerable();
    // Another hit restarts the timer instead of adding to it: with a time of 5, a hit at second 3
    // closes the gate at second 8.
    StopRoutine(recover_);
    recover_ = Delay(time, [this] { Recover(); });
}

void Vulnerator::Recover() {
    isVulnerable = false;
    for (ChildVulnerator* child : children) child->Recover();
}

void ScaleVulnerator::Awake() {
    Vulnerator::Awake();
    // The authored scale is kept before the factor is applied, as later factors are all relative
    // to it.
    initialScale = transform().localScale;
    transform().localScale = initialScale * initialScaleFactor;
}

void ScaleVulnerator::GetVulnerable(float time) {
    Vulnerator::GetVulnerable(time);
    ScaleTo(scaleFactor);
}

void ScaleVulnerator::Recover() {
    Vulnerator::Recover();
    ScaleTo(initialScaleFactor);
}

void ScaleVulnerator::ScaleTo(float factor) {
    StopRoutine(scale_);
    // Recovers the present factor from the x axis: an initial 2 now at 2.4 starts from 1.2. An
    // initial x of 0 is divided by 1 instead.
    const float from = transform().localScale.x / (initialScale.x != 0.f ? initialScale.x : 1.f);
    scale_ = BehaviourExtensions::AnimateValue(*this, from, factor, animationVel, EaseMode::IN_OUT,
                                               [this](float value) { transform().localScale = initialScale * value; });
}

}  // namespace morvessa
