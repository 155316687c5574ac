#include "engine/render/RenderDevice.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <cmath>

namespace engine {

namespace {

constexpr size_t kMaxCachedTexts = 768;

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

}  // namespace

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
            if (window_) {
                Uint32 flags = SDL_RENDERER_ACCELERATED | (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
                renderer_ = SDL_CreateRenderer(window_, -1, flags);
                if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            }
            if (!renderer_) {
                spdlog::warn("cannot open a window ({}); rendering off-screen", SDL_GetError());
                if (window_) SDL_DestroyWindow(window_);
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
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    RefreshSize();
}

RenderDevice::~RenderDevice() {
    DropTextures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void RenderDevice::DropTextures() {
    for (auto& [id, tex] : spriteTextures_) SDL_DestroyTexture(tex);
    spriteTextures_.clear();
    for (auto& [key, entry] : textCache_) SDL_DestroyTexture(entry.texture);
    textCache_.clear();
    textLru_.clear();
}

void RenderDevice::RefreshSize() {
    if (!renderer_) return;
    if (SDL_GetRendererOutputSize(renderer_, &width_, &height_) != 0 && surface_) {
        width_ = surface_->w;
        height_ = surface_->h;
    }
}

Vec2 RenderDevice::WindowToPixels(Vec2 p) const {
    if (!window_) return p;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww <= 0 || wh <= 0) return p;
    return {p.x * static_cast<float>(width_) / ww, p.y * static_cast<float>(height_) / wh};
}

void RenderDevice::Clear(Color color) {
    if (!renderer_) return;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void RenderDevice::Present() {
    if (renderer_) SDL_RenderPresent(renderer_);
}

void RenderDevice::FillRect(const Rect& r, Color color) {
    if (!renderer_ || color.a <= 0.f) return;
    SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect fr{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(renderer_, &fr);
}

SDL_Texture* RenderDevice::SpriteTexture(const SpriteImage& image) {
    if (auto it = spriteTextures_.find(image.id); it != spriteTextures_.end()) return it->second;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* tex = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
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
    SDL_Color c = ToSdl(tint);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    int flip = SDL_FLIP_NONE;
    Rect d = dest;
    if (d.w < 0.f) { d.x += d.w; d.w = -d.w; flipX = !flipX; }
    if (d.h < 0.f) { d.y += d.h; d.h = -d.h; flipY = !flipY; }
    if (flipX) flip |= SDL_FLIP_HORIZONTAL;
    if (flipY) flip |= SDL_FLIP_VERTICAL;
    SDL_FRect fr{d.x, d.y, d.w, d.h};
    // SDL turns clockwise on screen; our angles are counter-clockwise.
    SDL_RenderCopyExF(renderer_, tex, nullptr, &fr, -angleDegrees, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void RenderDevice::DrawSpriteRegion(const SpriteRef& sprite, const Rect& source, const Rect& dest, Color tint) {
    if (!renderer_ || !sprite || tint.a <= 0.f || dest.w <= 0.f || dest.h <= 0.f) return;
    SDL_Texture* tex = SpriteTexture(*sprite.image());
    if (!tex) return;
    SDL_Color c = ToSdl(tint);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    float iw = static_cast<float>(sprite.width()), ih = static_cast<float>(sprite.height());
    SDL_Rect src{static_cast<int>(std::lround(source.x * iw)), static_cast<int>(std::lround(source.y * ih)),
                 std::max(1, static_cast<int>(std::lround(source.w * iw))),
                 std::max(1, static_cast<int>(std::lround(source.h * ih)))};
    SDL_FRect dst{dest.x, dest.y, dest.w, dest.h};
    SDL_RenderCopyF(renderer_, tex, &src, &dst);
}

void RenderDevice::DrawTriangles(const std::vector<SDL_Vertex>& vertices, const SpriteRef* sprite) {
    if (!renderer_ || vertices.size() < 3) return;
    SDL_Texture* tex = nullptr;
    if (sprite && *sprite) {
        tex = SpriteTexture(*sprite->image());
        if (tex) {
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
        }
    }
    SDL_RenderGeometry(renderer_, tex, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
}

SDL_Texture* RenderDevice::TextTexture(const std::string& text, int pixelSize, bool bold, Color color, int& w, int& h) {
    SDL_Color c = ToSdl(color);
    std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(c.r) + ',' + std::to_string(c.g) +
                      ',' + std::to_string(c.b) + '|' + text;
    if (auto it = textCache_.find(key); it != textCache_.end()) {
        textLru_.splice(textLru_.begin(), textLru_, it->second.lru);
        w = it->second.w;
        h = it->second.h;
        return it->second.texture;
    }
    TTF_Font* font = fonts_.Get(pixelSize, bold);
    if (!font) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!s) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, s);
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    while (textCache_.size() >= kMaxCachedTexts && !textLru_.empty()) {
        auto old = textCache_.find(textLru_.back());
        if (old != textCache_.end()) {
            SDL_DestroyTexture(old->second.texture);
            textCache_.erase(old);
        }
        textLru_.pop_back();
    }
    textLru_.push_front(key);
    textCache_[key] = {tex, w, h, textLru_.begin()};
    return tex;
}

Vec2 RenderDevice::DrawText(const std::string& text, int pixelSize, bool bold, Color color, Vec2 topLeft) {
    if (!renderer_ || text.empty() || color.a <= 0.f) return {};
    int w = 0, h = 0;
    SDL_Texture* tex = TextTexture(text, pixelSize, bold, color, w, h);
    if (!tex) return {};
    SDL_SetTextureAlphaMod(tex, ToByte(color.a));
    SDL_FRect dst{std::round(topLeft.x), std::round(topLeft.y), static_cast<float>(w), static_cast<float>(h)};
    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void RenderDevice::DrawTextLayout(const TextLayout& layout, int pixelSize, bool bold, Vec2 boxTopLeft, float alpha) {
    for (const PlacedRun& run : layout.runs) {
        size_t end = run.text.find_last_not_of(' ');
        if (end == std::string::npos) continue;
        DrawText(run.text.substr(0, end + 1), pixelSize, bold, run.color.WithAlpha(run.color.a * alpha),
                 boxTopLeft + run.position);
    }
}

void RenderDevice::SetClip(const std::optional<Rect>& r) {
    if (!renderer_) return;
    if (!r) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect c{static_cast<int>(std::floor(r->x)), static_cast<int>(std::floor(r->y)),
               std::max(0, static_cast<int>(std::ceil(r->w))), std::max(0, static_cast<int>(std::ceil(r->h)))};
    SDL_RenderSetClipRect(renderer_, &c);
}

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
    if (!renderer_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    std::uint8_t px[4] = {0, 0, 0, 0};
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, px, 4);
    return Color::FromBytes(px[0], px[1], px[2], px[3] / 255.f);
}

bool RenderDevice::SavePng(const std::string& path) const {
    if (!renderer_) return false;
    int result = -1;
    if (surface_) {
        result = IMG_SavePNG(surface_, path.c_str());
    } else {
        std::vector<std::uint8_t> pixels = ReadPixels();
        if (pixels.empty()) return false;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width_, height_, 32, width_ * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
        if (s) {
            result = IMG_SavePNG(s, path.c_str());
            SDL_FreeSurface(s);
        }
    }
    if (result != 0) spdlog::error("cannot save screenshot {}: {}", path, IMG_GetError());
    return result == 0;
}

}  // namespace engine
