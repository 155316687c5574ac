#include "engine/render/Renderer.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <tuple>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderable.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

RenderDeviceConfig DeviceConfig(const RendererConfig& c) {
    RenderDeviceConfig d;
    d.headless = c.headless;
    d.width = c.width;
    d.height = c.height;
    d.title = c.title;
    d.vsync = c.vsync;
    return d;
}

}  // namespace

Renderer::Renderer(RendererConfig config) : config_(config), device_(DeviceConfig(config)) {}

Rect Renderer::viewport() const {
    float w = static_cast<float>(device_.width());
    float h = static_cast<float>(device_.height());
    if (!config_.letterbox) return {0.f, 0.f, w, h};
    return LetterboxRect(w, h, config_.aspect);
}

Vec2 Renderer::ScreenToWorld(const Engine& engine, Vec2 screen) const {
    if (Camera* cam = Camera::main(engine)) return cam->ScreenToWorld(screen);
    ViewTransform v;
    v.viewport = viewport();
    v.halfHeight = BoardOrthographicSize(v.viewport.w / std::max(1.f, v.viewport.h));
    return v.ScreenToWorld(screen);
}

void Renderer::DrawFrame(Engine& engine) {
    if (!device_.ok()) return;
    device_.RefreshSize();
    Rect vp = viewport();
    device_.Clear(config_.barColor);

    Camera* cam = Camera::main(engine);
    if (cam) {
        cam->SetViewport(vp);
        device_.SetClip(vp);
        device_.FillRect(vp, cam->backgroundColor);
        ViewTransform view = cam->view();

        struct Item {
            Renderable* r;
            int order;
            float z;
            std::size_t index;
        };
        std::vector<Item> items;
        const std::vector<Renderable*>& renderables = engine.renderables();
        for (std::size_t i = 0; i < renderables.size(); ++i) {
            Renderable* r = renderables[i];
            if (!r->isActiveAndEnabled()) continue;
            items.push_back({r, r->sortingOrder, r->transform().z(), i});
        }
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return std::tie(a.order, b.z, a.index) < std::tie(b.order, a.z, b.index);
        });
        // A renderable that throws loses its picture for this frame, not the frame.
        for (const Item& item : items) Component::Guarded(*item.r, "Draw", [&] { item.r->Draw(device_, view); });
        device_.SetClip(std::nullopt);
    }

    for (Canvas* canvas : Canvas::RootCanvases(engine)) canvas->Draw(device_, vp);
    device_.SetClip(std::nullopt);
}

void Renderer::Render(Engine& engine) {
    // Runs nobody watches (simulations, headless tools) draw only on request.
    if (!drawEveryFrame_ && !pendingScreenshot_) return;
    DrawFrame(engine);
    if (pendingScreenshot_) {
        device_.SavePng(*pendingScreenshot_);
        pendingScreenshot_.reset();
    }
    if (!device_.headless()) device_.Present();
}

bool Renderer::SavePng(const std::string& path) { return device_.SavePng(path); }

}  // namespace engine
