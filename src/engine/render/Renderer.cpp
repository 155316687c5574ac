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
    d.pathVariable = c.presentPathVariable;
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

void Renderer::SortDrawList(const std::vector<Renderable*>& renderables) {
    // Drawing order: sortingOrder, then farther first, then as added. The
    // index makes it total, so any sort gives the one order.
    const auto before = [](const DrawItem& a, const DrawItem& b) {
        return std::tie(a.order, b.z, a.index) < std::tie(b.order, a.z, b.index);
    };
    const bool sameList = renderables == lastRenderables_;
    if (sameList) {
        // Same renderables as last frame: start from last frame's order with
        // today's keys. Insertion sort costs one pass when nothing moved in
        // the order and little more when a few did.
        for (DrawItem& item : drawList_) {
            item.order = item.r->sortingOrder;
            item.z = item.r->transform().z();
        }
        for (std::size_t i = 1; i < drawList_.size(); ++i) {
            DrawItem moving = drawList_[i];
            std::size_t j = i;
            for (; j > 0 && before(moving, drawList_[j - 1]); --j) drawList_[j] = drawList_[j - 1];
            drawList_[j] = moving;
        }
        return;
    }
    lastRenderables_ = renderables;
    drawList_.clear();
    for (std::size_t i = 0; i < renderables.size(); ++i) {
        Renderable* r = renderables[i];
        drawList_.push_back({r, r->sortingOrder, r->transform().z(), i});
    }
    std::sort(drawList_.begin(), drawList_.end(), before);
}

void Renderer::DrawFrame(Engine& engine) {
    if (!device_.ok()) return;
    device_.RefreshSize();
    Rect vp = viewport();
    device_.BeginFrame();
    device_.Clear(config_.barColor);

    Camera* cam = Camera::main(engine);
    if (cam) {
        cam->SetViewport(vp);
        device_.SetClip(vp);
        device_.FillRect(vp, cam->backgroundColor);
        ViewTransform view = cam->view();

        SortDrawList(engine.renderables());
        // A renderable that throws loses its picture for this frame, not the frame.
        for (const DrawItem& item : drawList_) {
            if (!item.r->isActiveAndEnabled()) continue;
            Component::Guarded(*item.r, "Draw", [&] { item.r->Draw(device_, view); });
        }
        device_.SetClip(std::nullopt);
    }

    for (Canvas* canvas : Canvas::RootCanvases(engine)) canvas->Draw(device_, vp);
    device_.SetClip(std::nullopt);
    // A screenshot reads the back buffer, which is undefined after a present.
    lastFrameDrawn_ = device_.EndFrame(forceNextFrame_ || (pendingScreenshot_ && !device_.headless()));
    forceNextFrame_ = false;
}

void Renderer::Render(Engine& engine) {
    // Runs nobody watches (simulations, headless tools) draw only on request.
    if (!drawEveryFrame_ && !pendingScreenshot_) return;
    DrawFrame(engine);
    if (pendingScreenshot_) {
        device_.SavePng(*pendingScreenshot_);
        pendingScreenshot_.reset();
    }
    // A frame that looks like the one on screen is not presented: the window
    // keeps showing it, and the rasterizer has nothing to do.
    if (!lastFrameDrawn_) return;
    ++framesPresented_;
    if (!device_.headless()) device_.Present();
}

bool Renderer::SavePng(const std::string& path) { return device_.SavePng(path); }

}  // namespace engine
