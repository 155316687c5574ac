#pragma once

#include <string_view>

#include "engine/render/Renderable.h"
#include "engine/render/SpriteSheets.h"

namespace engine {

// A sprite centred on its object, turned and scaled with the transform.
class SpriteRenderer : public Renderable {
public:
    SpriteRef sprite;
    Color color;        // tint, multiplied with the sprite's pixels
    Vec2 size;          // world units at scale 1; zero means the sprite's natural size
    bool flipX = false;
    bool flipY = false;

    SpriteRenderer() = default;
    explicit SpriteRenderer(SpriteRef s) : sprite(std::move(s)) {}

    void SetSprite(std::string_view sheet, std::string_view name) { sprite = SpriteSheets::Get(sheet, name); }
    // Size actually drawn, before the transform's scale.
    Vec2 drawSize() const { return size == Vec2{} ? sprite.worldSize() : size; }
    // World rectangle covered, ignoring rotation (for tests and culling).
    Rect bounds() const;

    void Draw(RenderDevice& device, const ViewTransform& view) override;
};

}  // namespace engine
