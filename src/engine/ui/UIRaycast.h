#pragma once

#include <vector>

#include "engine/Math.h"

namespace engine {

class Engine;
class GameObject;
class UIElement;

// What the pointer carries when the input system hands it to a UI element.
// Positions are screen pixels (window space, y down), like Input's pointerPosition.
struct UIPointerEvent {
    Vec2 position;       // where the pointer is now
    Vec2 pressPosition;  // where it went down
    Vec2 delta;          // movement since the previous event of this press
};

// UI components that react to the pointer (buttons, sliders, scroll views).
// The input system calls these on the target found by UIRaycast:
//   down   -> OnUIPointerDown on the target under the press,
//   move   -> OnUIPointerDrag on that same target while the press is held,
//   lift   -> OnUIPointerUp on that same target, then OnUIPointerClick when the
//             lift happened over the same target (a completed tap).
class UIPointerTarget {
public:
    virtual ~UIPointerTarget() = default;
    virtual void OnUIPointerDown(const UIPointerEvent&) {}
    virtual void OnUIPointerDrag(const UIPointerEvent&) {}
    virtual void OnUIPointerUp(const UIPointerEvent&) {}
    virtual void OnUIPointerClick(const UIPointerEvent&) {}
    // False while the target is switched off (button not interactable,
    // CanvasGroup interactable = false up the hierarchy).
    virtual bool AcceptsPointer() const = 0;
};

struct UIRaycastHit {
    // Topmost element that blocks the pointer; null means the pointer reaches the playfield.
    UIElement* element = nullptr;
    GameObject* gameObject = nullptr;
    // Nearest pointer target on the element's object or its parents that accepts the
    // pointer; null when the element blocks but nothing there reacts (a panel
    // background, a disabled button) — the press is swallowed.
    UIPointerTarget* target = nullptr;
    GameObject* targetObject = nullptr;

    explicit operator bool() const { return element != nullptr; }
};

// Hit testing of screen-space UI. Canvases are tested from the front (highest
// sortingOrder, later-created first on ties) and inside a canvas the last drawn
// element wins. An element blocks when it is active, its raycastTarget is set, the
// point is inside its rectangle (and inside any clipping scroll view), and no
// CanvasGroup above it has blocksRaycasts = false or an effective alpha of 0.
// CanvasGroup interactable = false keeps the blocking but leaves `target` null.
class UIRaycast {
public:
    static UIRaycastHit Raycast(Engine& engine, Vec2 screenPoint);
    // Every blocking element under the point, topmost first.
    static std::vector<UIElement*> RaycastAll(Engine& engine, Vec2 screenPoint);
};

}  // namespace engine
