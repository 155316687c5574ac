#pragma once

#include "engine/Component.h"
#include "engine/render/ViewTransform.h"

namespace engine {

// Orthographic camera looking at its object's position. The Renderer hands it the
// letterboxed viewport every frame; with fitBoard it keeps the 6.75 x 12 board
// fully visible (BoardOrthographicSize), otherwise orthographicSize is left alone.
class Camera : public Component {
public:
    float orthographicSize = kBoardHeight * 0.5f;  // half-height in world units
    bool fitBoard = true;
    bool hasSafeArea = false;
    Color backgroundColor = Color::FromBytes(22, 20, 38);
    int depth = 0;  // the enabled camera with the highest depth is the main one

    // The main camera of `engine` (highest depth; the latest on ties), or null.
    static Camera* main(const Engine& engine);

    void SetViewport(const Rect& screenViewport);
    const Rect& viewport() const { return viewport_; }
    float aspect() const { return viewport_.h > 0.f ? viewport_.w / viewport_.h : kBoardAspect; }

    ViewTransform view() const;
    Vec2 WorldToScreen(Vec2 world) const { return view().WorldToScreen(world); }
    Vec2 ScreenToWorld(Vec2 screen) const { return view().ScreenToWorld(screen); }

    void Awake() override;

private:
    Rect viewport_{0.f, 0.f, 540.f, 960.f};
};

}  // namespace engine
