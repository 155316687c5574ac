#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class SpritePainter;

// The pixels of a sprite image, painted the first time they are read.
class LazyPixels {
public:
    // `paint` fills a width x height painter; set once, before sharing.
    void SetPainter(int width, int height, std::function<void(SpritePainter&)> paint);
    void SetPixels(std::vector<std::uint8_t> pixels);

    const std::vector<std::uint8_t>& get() const;
    const std::uint8_t* data() const { return get().data(); }
    std::size_t size() const { return get().size(); }
    std::uint8_t operator[](std::size_t i) const { return get()[i]; }

private:
    int width_ = 0, height_ = 0;
    std::function<void(SpritePainter&)> paint_;
    mutable std::once_flag painted_;
    mutable std::vector<std::uint8_t> pixels_;
};

// Pixels of one sprite, drawn by our own code. Rows top to bottom, 4 bytes per
// pixel in R, G, B, A order (straight alpha) — the layout of SDL_PIXELFORMAT_RGBA32.
// The pixels are painted the first time someone asks for them: a run that
// never draws (a simulation, a check) never pays for painting.
struct SpriteImage {
    std::string sheet;
    std::string name;
    int width = 0;
    int height = 0;
    LazyPixels rgba;
    // Pixels per world unit at scale 1 (a 128 px sprite is 1 unit across by default).
    float pixelsPerUnit = 128.f;
    // The magenta stand-in for a sprite that does not exist.
    bool placeholder = false;
    // Unique per image for texture caches.
    std::uint64_t id = 0;

    Color PixelAt(int x, int y) const;
};

// A handle to a sprite: cheap to copy, shared image. Empty means "no sprite".
class SpriteRef {
public:
    SpriteRef() = default;
    explicit SpriteRef(std::shared_ptr<const SpriteImage> image) : image_(std::move(image)) {}

    explicit operator bool() const { return image_ != nullptr; }
    bool valid() const { return image_ != nullptr; }
    const SpriteImage* image() const { return image_.get(); }
    const std::string& sheet() const;
    const std::string& name() const;
    int width() const { return image_ ? image_->width : 0; }
    int height() const { return image_ ? image_->height : 0; }
    bool placeholder() const { return image_ && image_->placeholder; }
    // Natural size in world units (pixels / pixelsPerUnit).
    Vec2 worldSize() const;

    bool operator==(const SpriteRef& o) const { return image_ == o.image_; }

private:
    std::shared_ptr<const SpriteImage> image_;
};

// How to paint one sprite: its size in pixels and a painter filling it.
struct SpriteRecipe {
    int width = 128;
    int height = 128;
    float pixelsPerUnit = 128.f;
    std::function<void(SpritePainter&)> paint;
};

// Named sprite sheets painted by our own code on first use and cached for the
// rest of the process. The program registers its sprites at start-up; the
// engine brings only "Particles/soft", the default particle.
class SpriteSheets {
public:
    // Adds a sprite to a sheet (created on demand); an empty name makes a
    // single-sprite resource for GetSingle. False, and nothing changes, when
    // the sprite already exists or the recipe cannot paint: an image once
    // handed out never changes under its holders.
    static bool Register(std::string_view sheet, std::string_view name, SpriteRecipe recipe);

    // The sprite, or a magenta placeholder (with a warning logged once per name)
    // when the sheet has no such sprite. Never null.
    static SpriteRef Get(std::string_view sheet, std::string_view name);
    // A single-sprite resource such as "Particles/gold".
    static SpriteRef GetSingle(std::string_view path);
    // The sprite, or an empty ref (no warning) — for optional sprites.
    static SpriteRef TryGet(std::string_view sheet, std::string_view name);
    static bool Has(std::string_view sheet, std::string_view name);
    static std::vector<std::string> Names(std::string_view sheet);
    static std::vector<std::string> SheetNames();
};

}  // namespace engine
