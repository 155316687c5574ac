#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Fonts.h"

namespace engine {

class RectTransform;

struct Padding {
    float left = 0.f;
    float right = 0.f;
    float top = 0.f;
    float bottom = 0.f;
};

// Arranges the active children of its object in a column or a row. Children keep
// their own size (sizeDelta) along the main axis; with childControlWidth/Height
// they are stretched across the inner cross axis. The canvas runs the layout before
// placing the children, every layout pass. Children are re-anchored at the top-left.
class LayoutGroup : public Component {
public:
    Padding padding;
    float spacing = 0.f;
    TextAlignment childAlignment = TextAlignment::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    // Grow or shrink the group's own size along the main axis to fit the children
    // (for scroll view contents).
    bool fitContent = false;

    // Places the children inside `self`, whose local rectangle size is `selfSize`.
    virtual void Apply(RectTransform& self, Vec2 selfSize) = 0;

protected:
    void Arrange(RectTransform& self, Vec2 selfSize, bool vertical);
};

class VerticalLayout : public LayoutGroup {
public:
    void Apply(RectTransform& self, Vec2 selfSize) override { Arrange(self, selfSize, true); }
};

class HorizontalLayout : public LayoutGroup {
public:
    void Apply(RectTransform& self, Vec2 selfSize) override { Arrange(self, selfSize, false); }
};

}  // namespace engine
