#pragma once

#include <string>

#include "engine/render/Fonts.h"
#include "engine/render/Renderable.h"

namespace engine {

// Text placed in the world (floating score numbers, labels on the board).
// characterSize is the line height in world units; color tags are honoured.
class TextMesh : public Renderable {
public:
    std::string text;
    float characterSize = 0.5f;
    Color color;
    bool bold = true;
    TextAlignment alignment = TextAlignment::MiddleCenter;  // which point of the text sits on the object

    void Draw(RenderDevice& device, const ViewTransform& view) override;
};

}  // namespace engine
