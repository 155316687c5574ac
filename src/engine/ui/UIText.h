#pragma once

#include <string>

#include "engine/render/Fonts.h"
#include "engine/ui/UIElement.h"

namespace engine {

// Screen-space text in its rectangle, with <color=#RRGGBB>...</color> tags.
// fontSize is in canvas units (reference pixels). Texts do not take the pointer
// by default, so a label never swallows a tap meant for what lies beneath.
class UIText : public UIElement {
public:
    std::string text;
    float fontSize = 40.f;
    bool bold = false;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool richText = true;
    bool wrap = true;
    // Shrink the font (down to minFontSize) until the text fits its rectangle.
    bool bestFit = false;
    float minFontSize = 12.f;
    float lineSpacing = 1.f;

    UIText() { raycastTarget = false; }

    // Size of the laid-out text in canvas units at the given width (0 = one line),
    // measured with the engine's renderer fonts; zero without a renderer.
    Vec2 PreferredSize(float width = 0.f) const;
    // Pixel size used by the last draw (after bestFit).
    int lastPixelSize() const { return lastPixelSize_; }

    void DrawUI(const UIDrawContext& ctx) override;

private:
    int lastPixelSize_ = 0;
};

}  // namespace engine
