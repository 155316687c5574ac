#pragma once

#include "engine/Math.h"

namespace engine {

// What a playfield listener receives. Screen positions are pixels (y down),
// world positions went through the camera's screen-to-world conversion.
struct PointerEventData {
    Vec2 screenPosition;
    Vec2 worldPosition;
    Vec2 pressScreenPosition;  // where this press went down
    Vec2 pressWorldPosition;
    Vec2 screenDelta;  // movement since the previous event of this press
};

// A playfield listener (registered with Input::AddPointerHandler). It hears
// presses that no UI element took:
//   OnPointerDown  the finger went down on the playfield,
//   OnPointerDrag  it moved while held,
//   OnPointerUp    it lifted (always, wherever it is),
//   OnPointerClick after OnPointerUp, when the lift was on the playfield too
//                  (a completed tap; a drag that ends over a UI element is none),
//   OnPointerCancel the press was called off (right button, Esc) instead of
//                  lifted: neither OnPointerUp nor OnPointerClick follows.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnPointerCancel(const PointerEventData&) {}
};

}  // namespace engine
