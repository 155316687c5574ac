#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ViewTransform.h"

namespace engine {

// Base of everything drawn in the world (sprites, lines, particles, world text).
// Drawn by the Renderer in ascending sortingOrder; on ties, the farther (larger z)
// first, then in creation order.
class Renderable : public Component {
public:
    int sortingOrder = 0;

    Renderable();
    ~Renderable() override;
    Renderable(const Renderable&) = delete;
    Renderable& operator=(const Renderable&) = delete;

    virtual void Draw(RenderDevice& device, const ViewTransform& view) = 0;

    // Every live renderable of the process, in creation order. Instances add
    // themselves on construction and leave on destruction, so the list never
    // holds a dangling pointer; callers filter by engine and isActiveAndEnabled().
    static const std::vector<Renderable*>& All();
    std::uint64_t creationIndex() const { return creationIndex_; }

private:
    std::uint64_t creationIndex_ = 0;
};

}  // namespace engine
