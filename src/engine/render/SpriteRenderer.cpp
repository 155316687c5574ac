/*
 * Places a sprite's rectangle around its object's position: Draw converts size and scale to pixels
 * through the view and leaves rotation and flips to the device, while bounds works in world units.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

Rect SpriteRenderer::bounds() const {
    Vec2 s = drawSize();
    Vec2 scale = transform().lossyScale();
    // A mirroring, negative scale must not give the rectangle a negative size.
    Vec2 world{std::fabs(s.x * scale.x), std::fabs(s.y * scale.y)};
    Vec2 p = transform().position();
    return {p.x - world.x * 0.5f, p.y - world.y * 0.5f, world.x, world.y};
}

void SpriteRenderer::Draw(RenderDevice& device, const ViewTransform& view) {
    if (!sprite) return;
    Vec2 s = drawSize();
    Vec2 scale = transform().lossyScale();
    float ppu = view.PixelsPerUnit();
    float w = s.x * scale.x * ppu;
    float h = s.y * scale.y * ppu;
    Vec2 centre = view.WorldToScreen(transform().position());
    device.DrawSprite(sprite, {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h}, transform().rotation(), color, flipX,
                      flipY);
}

}  // namespace engine
