#pragma once

#include <SDL.h>

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Fonts.h"
#include "engine/render/SpriteSheets.h"

namespace engine {

struct RenderDeviceConfig {
    // No window: draw into an RGBA32 surface with SDL's software renderer.
    bool headless = true;
    int width = 540;
    int height = 960;
    std::string title;
    bool vsync = true;
};

// The drawing backend: an SDL_Renderer on a window, or a software renderer on a
// memory surface when there is no display. Screen coordinates are output pixels,
// y down. Sprite and text textures are created on first use and cached.
class RenderDevice {
public:
    explicit RenderDevice(RenderDeviceConfig config);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    bool headless() const { return window_ == nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Renderer* sdl() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    // Window coordinates (mouse events) to output pixels; identity unless HiDPI.
    Vec2 WindowToPixels(Vec2 windowPoint) const;
    // Re-reads the output size after the window changed.
    void RefreshSize();

    void Clear(Color color);
    void Present();

    void FillRect(const Rect& screen, Color color);
    // Sprite into `dest` (screen, top-left corner), turned `angleDegrees`
    // counter-clockwise on screen about the rectangle's centre.
    void DrawSprite(const SpriteRef& sprite, const Rect& dest, float angleDegrees, Color tint, bool flipX = false,
                    bool flipY = false);
    // Part of a sprite: `source` in 0..1 of the image (x, y from the top-left).
    void DrawSpriteRegion(const SpriteRef& sprite, const Rect& source, const Rect& dest, Color tint);
    // Triangles with per-vertex colors, optionally textured with a sprite.
    void DrawTriangles(const std::vector<SDL_Vertex>& vertices, const SpriteRef* sprite = nullptr);
    // Text at `topLeft` (pixels). Returns its size.
    Vec2 DrawText(const std::string& text, int pixelSize, bool bold, Color color, Vec2 topLeft);
    void DrawTextLayout(const TextLayout& layout, int pixelSize, bool bold, Vec2 boxTopLeft, float alphaMultiplier = 1.f);

    void SetClip(const std::optional<Rect>& screen);

    // What is on screen now, as RGBA32 rows (top first).
    std::vector<std::uint8_t> ReadPixels() const;
    Color ReadPixel(int x, int y) const;
    bool SavePng(const std::string& path) const;

    size_t cachedTextCount() const { return textCache_.size(); }
    // The fonts text is measured and drawn with; closed with this device.
    Fonts& fonts() { return fonts_; }

private:
    SDL_Texture* SpriteTexture(const SpriteImage& image);
    SDL_Texture* TextTexture(const std::string& text, int pixelSize, bool bold, Color color, int& w, int& h);
    void DropTextures();

    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::list<std::string>::iterator lru;
    };

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool videoInit_ = false;
    int width_ = 0, height_ = 0;
    std::string error_;
    Fonts fonts_;
    std::unordered_map<std::uint64_t, SDL_Texture*> spriteTextures_;
    std::unordered_map<std::string, TextEntry> textCache_;
    std::list<std::string> textLru_;  // most recently used at the front
};

}  // namespace engine
