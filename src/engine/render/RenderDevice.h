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
//
// Between BeginFrame and EndFrame the drawing calls are only written down;
// EndFrame hands them to SDL when they differ from the last frame handed
// over, so a frame that looks like the one on screen costs the rasterizer
// nothing. Moves too small to see (a settling pile creeping by thousandths of
// a pixel) do not count as a difference until they add up. When only the
// last calls of a frame change (a hand moving over a still board), the
// picture of the calls before them is kept in a texture and a frame starts
// from it. Outside a frame every call draws at once.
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

    // Starts writing the calls of one frame down.
    void BeginFrame();
    // Draws the frame written down when it is not the picture already drawn
    // (or `force`); returns whether it drew. A window uncovered or resized
    // forces the next frame by itself.
    bool EndFrame(bool force = false);
    // The next EndFrame draws whatever it gets.
    void Invalidate() { stale_ = true; }

    void FillRect(const Rect& screen, Color color);
    // Sprite into `dest` (screen, top-left corner), turned `angleDegrees`
    // counter-clockwise on screen about the rectangle's centre.
    void DrawSprite(const SpriteRef& sprite, const Rect& dest, float angleDegrees, Color tint, bool flipX = false,
                    bool flipY = false);
    // Part of a sprite: `source` in 0..1 of the image (x, y from the top-left).
    void DrawSpriteRegion(const SpriteRef& sprite, const Rect& source, const Rect& dest, Color tint);
    // The same turned `angleDegrees` counter-clockwise on screen about
    // `pivot` (pixels from the top-left corner of `dest`).
    void DrawSpriteRegionTurned(const SpriteRef& sprite, const Rect& source, const Rect& dest, float angleDegrees,
                                Vec2 pivot, Color tint);
    // A solid rectangle turned about `pivot` (as above).
    void FillRectTurned(const Rect& screen, float angleDegrees, Vec2 pivot, Color color);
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
    // Calls of the kept picture a frame starts from (0: none kept).
    size_t keptCallCount() const { return keptCommands_.size(); }
    // The fonts text is measured and drawn with; closed with this device.
    Fonts& fonts() { return fonts_; }

private:
    // One drawing call as SDL gets it.
    struct Command {
        enum class Kind : std::uint8_t { Clear, Fill, Copy, CopyRotated, Geometry, Clip, NoClip };
        Kind kind = Kind::Clear;
        SDL_Texture* texture = nullptr;
        SDL_Color color{0, 0, 0, 0};  // draw color, or the texture's color and alpha mod
        bool hasSource = false;
        SDL_Rect source{0, 0, 0, 0};  // also the clip rectangle
        SDL_FRect dest{0.f, 0.f, 0.f, 0.f};
        double angle = 0.0;
        int flip = SDL_FLIP_NONE;
        bool hasCenter = false;
        SDL_FPoint center{0.f, 0.f};  // the turn's centre, from dest's corner
        std::uint32_t firstVertex = 0, vertexCount = 0;
    };
    // Records in a frame, draws at once otherwise.
    void Submit(const Command& command, const SDL_Vertex* vertices = nullptr);
    void Execute(const Command& command, const SDL_Vertex* vertices);
    // Index of the first call of `a` that looks different from the same call
    // of `b`; the shorter length when one list begins the other.
    static std::size_t FirstVisibleChange(const std::vector<Command>& a, const std::vector<SDL_Vertex>& av,
                                          const std::vector<Command>& b, const std::vector<SDL_Vertex>& bv,
                                          std::size_t limit);
    static bool LooksSame(const Command& a, const SDL_Vertex* av, const Command& b, const SDL_Vertex* bv);
    static int OnWindowEvent(void* self, SDL_Event* event);

    // Draws the frame written down; `unchanged` calls at its start look as
    // they did in the last frame drawn.
    void DrawRecorded(std::size_t unchanged);
    // Draws the kept picture and the clip its calls ended with.
    void DrawKept();
    // Keeps the picture of the first `count` calls of this frame.
    bool Keep(std::size_t count);
    void DropKept();

    SDL_Texture* SpriteTexture(const SpriteImage& image);
    SDL_Texture* TextTexture(const std::string& text, int pixelSize, bool bold, Color color, int& w, int& h);
    void DropTextures();
    void TrimTextCache(std::size_t keep);

    // Texts are looked up by a hash of what makes them; the entry keeps the
    // text itself to tell two texts of one hash apart.
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::string text;
        int pixelSize = 0;
        bool bold = false;
        std::uint32_t rgb = 0;
        std::list<std::uint64_t>::iterator lru;
    };

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool videoInit_ = false;
    int width_ = 0, height_ = 0;
    std::string error_;
    Fonts fonts_;
    std::unordered_map<std::uint64_t, SDL_Texture*> spriteTextures_;
    std::unordered_map<std::uint64_t, TextEntry> textCache_;
    std::list<std::uint64_t> textLru_;  // most recently used at the front

    bool recording_ = false;
    // The picture on screen may not be the last frame drawn (window
    // uncovered, drawn to outside a frame, a texture made or freed).
    bool stale_ = true;
    std::vector<Command> commands_, drawn_;
    std::vector<SDL_Vertex> vertices_, drawnVertices_;

    // The kept picture: what `keptCommands_` drew, from a clear screen.
    SDL_Texture* kept_ = nullptr;
    int keptW_ = 0, keptH_ = 0;
    std::vector<Command> keptCommands_;
    std::vector<SDL_Vertex> keptVertices_;
    // Where the last frame drawn began to differ from the one before it.
    std::size_t lastUnchanged_ = 0;
    bool keptLost_ = false;  // render targets reset by the system
};

}  // namespace engine
