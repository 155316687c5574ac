/*
 * Turns draw calls into commands and, between BeginFrame and EndFrame, records them instead of
 * running them, so that an unchanged frame costs no drawing. EndFrame compares the recording with
 * the frame last drawn: the window's surface is repainted just where something changed, while
 * other renderers replay the calls, if possible on top of a kept picture of their unchanged
 * beginning. Present then shows the result. Outside a recording, calls run at once and mark the
 * next frame for a full draw. Commands hold raw texture pointers, so freeing a texture also has to
 * invalidate the lists and caches that mention it.
 */
#include "engine/render/RenderDevice.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace engine {

namespace {

// Limit for text textures held between frames. A frame being recorded may go past it; the next
// BeginFrame trims back.
constexpr size_t kMaxCachedTexts = 768;
// Fewer calls than this before the first change are cheaper drawn again
// than kept.
constexpr std::size_t kMinKeptCalls = 8;

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Packs blue, green and red into the low 24 bits, bold into bit 24 and the size above that, then
// mixes this with the text's hash. Alpha is left out because opacity is applied when drawing, so
// one texture serves every opacity. Different texts can still share a key; TextTexture compares
// the full entry.
std::uint64_t TextKey(const std::string& text, int pixelSize, bool bold, SDL_Color c) {
    std::uint64_t h = std::hash<std::string>()(text);
    const std::uint64_t style = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(pixelSize)) << 25) |
                                (bold ? 1ull << 24 : 0ull) | (std::uint64_t{c.r} << 16) | (std::uint64_t{c.g} << 8) | c.b;
    return h ^ (style * 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const char* PathName(PresentPath path) {
    switch (path) {
        case PresentPath::Gpu: return "gpu";
        case PresentPath::Surface: return "surface";
        case PresentPath::Auto: break;
    }
    return "auto";
}

// The renderer's GL_RENDERER, when it draws through OpenGL ("" otherwise).
std::string GlRendererOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
    // Six letters are compared so that both "opengl" and "opengles2" match.
    if (std::string_view(info.name).substr(0, 6) != "opengl") return {};
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // The renderer made its context current when it was created.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Gives a zero-size rectangle when the two do not meet; callers test the width and height for
// that.
SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
    return out;
}

// Joins rectangles that overlap or nearly touch, so no pixel is repainted
// twice and a few neighbours become one; past a few dozen, one box (each
// area replays the frame's calls, if only to pass them by).
void MergeRects(std::vector<SDL_Rect>& rects) {
    constexpr std::size_t kMaxRects = 32;
    const auto area = [](const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; };
    // Starts over after each join, because the grown box may now touch rectangles already passed.
    // Each join removes one rectangle, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                // Two 10 x 10 squares 100 apart join into 120 x 10: 1200 * 4 = 4800 is within 200
                // * 5 + 4096 = 5096. Two 100 x 100 squares 100 apart stay separate, as 120000
                // exceeds 104096. The fixed 4096 favours joining small areas.
                SDL_Rect joined;
                SDL_UnionRect(&rects[i], &rects[j], &joined);
                // Joined when the box wastes little more than the two alone.
                if (SDL_HasIntersection(&rects[i], &rects[j]) ||
                    area(joined) * 4 <= (area(rects[i]) + area(rects[j])) * 5 + 4096) {
                    rects[i] = joined;
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    if (rects.size() <= kMaxRects) return;
    SDL_Rect box = rects[0];
    for (const SDL_Rect& r : rects) SDL_UnionRect(&box, &r, &box);
    rects.assign(1, box);
}

}  // namespace

// Ignores case. An unknown name gives nullopt, not Auto, so that the constructor can warn about
// it.
std::optional<PresentPath> PresentPathNamed(std::string_view name) {
    const std::string n = Lower(name);
    if (n == "auto") return PresentPath::Auto;
    if (n == "gpu") return PresentPath::Gpu;
    if (n == "surface") return PresentPath::Surface;
    return std::nullopt;
}

// True when SDL's own software driver is in use, or when an OpenGL driver names a CPU rasterizer,
// as Mesa does with "llvmpipe". The second case matters because SDL still reports such a renderer
// as accelerated.
bool IsSoftwareRasterizer(std::string_view driverName, std::string_view glRenderer) {
    if (Lower(driverName) == "software") return true;
    const std::string gl = Lower(glRenderer);
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software"})
        if (gl.find(cpu) != std::string::npos) return true;
    return false;
}

// Tries a window first and falls back to an off-screen surface when headless or when the video
// system, window or renderer fails. If that fails as well, error_ is set and renderer_ stays null,
// which the drawing calls check for.
RenderDevice::RenderDevice(RenderDeviceConfig config) {
    int w = std::max(1, config.width);
    int h = std::max(1, config.height);
    if (!config.headless) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            spdlog::warn("no display ({}); rendering off-screen", SDL_GetError());
        } else {
            videoInit_ = true;
            window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            PresentPath path = config.presentPath;
            const char* env = config.pathVariable.empty() ? nullptr : std::getenv(config.pathVariable.c_str());
            // The environment variable is consulted only for Auto; a path set in the config wins
            // over it.
            if (env && path == PresentPath::Auto) {
                if (auto named = PresentPathNamed(env))
                    path = *named;
                else
                    spdlog::warn("{}=\"{}\" is not gpu, surface or auto; choosing by itself", config.pathVariable, env);
            }
            if (window_) OpenWindowRenderer(path, config.vsync);
            if (!renderer_) {
                spdlog::warn("cannot open a window ({}); rendering off-screen", SDL_GetError());
                if (window_) SDL_DestroyWindow(window_);
                // A null window_ makes the other methods treat the device as off-screen.
                // videoInit_ stays set, so the destructor still shuts the video system down.
                window_ = nullptr;
            }
        }
    }
    if (!renderer_) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            error_ = SDL_GetError();
            spdlog::error("cannot create the software renderer: {}", error_);
            return;
        }
    }
    // Lets fills with partial alpha mix with what is below. Repaint switches this off for a moment
    // and must set it back.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    RefreshSize();
    // The callback gets a raw `this`, so the destructor removes the watch before it frees
    // anything.
    if (window_) SDL_AddEventWatch(&RenderDevice::OnWindowEvent, this);
}

// Tries an accelerated renderer unless Surface was asked for, then the window's surface unless Gpu
// was, then SDL's software renderer. Leaves renderer_ null when all of them fail, and the
// constructor then goes off-screen.
void RenderDevice::OpenWindowRenderer(PresentPath path, bool vsync) {
    if (path != PresentPath::Surface) {
        const Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (renderer_) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(renderer_, &info);
            const std::string gl = GlRendererOf(renderer_);
            const bool cpu = IsSoftwareRasterizer(info.name ? info.name : "", gl);
            spdlog::info("renderer {}{}{}", info.name ? info.name : "?", gl.empty() ? "" : " on ", gl);
            if (path == PresentPath::Gpu || !cpu) return;
            // Rasterizing on the CPU anyway: drawing only what changed into
            // the window's surface costs a fraction of a whole-window redraw.
            SDL_DestroyRenderer(renderer_);
            // Must be null from here on: OpenSurfaceRenderer judges its success by renderer_, and
            // the last fallback runs only without one.
            renderer_ = nullptr;
        }
    }
    if (path != PresentPath::Gpu && OpenSurfaceRenderer()) {
        spdlog::info("drawing into the window's surface, changed rectangles only ({} path)", PathName(path));
        return;
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
}

// Needs renderer_ to be null on entry. On failure both renderer_ and windowSurface_ are null, so
// no later call draws into a surface that is gone.
bool RenderDevice::OpenSurfaceRenderer() {
    // Otherwise SDL may back the surface with a texture of an accelerated
    // renderer and upload the whole window at every update.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    windowSurface_ = SDL_GetWindowSurface(window_);
    surfaceLost_ = false;
    if (windowSurface_) renderer_ = SDL_CreateSoftwareRenderer(windowSurface_);
    if (!renderer_) {
        spdlog::warn("cannot draw into the window's surface: {}", SDL_GetError());
        windowSurface_ = nullptr;
        return false;
    }
    // Set here as well as in the constructor, because RefreshSize calls this again and a new
    // renderer starts with blending off.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // The new surface holds nothing of the last frame, so the next frame is painted in full and
    // shown in full.
    presentAll_ = true;
    stale_ = true;
    return true;
}

void RenderDevice::CloseRenderer() {
    // Textures go first: SDL_DestroyRenderer frees those it owns, and destroying them afterwards
    // would touch dead pointers.
    DropTextures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

// Called by SDL while events are being queued, so it draws and frees nothing itself. The flags it
// sets are acted on later: keptLost_ in DrawRecorded, surfaceLost_ in RefreshSize.
int RenderDevice::OnWindowEvent(void* self, SDL_Event* event) {
    if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET) {
        auto* device = static_cast<RenderDevice*>(self);
        // A reset wipes the contents of render targets, so the kept picture has to be drawn anew
        // even though its size still fits.
        device->keptLost_ = true;
        device->Invalidate();
        return 0;
    }
    if (event->type != SDL_WINDOWEVENT) return 0;
    switch (event->window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            static_cast<RenderDevice*>(self)->surfaceLost_ = true;
            static_cast<RenderDevice*>(self)->Invalidate();
            break;
        default: break;
    }
    return 0;
}

RenderDevice::~RenderDevice() {
    if (window_) SDL_DelEventWatch(&RenderDevice::OnWindowEvent, this);
    // The renderer draws into surface_ or the window's surface, so it goes before both; the window
    // goes before the video system.
    CloseRenderer();
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Frees every cached texture and clears the last drawn frame with them, since a new texture at a
// reused address would make an old command look unchanged. The frame being recorded is not
// cleared, so this must not run between BeginFrame and EndFrame once calls have been recorded.
void RenderDevice::DropTextures() {
    DropStretched();
    for (auto& [id, tex] : spriteTextures_) SDL_DestroyTexture(tex);
    spriteTextures_.clear();
    for (auto& [key, entry] : textCache_) SDL_DestroyTexture(entry.texture);
    textCache_.clear();
    textLru_.clear();
    drawn_.clear();
    stale_ = true;
    DropKept();
}

void RenderDevice::DropKept() {
    if (kept_) SDL_DestroyTexture(kept_);
    kept_ = nullptr;
    // The zero size makes Keep create a new texture, and the empty command list tells DrawRecorded
    // that nothing is kept.
    keptW_ = keptH_ = 0;
    keptCommands_.clear();
    keptVertices_.clear();
}

void RenderDevice::RefreshSize() {
    if (!renderer_) return;
    if (windowSurface_) {
        // The window's old surface is freed when the new one is asked for:
        // the renderer drawing into it goes first.
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        // SDL invalidates the surface when the window is resized, and it may do so without a
        // change in size that shows here, hence the flag next to the comparison.
        if (surfaceLost_ || w != windowSurface_->w || h != windowSurface_->h) {
            CloseRenderer();
            if (!OpenSurfaceRenderer()) {
                error_ = SDL_GetError();
                return;
            }
        }
    }
    if (SDL_GetRendererOutputSize(renderer_, &width_, &height_) != 0 && surface_) {
        width_ = surface_->w;
        height_ = surface_->h;
    }
}

// Window coordinates and pixels differ on high-density displays: in a window 800 wide with 1600
// pixels of output, x = 100 becomes 200. Off-screen, or with a window of no size, the point is
// returned unchanged.
Vec2 RenderDevice::WindowToPixels(Vec2 p) const {
    if (!window_) return p;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww <= 0 || wh <= 0) return p;
    return {p.x * static_cast<float>(width_) / ww, p.y * static_cast<float>(height_) / wh};
}

void RenderDevice::Clear(Color color) {
    if (!renderer_) return;
    Command cmd;
    cmd.kind = Command::Kind::Clear;
    cmd.color = ToSdl(color);
    Submit(cmd);
}

void RenderDevice::Present() {
    if (!renderer_) return;
    if (!windowSurface_) {
        SDL_RenderPresent(renderer_);
        return;
    }
    // SDL may still hold queued drawing; it has to reach the surface before the window is updated
    // from it.
    SDL_RenderFlush(renderer_);
    if (presentAll_ || unpresented_.empty())
        SDL_UpdateWindowSurface(window_);
    else
        SDL_UpdateWindowSurfaceRects(window_, unpresented_.data(), static_cast<int>(unpresented_.size()));
    // Cleared here and not in EndFrame, so the rectangles of several frames add up until one
    // Present shows them all.
    unpresented_.clear();
    presentAll_ = false;
}

// Texture, colours, source, flip and texture coordinates must match exactly; places, sizes,
// centres, angles and vertex positions may differ by `tolerance` pixels. firstVertex is not
// compared, because the same shape may be stored at another offset in the other frame.
bool RenderDevice::LooksSame(const Command& a, const SDL_Vertex* av, const Command& b, const SDL_Vertex* bv,
                             float tolerance) {
    const auto near = [tolerance](float u, float v) { return std::abs(u - v) <= tolerance; };
    if (a.kind != b.kind || a.texture != b.texture || !SameColor(a.color, b.color) || a.hasSource != b.hasSource ||
        a.source.x != b.source.x || a.source.y != b.source.y || a.source.w != b.source.w ||
        a.source.h != b.source.h || a.flip != b.flip || a.vertexCount != b.vertexCount ||
        a.hasCenter != b.hasCenter || !near(a.center.x, b.center.x) || !near(a.center.y, b.center.y))
        return false;
    if (!near(a.dest.x, b.dest.x) || !near(a.dest.y, b.dest.y) || !near(a.dest.w, b.dest.w) ||
        !near(a.dest.h, b.dest.h))
        return false;
    // A turn moves the corners by the angle times their distance from the centre.
    const double reach = 0.5 * std::hypot(static_cast<double>(a.dest.w), static_cast<double>(a.dest.h));
    // For a 100 x 100 sprite the reach is 70.7, so a turn of one degree moves a corner by about
    // 1.23 pixels.
    if (std::abs(a.angle - b.angle) * (std::numbers::pi / 180.0) * reach > tolerance) return false;
    // The vertex counts were found equal above, so the same index is valid on both sides.
    for (std::uint32_t i = 0; i < a.vertexCount; ++i) {
        const SDL_Vertex& u = av[a.firstVertex + i];
        const SDL_Vertex& v = bv[b.firstVertex + i];
        if (!near(u.position.x, v.position.x) || !near(u.position.y, v.position.y) || !SameColor(u.color, v.color) ||
            u.tex_coord.x != v.tex_coord.x || u.tex_coord.y != v.tex_coord.y)
            return false;
    }
    return true;
}

// Stricter than LooksSame with a tolerance, but aware that a plain copy is placed at whole pixels
// in software: a sprite moving from x = 10.2 to 10.7 stays at 10 and needs no repaint, while a
// move from 10.9 to 11.0 does. Only Copy is treated this way; other kinds must match exactly.
bool RenderDevice::SamePixels(const Command& a, const SDL_Vertex* av, const Command& b, const SDL_Vertex* bv) {
    if (LooksSame(a, av, b, bv, 0.f)) return true;
    if (a.kind != Command::Kind::Copy || b.kind != Command::Kind::Copy) return false;
    const auto cut = [](const SDL_FRect& r) {
        return std::array<int, 4>{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                                  static_cast<int>(r.h)};
    };
    if (cut(a.dest) != cut(b.dest)) return false;
    // Everything but the place, exactly as the very same call.
    Command moved = b;
    moved.dest = a.dest;
    return LooksSame(a, av, moved, bv, 0.f);
}

// Returns how many leading calls look the same, at most `limit` and the length of the shorter
// list. A result equal to one list's length does not mean that the lists are equal, as the other
// may go on.
std::size_t RenderDevice::FirstVisibleChange(const std::vector<Command>& a, const std::vector<SDL_Vertex>& av,
                                             const std::vector<Command>& b, const std::vector<SDL_Vertex>& bv,
                                             std::size_t limit) {
    const std::size_t n = std::min({a.size(), b.size(), limit});
    std::size_t i = 0;
    while (i < n && LooksSame(a[i], av.data(), b[i], bv.data())) ++i;
    return i;
}

// Evicts from the back of textLru_, where the least recently used texts are, until at most `keep`
// remain. It frees textures at once, so no recorded call may still need them.
void RenderDevice::TrimTextCache(std::size_t keep) {
    while (textCache_.size() > keep && !textLru_.empty()) {
        auto old = textCache_.find(textLru_.back());
        if (old != textCache_.end()) {
            SDL_DestroyTexture(old->second.texture);
            textCache_.erase(old);
            // A texture made later may take the freed one's address.
            DropKept();
            DropStretched();
        }
        textLru_.pop_back();
        // Keeps EndFrame from skipping the next frame because of a match with a freed pointer in
        // the last drawn one.
        stale_ = true;
    }
}

void RenderDevice::BeginFrame() {
    // Done before recording starts, while no new command refers to a text texture yet.
    TrimTextCache(kMaxCachedTexts);
    recording_ = true;
    commands_.clear();
    vertices_.clear();
}

// Returns true when something was drawn and false when the frame could be skipped. `force` draws
// even an unchanged frame.
bool RenderDevice::EndFrame(bool force) {
    recording_ = false;
    if (!renderer_) return false;
    // Compared with the frame last drawn, not the last one written down, so
    // moves too small to see add up until they show.
    const std::size_t unchanged =
        FirstVisibleChange(commands_, vertices_, drawn_, drawnVertices_, std::numeric_limits<std::size_t>::max());
    // Both lists must be matched to their end. If five calls were drawn and only the first four
    // are repeated, `unchanged` equals the new size, yet the fifth call must disappear.
    const bool same = unchanged == commands_.size() && unchanged == drawn_.size();
    if (!force && !stale_ && same) return false;
    // The window's surface keeps its pixels between frames and can be patched. SDL gives no such
    // promise for a renderer's back buffer after a present, so there the whole picture is built
    // again.
    if (windowSurface_)
        PaintChanges(force || stale_);
    else
        DrawRecorded(unchanged);
    stale_ = false;
    // Swapped only after drawing, so that a skipped frame leaves the old reference in place. The
    // swap also reuses both buffers' memory; BeginFrame clears what lands in commands_.
    commands_.swap(drawn_);
    vertices_.swap(drawnVertices_);
    return true;
}

// Rebuilds the whole picture, replacing the calls at the start with one copy of the kept texture
// where they have not changed. `unchanged` is the number of leading calls that match the last
// drawn frame.
void RenderDevice::DrawRecorded(std::size_t unchanged) {
    if (keptLost_ || keptW_ != width_ || keptH_ != height_) DropKept();
    keptLost_ = false;
    const std::size_t kept = keptCommands_.size();
    // The kept picture is usable only if every call in it still matches the start of this frame.
    const bool keptFits =
        kept > 0 && FirstVisibleChange(commands_, vertices_, keptCommands_, keptVertices_, kept) == kept;
    // The first change moved past the kept calls and stayed there for two
    // frames: keep more. A change inside the kept calls: keep what is still
    // the same now.
    const bool keepMore = unchanged < commands_.size() && unchanged >= kMinKeptCalls &&
                          (!keptFits || (unchanged > kept && unchanged == lastUnchanged_));
    // With 20 calls kept and the first change at call 50, the first such frame only notes 50 here;
    // the second keeps 50. If the kept calls no longer fit and the first change is at 12, those 12
    // are kept at once.
    lastUnchanged_ = unchanged;
    std::size_t from = 0;
    if (keepMore && Keep(unchanged)) {
        from = unchanged;
    } else if (keptFits) {
        from = kept;
    } else {
        DropKept();
    }
    if (from > 0) DrawKept();
    for (std::size_t i = from; i < commands_.size(); ++i) Execute(commands_[i], vertices_.data() + commands_[i].firstVertex);
}

// Draws the first `count` calls into the kept texture and remembers them for later comparison. The
// caller then goes on with the call at index `count`.
bool RenderDevice::Keep(std::size_t count) {
    // The picture starts from a clear screen, so it is opaque and replaces
    // what is there.
    if (commands_.empty() || commands_[0].kind != Command::Kind::Clear || !SDL_RenderTargetSupported(renderer_))
        return false;
    if (!kept_ || keptW_ != width_ || keptH_ != height_) {
        DropKept();
        // In the screen's own format the copy is exact.
        const Uint32 format = surface_ ? surface_->format->format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
        kept_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (!kept_) return false;
        // The picture is opaque and has the screen's size, so it is copied without blending or
        // smoothing.
        SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(kept_, SDL_ScaleModeNearest);
        keptW_ = width_;
        keptH_ = height_;
    }
    if (SDL_SetRenderTarget(renderer_, kept_) != 0) {
        DropKept();
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) Execute(commands_[i], vertices_.data() + commands_[i].firstVertex);
    // Back to the screen before returning; the remaining calls would otherwise land in the kept
    // texture.
    SDL_SetRenderTarget(renderer_, nullptr);
    keptCommands_.assign(commands_.begin(), commands_.begin() + static_cast<std::ptrdiff_t>(count));
    // All vertices are stored, not just those of the kept calls, so each command's firstVertex
    // stays valid as it is.
    keptVertices_ = vertices_;
    return true;
}

void RenderDevice::DrawKept() {
    // A clip left from earlier drawing would cut off the full-screen copy.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, kept_, nullptr, nullptr);
    // The calls after the kept ones expect the clip the kept ones left.
    for (auto it = keptCommands_.rbegin(); it != keptCommands_.rend(); ++it) {
        if (it->kind == Command::Kind::Clip) {
            SDL_RenderSetClipRect(renderer_, &it->source);
            break;
        }
        // Either of these lifted the clip, so an older Clip before it no longer counts.
        if (it->kind == Command::Kind::NoClip || it->kind == Command::Kind::Clear) break;
    }
}

// Every drawing method ends here: the command is either added to the recording or run at once.
// `vertices` points at the command's own first vertex and is null for calls without geometry.
void RenderDevice::Submit(const Command& cmd, const SDL_Vertex* vertices) {
    if (!recording_) {
        // Drawn behind the frames' back: the next frame must draw in full.
        stale_ = true;
        presentAll_ = true;
        Execute(cmd, vertices);
        return;
    }
    Command& kept = commands_.emplace_back(cmd);
    if (vertices) {
        // Stored as an index and not as a pointer, because vertices_ may move in memory as it
        // grows.
        kept.firstVertex = static_cast<std::uint32_t>(vertices_.size());
        vertices_.insert(vertices_.end(), vertices, vertices + cmd.vertexCount);
    }
}

// Handles the calls that set clip or background and passes the rest to Draw. Repaint has its own
// version of the first group, confined to one area, and therefore calls Draw directly.
void RenderDevice::Execute(const Command& cmd, const SDL_Vertex* vertices) {
    const SDL_Color& c = cmd.color;
    switch (cmd.kind) {
        case Command::Kind::Clear:
            // Clearing also ends any clip. DrawKept, Repaint and ChangedArea rely on this, so they
            // have to change together.
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderClear(renderer_);
            break;
        case Command::Kind::Clip: SDL_RenderSetClipRect(renderer_, &cmd.source); break;
        case Command::Kind::NoClip: SDL_RenderSetClipRect(renderer_, nullptr); break;
        default: Draw(cmd, vertices); break;
    }
}

void RenderDevice::Draw(const Command& cmd, const SDL_Vertex* vertices) {
    const SDL_Color& c = cmd.color;
    switch (cmd.kind) {
        case Command::Kind::Fill:
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer_, &cmd.dest);
            break;
        case Command::Kind::Copy:
        case Command::Kind::CopyRotated:
            // Tint and alpha stay on the texture, which many calls share, so each copy sets its
            // own.
            SDL_SetTextureColorMod(cmd.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(cmd.texture, c.a);
            if (cmd.kind == Command::Kind::Copy)
                SDL_RenderCopyF(renderer_, cmd.texture, cmd.hasSource ? &cmd.source : nullptr, &cmd.dest);
            else
                SDL_RenderCopyExF(renderer_, cmd.texture, cmd.hasSource ? &cmd.source : nullptr, &cmd.dest, cmd.angle,
                                  cmd.hasCenter ? &cmd.center : nullptr, static_cast<SDL_RendererFlip>(cmd.flip));
            break;
        case Command::Kind::Geometry:
            if (cmd.texture) {
                // Geometry brings its colours in the vertices; the tint left by an earlier copy is
                // set back to neutral.
                SDL_SetTextureColorMod(cmd.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(cmd.texture, 255);
            }
            SDL_RenderGeometry(renderer_, cmd.texture, vertices, static_cast<int>(cmd.vertexCount), nullptr, 0);
            break;
        default: break;
    }
}

// Repaints the window's surface where this frame differs from the last, or everywhere when asked
// to or when the difference cannot be bounded. It then notes for Present which rectangles to show.
void RenderDevice::PaintChanges(bool everything) {
    repainted_.clear();
    // ChangedArea may have added rectangles before giving up; assign replaces them with the whole
    // screen. The list can also stay empty, for example when the changes lie off-screen, and
    // nothing is painted then.
    if (everything || !ChangedArea(repainted_)) repainted_.assign(1, SDL_Rect{0, 0, width_, height_});
    ++paints_;
    // Each call's reach once, for all the areas.
    reaches_.resize(commands_.size());
    for (std::size_t i = 0; i < commands_.size(); ++i)
        reaches_[i] = Reach(commands_[i], vertices_.data() + commands_[i].firstVertex);
    for (const SDL_Rect& area : repainted_) Repaint(area, reaches_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Stretches not drawn for a couple of seconds (a scale animation's
    // sizes) are let go.
    for (auto it = stretched_.begin(); it != stretched_.end();) {
        // Counted in paints, not in time: an entry last used in paint 10 is freed in paint 131.
        // Skipped frames do not age it.
        if (it->second.lastUsed + 120 < paints_) {
            SDL_DestroyTexture(it->second.texture);
            it = stretched_.erase(it);
        } else {
            ++it;
        }
    }
    // The next Present updates the whole window anyway, so single rectangles need not be
    // collected.
    if (presentAll_) return;
    if (repainted_.size() == 1 && repainted_[0].w >= width_ && repainted_[0].h >= height_)
        presentAll_ = true;
    else
        unpresented_.insert(unpresented_.end(), repainted_.begin(), repainted_.end());
}

// Fills `out` with the areas where the two frames may differ; false means that the whole screen is
// needed. From A B C to A X C only B and X count. From A C to A X C the common beginning and end
// leave just X, so an inserted call does not make everything after it look changed.
bool RenderDevice::ChangedArea(std::vector<SDL_Rect>& out) const {
    const std::vector<Command>& was = drawn_;
    const std::vector<Command>& now = commands_;
    const std::size_t shorter = std::min(was.size(), now.size());
    const auto same = [&](std::size_t i, std::size_t j) {
        return SamePixels(was[i], drawnVertices_.data(), now[j], vertices_.data());
    };
    // The calls that differ lie between a common beginning and a common end.
    std::size_t head = 0;
    while (head < shorter && same(head, head)) ++head;
    std::size_t tail = 0;
    while (tail < shorter - head && same(was.size() - 1 - tail, now.size() - 1 - tail)) ++tail;
    // The ends are found within what the beginning left over, so a call is not counted twice: from
    // A A to A, head is 1 and tail is 0.
    const std::size_t wasEnd = was.size() - tail, nowEnd = now.size() - tail;
    // With equally long middles, call i of one frame is compared with call i of the other;
    // otherwise every call in both middles counts as changed.
    const bool paired = wasEnd - head == nowEnd - head;
    const SDL_Rect screen{0, 0, width_, height_};
    const auto add = [&](const SDL_Rect& r) {
        const SDL_Rect on = Intersection(r, screen);
        if (on.w > 0 && on.h > 0) out.push_back(on);
    };
    // One side's changed call: false when it changes what comes after it
    // in ways the calls' own bounds do not cover.
    const auto addCall = [&](const Command& cmd, const SDL_Vertex* vertices) {
        switch (cmd.kind) {
            case Command::Kind::Clear:
            case Command::Kind::NoClip: return false;
            // Only paired: the calls after it are the same, now seen
            // through another clip.
            case Command::Kind::Clip:
                if (!paired) return false;
                // Both the old and the new clip rectangle get added in turn, since pixels in
                // either may look different.
                add(cmd.source);
                return true;
            default: add(Reach(cmd, vertices)); return true;
        }
    };
    for (std::size_t i = head; i < std::max(wasEnd, nowEnd); ++i) {
        if (paired && same(i, i)) continue;
        // The old call's area is repainted to remove it, the new call's area to show it. A sprite
        // that moved therefore adds two rectangles, which MergeRects joins when they are close.
        if (i < wasEnd && !addCall(was[i], drawnVertices_.data() + was[i].firstVertex)) return false;
        if (i < nowEnd && !addCall(now[i], vertices_.data() + now[i].firstVertex)) return false;
    }
    MergeRects(out);
    return true;
}

// Bounds of the pixels that a call may touch, in whole pixels and deliberately a little too large:
// too small a box would leave remains of old drawing behind. A copy at x = 10.5 with width 20 runs
// from 8 to 33.
SDL_Rect RenderDevice::Reach(const Command& cmd, const SDL_Vertex* vertices) {
    float x0 = cmd.dest.x, y0 = cmd.dest.y, x1 = cmd.dest.x + cmd.dest.w, y1 = cmd.dest.y + cmd.dest.h;
    if (cmd.kind == Command::Kind::CopyRotated) {
        const float cx = cmd.hasCenter ? cmd.center.x : cmd.dest.w * 0.5f;
        const float cy = cmd.hasCenter ? cmd.center.y : cmd.dest.h * 0.5f;
        const double rad = cmd.angle * std::numbers::pi / 180.0;
        const float c = static_cast<float>(std::cos(rad)), s = static_cast<float>(std::sin(rad));
        // The point the sprite turns around, on screen. All four corners are turned around it and
        // the box is drawn around the results.
        const float ox = cmd.dest.x + cx, oy = cmd.dest.y + cy;
        x0 = y0 = std::numeric_limits<float>::max();
        x1 = y1 = std::numeric_limits<float>::lowest();
        for (const auto& [dx, dy] : {std::pair{-cx, -cy}, {cmd.dest.w - cx, -cy}, {-cx, cmd.dest.h - cy},
                                     {cmd.dest.w - cx, cmd.dest.h - cy}}) {
            const float x = ox + dx * c - dy * s, y = oy + dx * s + dy * c;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    } else if (cmd.kind == Command::Kind::Geometry) {
        // Starts inside out so that the first vertex sets all four sides. Without vertices it
        // stays that way and the width and height below come out as 0.
        x0 = y0 = std::numeric_limits<float>::max();
        x1 = y1 = std::numeric_limits<float>::lowest();
        for (std::uint32_t i = 0; i < cmd.vertexCount; ++i) {
            const SDL_FPoint p = vertices[i].position;
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    }
    // SDL's software paths cut positions to whole pixels and size turned
    // sprites by their own rounding: a margin of two pixels covers both.
    constexpr float kMargin = 2.f, kFar = 1e6f;
    // The limit of a million pixels keeps the conversion to int in range for huge coordinates.
    const auto low = [&](float v) { return static_cast<int>(std::floor(std::clamp(v - kMargin, -kFar, kFar))); };
    const auto high = [&](float v) { return static_cast<int>(std::ceil(std::clamp(v + kMargin, -kFar, kFar))); };
    const int left = low(x0), top = low(y0);
    return {left, top, std::max(0, high(x1) - left), std::max(0, high(y1) - top)};
}

// Replays the entire frame in order but confined to `area`, so overlapping calls blend just as in
// a full draw. `clip` follows the frame's own clip cut to the area and must match what the
// renderer has set, because the test for skipping calls uses it. `reaches` holds one box per
// command, at the same index.
void RenderDevice::Repaint(const SDL_Rect& area, const std::vector<SDL_Rect>& reaches) {
    SDL_Rect clip = area;
    SDL_RenderSetClipRect(renderer_, &clip);
    for (std::size_t index = 0; index < commands_.size(); ++index) {
        const Command& cmd = commands_[index];
        switch (cmd.kind) {
            case Command::Kind::Clear:
                // A clear ignores the clip: inside a repaint it is a fill.
                clip = area;
                SDL_RenderSetClipRect(renderer_, &clip);
                // A clear replaces pixels, alpha included; with blending on, a translucent colour
                // would mix with the old frame.
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, cmd.color.r, cmd.color.g, cmd.color.b, cmd.color.a);
                SDL_RenderFillRect(renderer_, &area);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                break;
            case Command::Kind::Clip:
                clip = Intersection(cmd.source, area);
                SDL_RenderSetClipRect(renderer_, &clip);
                break;
            case Command::Kind::NoClip:
                clip = area;
                SDL_RenderSetClipRect(renderer_, &clip);
                break;
            default: {
                // What lies outside the repaint is never drawn: a turned
                // sprite costs its whole rotation even when clipped away.
                const SDL_Vertex* vertices = vertices_.data() + cmd.firstVertex;
                if (clip.w <= 0 || clip.h <= 0 || !SDL_HasIntersection(&reaches[index], &clip)) break;
                if (cmd.kind == Command::Kind::Copy) {
                    int tw = cmd.source.w, th = cmd.source.h;
                    // Without a source rectangle the whole texture is copied, so its full size is
                    // what counts.
                    if (!cmd.hasSource) SDL_QueryTexture(cmd.texture, nullptr, nullptr, &tw, &th);
                    // Cut to whole pixels as the copy will be: a 32 pixel sprite drawn at width
                    // 32.6 counts as unstretched and goes straight to Draw.
                    const int w = static_cast<int>(cmd.dest.w), h = static_cast<int>(cmd.dest.h);
                    if (w != tw || h != th) {
                        DrawStretched(cmd, w, h);
                        // DrawStretched may have switched the render target, so the clip is set
                        // again for the calls that follow.
                        SDL_RenderSetClipRect(renderer_, &clip);
                        break;
                    }
                }
                Draw(cmd, vertices);
                break;
            }
        }
    }
}

// Draws a scaled copy from a cache of finished sizes, so a sprite is scaled once and then copied
// pixel for pixel. Texture, source rectangle and target size form the key; the tint does not,
// because it is applied at each draw.
void RenderDevice::DrawStretched(const Command& cmd, int w, int h) {
    if (w <= 0 || h <= 0) return;
    int tw = 0, th = 0;
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    SDL_QueryTexture(cmd.texture, &format, nullptr, &tw, &th);
    const SDL_Rect source = cmd.hasSource ? cmd.source : SDL_Rect{0, 0, tw, th};
    // Looking up a new key inserts an empty entry, which has to be erased again if its texture
    // cannot be made.
    Stretched& entry = stretched_[{cmd.texture, source.x, source.y, source.w, source.h, w, h}];
    if (!entry.texture) {
        // The stretch SDL makes on its way to the screen, made once: the
        // sprite's own pixels, neither tinted nor blended, in the sprite's
        // format (blending rounds differently per format).
        entry.texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!entry.texture || SDL_SetRenderTarget(renderer_, entry.texture) != 0) {
            if (entry.texture) SDL_DestroyTexture(entry.texture);
            stretched_.erase({cmd.texture, source.x, source.y, source.w, source.h, w, h});
            // Falls back to scaling directly. A Copy uses no vertices, so null is fine here.
            Draw(cmd, nullptr);
            return;
        }
        // The sprite's texture is shared, so its blend mode is saved and put back. The tint is not
        // restored, since each draw sets its own.
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(cmd.texture, &blend);
        SDL_SetTextureBlendMode(cmd.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(cmd.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(cmd.texture, 255);
        SDL_RenderCopy(renderer_, cmd.texture, &source, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetTextureBlendMode(cmd.texture, blend);
        // The finished copy blends like its source, now that the raw pixels are stored in it.
        SDL_SetTextureBlendMode(entry.texture, blend);
    }
    entry.lastUsed = paints_;
    SDL_SetTextureColorMod(entry.texture, cmd.color.r, cmd.color.g, cmd.color.b);
    SDL_SetTextureAlphaMod(entry.texture, cmd.color.a);
    // Placed as SDL places a copy: the corner cut to whole pixels.
    const SDL_Rect dest{static_cast<int>(cmd.dest.x), static_cast<int>(cmd.dest.y), w, h};
    SDL_RenderCopy(renderer_, entry.texture, nullptr, &dest);
}

void RenderDevice::DropStretched() {
    for (auto& [key, entry] : stretched_) SDL_DestroyTexture(entry.texture);
    stretched_.clear();
}

void RenderDevice::FillRect(const Rect& r, Color color) {
    // An invisible fill is not recorded, so a change in it causes no redraw. The other drawing
    // methods do the same for zero alpha.
    if (!renderer_ || color.a <= 0.f) return;
    Command cmd;
    cmd.kind = Command::Kind::Fill;
    cmd.color = ToSdl(color);
    cmd.dest = {r.x, r.y, r.w, r.h};
    Submit(cmd);
}

SDL_Texture* RenderDevice::SpriteTexture(const SpriteImage& image) {
    if (auto it = spriteTextures_.find(image.id); it != spriteTextures_.end()) return it->second;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* tex = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
    // The surface only borrowed the image's bytes, and the texture has its own copy by now.
    if (s) SDL_FreeSurface(s);
    if (!tex) {
        spdlog::warn("cannot upload sprite {}/{}: {}", image.sheet, image.name, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    spriteTextures_[image.id] = tex;
    return tex;
}

void RenderDevice::DrawSprite(const SpriteRef& sprite, const Rect& dest, float angleDegrees, Color tint, bool flipX,
                              bool flipY) {
    if (!renderer_ || !sprite || tint.a <= 0.f || dest.w == 0.f || dest.h == 0.f) return;
    SDL_Texture* tex = SpriteTexture(*sprite.image());
    if (!tex) return;
    int flip = SDL_FLIP_NONE;
    Rect d = dest;
    // A negative size means mirrored: x = 100 with width -20 becomes x = 80 with width 20, and
    // flipX is toggled, so a sprite that was already flipped turns back to normal.
    if (d.w < 0.f) { d.x += d.w; d.w = -d.w; flipX = !flipX; }
    if (d.h < 0.f) { d.y += d.h; d.h = -d.h; flipY = !flipY; }
    if (flipX) flip |= SDL_FLIP_HORIZONTAL;
    if (flipY) flip |= SDL_FLIP_VERTICAL;
    Command cmd;
    cmd.texture = tex;
    cmd.color = ToSdl(tint);
    cmd.dest = {d.x, d.y, d.w, d.h};
    // SDL turns clockwise on screen; our angles are counter-clockwise. An
    // upright, unflipped sprite takes the plain copy, which rasterizes as
    // two axis-aligned triangles instead of a turned quad.
    const float turn = std::fmod(angleDegrees, 360.f);
    // Whole turns such as 360 or -720 degrees count as upright.
    cmd.kind = turn == 0.f && flip == SDL_FLIP_NONE ? Command::Kind::Copy : Command::Kind::CopyRotated;
    cmd.angle = -angleDegrees;
    cmd.flip = flip;
    Submit(cmd);
}

// Fills `cmd` for part of a sprite and returns false, leaving it untouched, when there is nothing
// to draw. Unlike DrawSprite it refuses negative sizes instead of mirroring.
bool RenderDevice::RegionCopy(const SpriteRef& sprite, const Rect& source, const Rect& dest, Color tint,
                              Command& cmd) {
    if (!renderer_ || !sprite || tint.a <= 0.f || dest.w <= 0.f || dest.h <= 0.f) return false;
    SDL_Texture* tex = SpriteTexture(*sprite.image());
    if (!tex) return false;
    float iw = static_cast<float>(sprite.width()), ih = static_cast<float>(sprite.height());
    cmd.kind = Command::Kind::Copy;
    cmd.texture = tex;
    cmd.color = ToSdl(tint);
    cmd.hasSource = true;
    // `source` is given in fractions of the image: on a width of 64, x = 0.25 and w = 0.5 select
    // 32 pixels from pixel 16. At least one pixel is taken, so a very thin part does not vanish.
    cmd.source = {static_cast<int>(std::lround(source.x * iw)), static_cast<int>(std::lround(source.y * ih)),
                  std::max(1, static_cast<int>(std::lround(source.w * iw))),
                  std::max(1, static_cast<int>(std::lround(source.h * ih)))};
    cmd.dest = {dest.x, dest.y, dest.w, dest.h};
    return true;
}

void RenderDevice::DrawSpriteRegion(const SpriteRef& sprite, const Rect& source, const Rect& dest, Color tint) {
    Command cmd;
    if (RegionCopy(sprite, source, dest, tint, cmd)) Submit(cmd);
}

void RenderDevice::DrawSpriteRegionTurned(const SpriteRef& sprite, const Rect& source, const Rect& dest,
                                          float angleDegrees, Vec2 pivot, Color tint) {
    Command cmd;
    if (!RegionCopy(sprite, source, dest, tint, cmd)) return;
    cmd.kind = Command::Kind::CopyRotated;
    // SDL turns clockwise on screen; our angles are counter-clockwise.
    cmd.angle = -angleDegrees;
    cmd.hasCenter = true;
    // Measured from the top-left corner of `dest`, not from the screen's.
    cmd.center = {pivot.x, pivot.y};
    Submit(cmd);
}

// SDL's fill cannot turn, so the rectangle becomes two triangles with its corners already turned
// around the pivot, which is relative to the rectangle's top-left corner.
void RenderDevice::FillRectTurned(const Rect& r, float angleDegrees, Vec2 pivot, Color color) {
    if (!renderer_ || color.a <= 0.f) return;
    // Screen y grows downwards: a counter-clockwise turn on screen is a
    // clockwise one in these coordinates.
    const float rad = angleDegrees * 3.14159265f / 180.f;
    const float c = std::cos(rad), s = std::sin(rad);
    const Vec2 origin{r.x + pivot.x, r.y + pivot.y};
    auto corner = [&](float x, float y) {
        const float dx = x - origin.x, dy = y - origin.y;
        SDL_Vertex v{};
        // At 90 degrees c is 0 and s is 1: a corner 10 to the right of the pivot ends up 10 above
        // it.
        v.position = {origin.x + dx * c + dy * s, origin.y - dx * s + dy * c};
        v.color = ToSdl(color);
        return v;
    };
    const SDL_Vertex a = corner(r.x, r.y), b = corner(r.x + r.w, r.y), d = corner(r.x + r.w, r.y + r.h),
                     e = corner(r.x, r.y + r.h);
    // Both triangles share the diagonal from a to d.
    DrawTriangles({a, b, d, a, d, e});
}

// Each three vertices form one triangle, with positions in pixels. Without a sprite the triangles
// show just their vertex colours.
void RenderDevice::DrawTriangles(const std::vector<SDL_Vertex>& vertices, const SpriteRef* sprite) {
    if (!renderer_ || vertices.size() < 3) return;
    Command cmd;
    cmd.kind = Command::Kind::Geometry;
    if (sprite && *sprite) cmd.texture = SpriteTexture(*sprite->image());
    cmd.vertexCount = static_cast<std::uint32_t>(vertices.size());
    Submit(cmd, vertices.data());
}

// Returns the texture of a rendered text and its size through `w` and `h`, from the cache if
// possible. Null means that the font or the rendering failed; `w` and `h` are then not meaningful.
SDL_Texture* RenderDevice::TextTexture(const std::string& text, int pixelSize, bool bold, Color color, int& w, int& h) {
    SDL_Color c = ToSdl(color);
    const std::uint32_t rgb = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    // Another text with the same hash takes the next key: a texture written
    // down for this frame is never replaced under it.
    std::uint64_t key = TextKey(text, pixelSize, bold, c);
    // Tries the following keys until an entry matches or a free key is found. If an earlier entry
    // of such a chain was evicted, the search stops at the gap and the text is rendered once more;
    // the older copy ages out of the cache.
    for (auto it = textCache_.find(key); it != textCache_.end(); it = textCache_.find(++key)) {
        TextEntry& e = it->second;
        if (e.pixelSize == pixelSize && e.bold == bold && e.rgb == rgb && e.text == text) {
            // splice moves the list node itself, so the iterator stored in the entry stays valid.
            textLru_.splice(textLru_.begin(), textLru_, e.lru);
            w = e.w;
            h = e.h;
            return e.texture;
        }
    }
    TTF_Font* font = fonts_.Get(pixelSize, bold);
    if (!font) return nullptr;
    // Rendered fully opaque; DrawText applies the opacity, so a fading text does not need a new
    // texture at each step.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!s) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, s);
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // Textures written down for this frame must live until it is drawn; an
    // overfull cache waits for the next frame to shrink.
    if (!recording_) TrimTextCache(kMaxCachedTexts - 1);
    // Added after the trim, so the new text cannot be evicted by it, and before the entry, which
    // stores the iterator to its place in the list.
    textLru_.push_front(key);
    textCache_[key] = {tex, w, h, text, pixelSize, bold, rgb, textLru_.begin()};
    return tex;
}

// Returns the size drawn, or zero when nothing was.
Vec2 RenderDevice::DrawText(const std::string& text, int pixelSize, bool bold, Color color, Vec2 topLeft) {
    if (!renderer_ || text.empty() || color.a <= 0.f) return {};
    int w = 0, h = 0;
    SDL_Texture* tex = TextTexture(text, pixelSize, bold, color, w, h);
    if (!tex) return {};
    Command cmd;
    cmd.kind = Command::Kind::Copy;
    cmd.texture = tex;
    // White leaves the colour as it is, since it is already in the texture; only the alpha is
    // applied here.
    cmd.color = {255, 255, 255, ToByte(color.a)};
    // Whole pixels keep the letters sharp, because the texture is copied one to one.
    cmd.dest = {std::round(topLeft.x), std::round(topLeft.y), static_cast<float>(w), static_cast<float>(h)};
    Submit(cmd);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void RenderDevice::DrawTextLayout(const TextLayout& layout, int pixelSize, bool bold, Vec2 boxTopLeft, float alpha) {
    for (const PlacedRun& run : layout.runs) {
        // Trailing spaces draw nothing, and cutting them lets "word" and "word " share one cached
        // texture. A run of spaces alone gives npos and is skipped.
        size_t end = run.text.find_last_not_of(' ');
        if (end == std::string::npos) continue;
        DrawText(run.text.substr(0, end + 1), pixelSize, bold, run.color.WithAlpha(run.color.a * alpha),
                 boxTopLeft + run.position);
    }
}

// Sets the clip for the calls that follow, or lifts it when `r` is empty. It is recorded in order
// like any drawing call. A rectangle at x = 10.6 with width 20.2 becomes x = 10 with width 21, and
// negative sizes become 0.
void RenderDevice::SetClip(const std::optional<Rect>& r) {
    if (!renderer_) return;
    Command cmd;
    cmd.kind = r ? Command::Kind::Clip : Command::Kind::NoClip;
    if (r)
        cmd.source = {static_cast<int>(std::floor(r->x)), static_cast<int>(std::floor(r->y)),
                      std::max(0, static_cast<int>(std::ceil(r->w))), std::max(0, static_cast<int>(std::ceil(r->h)))};
    Submit(cmd);
}

// Returns RGBA bytes, rows tightly packed, or an empty vector on failure. It reads what has been
// drawn, so calls still being recorded do not show before EndFrame. With a window renderer, read
// before Present, as SDL does not promise the contents afterwards.
std::vector<std::uint8_t> RenderDevice::ReadPixels() const {
    std::vector<std::uint8_t> out;
    if (!renderer_ || width_ <= 0 || height_ <= 0) return out;
    out.resize(static_cast<size_t>(width_) * height_ * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), width_ * 4) != 0) {
        spdlog::warn("cannot read the screen back: {}", SDL_GetError());
        out.clear();
    }
    return out;
}

Color RenderDevice::ReadPixel(int x, int y) const {
    // Outside the picture the result is transparent black, the same as for a failed read.
    if (!renderer_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    std::uint8_t px[4] = {0, 0, 0, 0};
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, px, 4);
    return Color::FromBytes(px[0], px[1], px[2], px[3] / 255.f);
}

bool RenderDevice::SavePng(const std::string& path) const {
    if (!renderer_) return false;
    int result = -1;
    // The off-screen surface can be saved directly; a window's picture has to be read back first.
    if (surface_) {
        result = IMG_SavePNG(surface_, path.c_str());
    } else {
        std::vector<std::uint8_t> pixels = ReadPixels();
        if (pixels.empty()) return false;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width_, height_, 32, width_ * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
        if (s) {
            // The surface borrows `pixels`, which must live until it is saved and freed.
            result = IMG_SavePNG(s, path.c_str());
            SDL_FreeSurface(s);
        }
    }
    if (result != 0) spdlog::error("cannot save screenshot {}: {}", path, IMG_GetError());
    return result == 0;
}

}  // namespace engine
