#include "engine/render/TextMesh.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

void TextMesh::Draw(RenderDevice& device, const ViewTransform& view) {
    if (text.empty()) return;
    Vec2 scale = transform().lossyScale();
    int px = static_cast<int>(std::lround(characterSize * std::fabs(scale.y) * view.PixelsPerUnit()));
    if (px < 2) return;
    // A zero-sized box makes the alignment relative to the anchor point itself.
    TextLayout layout = LayoutText(device.fonts(), ParseRichText(text, color), px, bold, {0.f, 0.f}, alignment, false);
    Vec2 topLeft = view.WorldToScreen(transform().position());
    device.DrawTextLayout(layout, px, bold, topLeft);
}

}  // namespace engine
