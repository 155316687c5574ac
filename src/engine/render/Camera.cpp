/*
 * Picks the main camera and turns a camera's position, size and viewport into the ViewTransform
 * used for drawing and for mapping points.
 */
#include "engine/render/Camera.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Renderer.h"

namespace engine {

Camera* Camera::main(const Engine& engine) {
    Camera* best = nullptr;
    for (Camera* cam : engine.cameras()) {
        if (!cam->isActiveAndEnabled()) continue;
        // With depths 0, 2, 2 the third camera wins, because an equal depth replaces the earlier
        // one.
        if (!best || cam->depth >= best->depth) best = cam;
    }
    return best;
}

void Camera::Awake() {
    if (Renderer* r = engine().renderer()) SetViewport(r->viewport());
}

void Camera::SetViewport(const Rect& screenViewport) {
    viewport_ = screenViewport;
    if (fitBoard) orthographicSize = BoardOrthographicSize(aspect(), hasSafeArea);
}

ViewTransform Camera::view() const {
    ViewTransform v;
    v.center = gameObject() ? transform().position() : Vec2{};
    // Zero or a negative size becomes 0.01, so the view's half-height stays positive.
    v.halfHeight = orthographicSize > 0.f ? orthographicSize : 0.01f;
    v.viewport = viewport_;
    return v;
}

}  // namespace engine
