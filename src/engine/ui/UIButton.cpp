/*
 * Turns pointer events into taps and keeps the graphic's tint in step with the button's state.
 * Down, drag and up also go to the nearest scroll view above, so a list can move under a held
 * button. The drag flag carries the outcome of the gesture from the drag events through the lift
 * to the click, which drops the tap if it is set.
 */
#include "engine/ui/UIButton.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIElement.h"
#include "engine/ui/UIScrollView.h"

namespace engine {

namespace {
// Interactable unless a CanvasGroup above says otherwise.
bool GroupsAllow(const GameObject& go) {
    // Walks from the object itself to the root; one enabled group that is not interactable is
    // enough to refuse, and ignoreParentGroups ends the walk only after that group's own flag was
    // checked.
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        if (CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}
}  // namespace

void UIButton::Awake() {
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<UIElement>();
    ApplyTint();
}

// Repeated every update because interactable and the groups above are plain fields that change
// without telling the button.
void UIButton::Update() { ApplyTint(); }

void UIButton::OnDisable() {
    // Forgets a press in progress, so the button does not come back looking held.
    pressed_ = false;
    dragging_ = false;
    ApplyTint();
}

void UIButton::ApplyTint() {
    if (!targetGraphic) return;
    if (!interactable || !GroupsAllow(*gameObject())) {
        targetGraphic->tintMultiplier = disabledColor;
    } else {
        targetGraphic->tintMultiplier = pressed_ && !dragging_ ? pressedColor : normalColor;
    }
}

UIScrollView* UIButton::ParentScroll() const {
    // Starts at the parent, so a scroll view on the button's own object is not considered.
    Transform* parent = gameObject()->transform().parent();
    return parent ? parent->gameObject().GetComponentInParent<UIScrollView>() : nullptr;
}

bool UIButton::AcceptsPointer() const {
    return interactable && isActiveAndEnabled() && GroupsAllow(*gameObject());
}

void UIButton::OnUIPointerDown(const UIPointerEvent& e) {
    pressed_ = true;
    dragging_ = false;
    if (UIScrollView* s = ParentScroll()) s->OnUIPointerDown(e);
    ApplyTint();
}

void UIButton::OnUIPointerDrag(const UIPointerEvent& e) {
    UIScrollView* s = ParentScroll();
    // Once set, the flag stays for the rest of the press: moving back within the threshold does
    // not restore the tap.
    if (!dragging_ && s && Vec2::Distance(e.position, e.pressPosition) > dragThreshold) dragging_ = true;
    if (s) s->OnUIPointerDrag(e);
    ApplyTint();
}

void UIButton::OnUIPointerUp(const UIPointerEvent& e) {
    // The drag flag is left alone here because the click that follows still has to read it.
    pressed_ = false;
    if (UIScrollView* s = ParentScroll()) s->OnUIPointerUp(e);
    ApplyTint();
}

void UIButton::OnUIPointerClick(const UIPointerEvent&) {
    bool wasDrag = dragging_;
    dragging_ = false;
    // Checked again because the button may have been switched off between press and lift.
    if (wasDrag || !AcceptsPointer()) return;
    onClick.Raise();
}

}  // namespace engine
