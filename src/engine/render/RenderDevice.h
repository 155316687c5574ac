#pragma once

#include <SDL.h>

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Fonts.h"
#include "engine/render/SpriteSheets.h"

namespace engine {

// How a window's frames reach the screen. `Gpu`: SDL's accelerated renderer,
// each changed frame drawn and presented whole. `Surface`: SDL's software
// renderer on the window's own surface, repainting and uploading only the
// rectangles that changed. `Auto` takes `Surface` when the accelerated
// renderer is itself a software rasterizer (Mesa's llvmpipe under a virtual
// X server), where a whole-window redraw costs a core's worth of time.
enum class PresentPath { Auto, Gpu, Surface };

// "auto", "gpu" or "surface" (any case); nothing for anything else.
std::optional<PresentPath> PresentPathNamed(std::string_view name);
// Whether a renderer (SDL's driver name, and for OpenGL the GL_RENDERER
// string) rasterizes on the CPU.
bool IsSoftwareRasterizer(std::string_view driverName, std::string_view glRenderer);

struct RenderDeviceConfig {
    // No window: draw into an RGBA32 surface with SDL's software renderer.
    bool headless = true;
    int width = 540;
    int height = 960;
    std::string title;
    bool vsync = true;
    // `Auto` defers to the environment variable named here, when set ("gpu",
    // "surface" or "auto"), so a player or a bug report can force a path.
    PresentPath presentPath = PresentPath::Auto;
    std::string pathVariable;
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
//
// On the window-surface path the kept picture is not needed: the surface
// keeps the last frame, and a changed frame repaints only the rectangles
// around the calls that differ (where they were and where they are), every
// call replayed clipped to them, and only those rectangles are sent to the
// window.
class RenderDevice {
public:
    explicit RenderDevice(RenderDeviceConfig config);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    bool headless() const { return window_ == nullptr; }
    // Drawing into the window's own surface (the dirty-rectangle path).
    bool drawsToWindowSurface() const { return windowSurface_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Renderer* sdl() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    // Window coordinates (mouse events) to output pixels; identity unless HiDPI.
    Vec2 WindowToPixels(Vec2 windowPoint) const;
    // Re-reads the output size after the window changed; on the surface
    // path a resized window gets a renderer on its new surface.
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
    // Surface path: the rectangles the last frame drawn repainted.
    const std::vector<SDL_Rect>& repaintedRects() const { return repainted_; }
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
    // `tolerance` in pixels; 0 asks for the very same call.
    static bool LooksSame(const Command& a, const SDL_Vertex* av, const Command& b, const SDL_Vertex* bv,
                          float tolerance = kUnseenShift);
    // On the window-surface path: whether the two calls put down the very
    // same pixels. SDL's software renderer cuts an upright copy's place and
    // size to whole pixels, so a copy that moved within its pixel draws as
    // it did.
    static bool SamePixels(const Command& a, const SDL_Vertex* av, const Command& b, const SDL_Vertex* bv);
    static int OnWindowEvent(void* self, SDL_Event* event);

    // A shift of a tenth of a pixel cannot be seen; it waits until it adds up.
    static constexpr float kUnseenShift = 0.1f;

    // Window renderers: the accelerated one unless it rasterizes in software
    // (or the path is forced), else the window-surface one.
    void OpenWindowRenderer(PresentPath path, bool vsync);
    bool OpenSurfaceRenderer();
    void CloseRenderer();

    // Surface path: repaints what changed since the frame on screen, or
    // everything.
    void PaintChanges(bool everything);
    // Where the frame written down differs from the one on screen; false
    // when that cannot be told apart from the whole screen.
    bool ChangedArea(std::vector<SDL_Rect>& out) const;
    // The pixels a call can touch, whatever the clip.
    static SDL_Rect Reach(const Command& command, const SDL_Vertex* vertices);
    // Replays the whole frame clipped to `area`; `reaches` holds each
    // call's Reach, worked out once for all the areas of a frame.
    void Repaint(const SDL_Rect& area, const std::vector<SDL_Rect>& reaches);
    // Draws one call that puts pixels down (no clip or clear).
    void Draw(const Command& command, const SDL_Vertex* vertices);
    // A stretched copy as a blit of a stretch made once: SDL's software
    // renderer stretches again at every copy (through a whole temporary
    // surface when the copy crosses the screen's edge), and a repaint of
    // several rectangles copies a backdrop once for each.
    void DrawStretched(const Command& command, int w, int h);
    void DropStretched();

    // Draws the frame written down; `unchanged` calls at its start look as
    // they did in the last frame drawn.
    void DrawRecorded(std::size_t unchanged);
    // Draws the kept picture and the clip its calls ended with.
    void DrawKept();
    // Keeps the picture of the first `count` calls of this frame.
    bool Keep(std::size_t count);
    void DropKept();

    SDL_Texture* SpriteTexture(const SpriteImage& image);
    // The copy of a sprite's region (source in 0..1 of the sprite) into dest;
    // false when there is nothing to draw.
    bool RegionCopy(const SpriteRef& sprite, const Rect& source, const Rect& dest, Color tint, Command& cmd);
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
    // Owned by the window; set on the surface path.
    SDL_Surface* windowSurface_ = nullptr;
    bool surfaceLost_ = false;  // window resized: its surface is replaced
    // Surface path: the last frame's repaints, and what the window has not
    // been sent yet (`presentAll_`: everything).
    std::vector<SDL_Rect> repainted_, unpresented_;
    bool presentAll_ = true;
    // Stretched sprites by (texture, source, size), with the frame each
    // was last used in.
    struct Stretched {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::tuple<SDL_Texture*, int, int, int, int, int, int>, Stretched> stretched_;
    std::uint64_t paints_ = 0;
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
    std::vector<SDL_Rect> reaches_;  // scratch of PaintChanges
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
