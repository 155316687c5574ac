#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineSystem.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ViewTransform.h"

namespace engine {

class Engine;
class Camera;
class Renderable;

struct RendererConfig {
    bool headless = true;          // software surface, no display needed
    int width = 540;
    int height = 960;
    std::string title;  // of the window
    bool vsync = true;
    // The environment variable that may force the present path (RenderDeviceConfig).
    std::string presentPathVariable;
    // Keep the game in a 9:16 viewport centred in the window, bars around it.
    bool letterbox = true;
    float aspect = kBoardAspect;
    Color barColor{0.f, 0.f, 0.f, 1.f};
};

// Draws the engine it runs in each frame: the main camera's world (sprites, lines,
// particles, world text by sortingOrder), then the screen-space canvases in their
// sortingOrder. Objects of the active scene and the persistent (DontDestroyOnLoad)
// scene are drawn alike.
class Renderer : public EngineSystem {
public:
    explicit Renderer(RendererConfig config = {});

    RenderDevice& device() { return device_; }
    const RenderDevice& device() const { return device_; }
    // This renderer's font cache (text measuring and drawing).
    Fonts& fonts() { return device_.fonts(); }
    bool ok() const { return device_.ok(); }
    bool headless() const { return device_.headless(); }

    int screenWidth() const { return device_.width(); }
    int screenHeight() const { return device_.height(); }
    // The area the game draws into (screen pixels), letterboxed when configured.
    Rect viewport() const;
    // Window coordinates (SDL mouse events) to the screen pixels used everywhere else.
    Vec2 WindowToScreen(Vec2 windowPoint) const { return device_.WindowToPixels(windowPoint); }

    // Draws one frame and presents it, unless it is the picture already on
    // screen. With a window, a pending screenshot is taken before presenting
    // (the back buffer is undefined afterwards).
    void Render(Engine& engine) override;
    // Draws the engine's current state without presenting (tests, screenshots).
    void DrawFrame(Engine& engine);
    // Whether the last DrawFrame drew (false: the same picture as before).
    bool lastFrameDrawn() const { return lastFrameDrawn_; }
    // Frames the loop has drawn and presented.
    std::int64_t framesPresented() const { return framesPresented_; }
    // The next frame is drawn and presented even when it looks the same.
    void Invalidate() { forceNextFrame_ = true; }

    // Saves what is on screen now. Headless: the surface drawn by the last frame.
    bool SavePng(const std::string& path);
    // Off: frames are not drawn by the loop, only by DrawFrame/SavePng calls
    // and pending screenshots. Headless runs use this to go as fast as the
    // simulation allows.
    void SetDrawEveryFrame(bool draw) { drawEveryFrame_ = draw; }
    bool drawEveryFrame() const { return drawEveryFrame_; }

    // Saves the next rendered frame (window mode); returns at once.
    void RequestScreenshot(std::string path) { pendingScreenshot_ = std::move(path); }

    // Convenience for Input's pointer-to-world conversion: through `engine`'s
    // main camera, or the board framing when it has none.
    Vec2 ScreenToWorld(const Engine& engine, Vec2 screen) const;

private:
    struct DrawItem {
        Renderable* r;
        int order;
        float z;
        std::size_t index;
    };
    void SortDrawList(const std::vector<Renderable*>& renderables);

    RendererConfig config_;
    RenderDevice device_;
    std::optional<std::string> pendingScreenshot_;
    bool drawEveryFrame_ = true;
    bool lastFrameDrawn_ = false;
    bool forceNextFrame_ = false;
    std::int64_t framesPresented_ = 0;
    // Last frame's renderables and their drawing order.
    std::vector<Renderable*> lastRenderables_;
    std::vector<DrawItem> drawList_;
};

}  // namespace engine
