/*
 * Applies forces to balls that trigger contacts have put in a BodyList. The trigger callbacks
 * change the lists, and each FixedUpdate pushes the bodies in them that are still live. Both kinds
 * of field clear their list in OnDestroy, since the watches on the bodies point back to it. The
 * button variant adds a click listener that flips isActive.
 */
#include "play/structures/ForceFields.h"

#include "core/MyTags.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/UIButton.h"

namespace morvessa {

// ---- AttractorController -----------------------------------------------------

void AttractorController::OnDestroy() { rbList.Clear(); }

engine::Vec2 AttractorController::ForceOn(engine::Vec2 body, engine::Vec2 attractor) const {
    const engine::Vec2 toward = attractor - body;
    const float distance = toward.Length();
    // At the same point there is no direction, and the division below would be by zero.
    if (distance <= 1e-5f) return {};
    const engine::Vec2 u = toward / distance;
    const engine::Vec2 p{-u.y, u.x};
    const float f = affectDistance ? distance : 1.f;
    // With force 2, twistForce 0.5 and a body 4 units to the left, u is (1, 0) and p is (0, 1):
    // the result is (2, 1), or (0.5, 0.25) with affectDistance.
    return (u + p * twistForce) * (force / f);
}

void AttractorController::FixedUpdate() {
    const engine::Vec2 at = transform().position();
    for (engine::Rigidbody2D* rb : rbList.Live()) rb->AddForce(ForceOn(rb->position(), at));
}

void AttractorController::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::Rigidbody2D* rb = BallBodyOf(other);
    if (!rb || rbList.Contains(rb)) return;
    rb->gravityScale = 0.f;
    rbList.Add(rb);
}

// ---- ForcePropulsion ---------------------------------------------------------

void ForcePropulsion::Start() { SetActive(isActive); }

void ForcePropulsion::OnDestroy() { inside_.Clear(); }

void ForcePropulsion::SetActive(bool active) {
    isActive = active;
    if (animationGO.empty()) return;
    if (engine::Transform* shown = transform().Find(animationGO)) shown->gameObject().SetActive(active);
}

engine::Vec2 ForcePropulsion::Push() const { return (aim - transform().position()).Normalized() * force; }

void ForcePropulsion::FixedUpdate() {
    // The list is kept up to date while the field is off, so switching it on pushes the balls
    // already inside.
    if (!isActive) return;
    const engine::Vec2 push = Push();
    for (engine::Rigidbody2D* rb : inside_.Live()) rb->AddForce(push);
}

void ForcePropulsion::OnTriggerEnter2D(engine::Collider2D& other) {
    if (engine::Rigidbody2D* rb = BallBodyOf(other, MyTags::BALL)) inside_.Add(rb);
}

void ForcePropulsion::OnTriggerExit2D(engine::Collider2D& other) {
    // No tag check is needed: Remove ignores a body that is not listed, and a ball whose tag
    // changed inside still gets out.
    if (engine::Rigidbody2D* rb = other.attachedRigidbody()) inside_.Remove(rb);
}

// ---- ForcePropulsionWithButton -------------------------------------------------

void ForcePropulsionWithButton::Start() {
    ForcePropulsion::Start();
    engine::GameObject* holder = button.empty() ? nullptr : gameObject()->scene().Find(button, true);
    auto* ui = holder ? holder->GetComponent<engine::UIButton>() : nullptr;
    if (!ui) return;
    ui->onClick.Add([this] { SetActive(!isActive); }, this);
    listenedButton_ = ui;
}

void ForcePropulsionWithButton::OnDestroy() {
    if (listenedButton_) {
        engine::GameObject* holder = gameObject()->scene().Find(button, true);
        auto* ui = holder ? holder->GetComponent<engine::UIButton>() : nullptr;
        // The stored pointer is only compared, not followed, because the button may have been
        // destroyed before this component.
        if (ui == listenedButton_) ui->onClick.RemoveAll(this);
        listenedButton_ = nullptr;
    }
    ForcePropulsion::OnDestroy();
}

}  // namespace morvessa
