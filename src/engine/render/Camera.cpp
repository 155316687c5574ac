#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> all;
    return all;
}
}  // namespace

Camera::Camera() { Cameras().push_back(this); }

Camera::~Camera() {
    auto& all = Cameras();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Camera* Camera::main() {
    Engine* current = Engine::Current();
    Camera* best = nullptr;
    for (Camera* cam : Cameras()) {
        if (!cam->gameObject() || !cam->isActiveAndEnabled()) continue;
        if (current && &cam->engine() != current) continue;
        if (cam->gameObject()->IsDestroyed()) continue;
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
    v.halfHeight = orthographicSize > 0.f ? orthographicSize : 0.01f;
    v.viewport = viewport_;
    return v;
}

}  // namespace engine
