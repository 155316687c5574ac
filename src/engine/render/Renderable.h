#pragma once

#include "engine/Component.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ViewTransform.h"

namespace engine {

// Base of everything drawn in the world (sprites, lines, particles, world text).
// Drawn by the Renderer in ascending sortingOrder; on ties, the farther (larger z)
// first, then in the order they were added (Engine::renderables()).
class Renderable : public Component {
public:
    int sortingOrder = 0;

    Renderable() = default;
    Renderable(const Renderable&) = delete;
    Renderable& operator=(const Renderable&) = delete;

    virtual void Draw(RenderDevice& device, const ViewTransform& view) = 0;
};

}  // namespace engine
