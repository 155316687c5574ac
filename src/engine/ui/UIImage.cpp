/*
 * Draws the image by fitting the rectangle to the sprite's shape, cutting it to the filled part,
 * and then choosing a sprite or plain fill, turned or upright.
 */
#include "engine/ui/UIImage.h"

#include "engine/render/RenderDevice.h"

namespace engine {

void UIImage::DrawUI(const UIDrawContext& ctx) {
    Color c = EffectiveColor(ctx.alpha);
    if (c.a <= 0.f) return;
    Rect r = ctx.screenRect;
    // Fitting comes before the fill, so the fill is a share of the fitted picture; the height
    // checks keep both divisions from dividing by zero.
    if (sprite && preserveAspect && sprite.height() > 0 && r.h > 0.f) {
        float aspect = static_cast<float>(sprite.width()) / static_cast<float>(sprite.height());
        // The rectangle is too wide, so the width shrinks and the rest is split evenly: a square
        // sprite in 200 x 100 becomes 100 wide, moved right by 50.
        if (r.w / r.h > aspect) {
            float w = r.h * aspect;
            r.x += (r.w - w) * 0.5f;
            r.w = w;
        } else {
            float h = r.w / aspect;
            r.y += (r.h - h) * 0.5f;
            r.h = h;
        }
    }
    float fill = Clamp01(fillAmount);
    if (fill <= 0.f) return;
    Rect src{0.f, 0.f, 1.f, 1.f};
    if (fill < 1.f) {
        if (fillMethod == FillMethod::Horizontal) {
            // Rectangle and source region are cut by the same share, so the sprite is cropped and
            // not squeezed.
            r.w *= fill;
            src.w = fill;
        } else {
            // Screen y grows downwards, so keeping the bottom means moving the top: fill 0.25 of
            // height 100 moves y by 75, leaves height 25 and reads the source from 0.75.
            r.y += r.h * (1.f - fill);
            r.h *= fill;
            src.y = 1.f - fill;
            src.h = fill;
        }
    }
    if (ctx.angle != 0.f) {
        // The pivot stays where it was in the element's rectangle, however
        // the aspect or the fill cut it.
        const Vec2 pivot{ctx.screenRect.x + ctx.pivot.x - r.x, ctx.screenRect.y + ctx.pivot.y - r.y};
        if (sprite) ctx.device.DrawSpriteRegionTurned(sprite, src, r, ctx.angle, pivot, c);
        else ctx.device.FillRectTurned(r, ctx.angle, pivot, c);
    } else if (sprite) {
        ctx.device.DrawSpriteRegion(sprite, src, r, c);
    } else {
        ctx.device.FillRect(r, c);
    }
}

}  // namespace engine
