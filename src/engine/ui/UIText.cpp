/*
 * Measures and draws a label. Both paths turn the string into coloured runs and lay them out at a
 * whole pixel size of at least 1; drawing also applies the context's scale, fades by its alpha
 * and, with bestFit, shrinks the font until the text fits.
 */
#include "engine/ui/UIText.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/RichText.h"

namespace engine {

namespace {
std::vector<TextRun> Runs(const UIText& t, Color c) {
    if (t.richText) return ParseRichText(t.text, c);
    return {TextRun{t.text, c}};
}
}  // namespace

Vec2 UIText::PreferredSize(float width) const {
    Renderer* renderer = gameObject() ? engine().renderer() : nullptr;
    if (!renderer) return {};
    int px = std::max(1, static_cast<int>(std::lround(fontSize)));
    TextLayout layout = LayoutText(renderer->fonts(), Runs(*this, color), px, bold, {width, 0.f},
                                   TextAlignment::UpperLeft, wrap && width > 0.f, lineSpacing);
    return layout.size;
}

void UIText::DrawUI(const UIDrawContext& ctx) {
    if (text.empty()) return;
    Color c = EffectiveColor(ctx.alpha);
    if (c.a <= 0.f) return;
    std::vector<TextRun> runs = Runs(*this, c);
    // Tag colors carry their own alpha; fade them with the group too.
    if (richText) {
        for (TextRun& run : runs)
            if (!(run.color == c)) run.color.a *= c.a;
    }
    Vec2 box{ctx.screenRect.w, ctx.screenRect.h};
    int px = std::max(1, static_cast<int>(std::lround(fontSize * ctx.scale)));
    int minPx = std::max(1, static_cast<int>(std::lround(minFontSize * ctx.scale)));
    TextLayout layout = LayoutText(ctx.device.fonts(), runs, px, bold, box, alignment, wrap, lineSpacing);
    // Cuts the size by a tenth per pass and truncates, so 48 goes to 43, 38, 34 until the layout
    // fits within half a pixel or minPx is reached. Truncation makes even small sizes drop by at
    // least 1, so the loop ends.
    while (bestFit && px > minPx && (layout.size.y > box.y + 0.5f || layout.size.x > box.x + 0.5f)) {
        px = std::max(minPx, static_cast<int>(px * 0.9f));
        layout = LayoutText(ctx.device.fonts(), runs, px, bold, box, alignment, wrap, lineSpacing);
    }
    lastPixelSize_ = px;
    ctx.device.DrawTextLayout(layout, px, bold, {ctx.screenRect.x, ctx.screenRect.y});
}

}  // namespace engine
