/*
 * Keeps a process-wide catalogue of paint recipes and a cache of the images made from them.
 * Register adds a recipe; Get and TryGet go through Lookup, which returns the cached image or
 * builds one that merely holds the recipe's painter. The pixels come later, when LazyPixels::get
 * runs that painter, without holding the catalogue's lock. The mutex in Store guards the recipes,
 * cache, warnings and ids together.
 */
#include "engine/render/SpriteSheets.h"

#include <spdlog/spdlog.h>

#include <map>
#include <mutex>
#include <set>

#include "engine/render/SpritePainter.h"

namespace engine {

// Has to come before the first get(): that call uses up the once_flag, and a painter set
// afterwards would not run.
void LazyPixels::SetPainter(int width, int height, std::function<void(SpritePainter&)> paint) {
    width_ = width;
    height_ = height;
    paint_ = std::move(paint);
}

// Dropping the painter makes get() return these pixels as they are instead of painting over them.
void LazyPixels::SetPixels(std::vector<std::uint8_t> pixels) {
    paint_ = nullptr;
    pixels_ = std::move(pixels);
}

const std::vector<std::uint8_t>& LazyPixels::get() const {
    // Threads that arrive during the first read wait here until the painting is done. If the
    // painter throws, the flag stays unset and the next read tries again.
    std::call_once(painted_, [this] {
        if (!paint_) return;
        SpritePainter painter(width_, height_);
        paint_(painter);
        pixels_ = painter.ToRgba();
    });
    return pixels_;
}

Color SpriteImage::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::vector<std::uint8_t>& px = rgba.get();
    // Covers an image that was given neither painter nor pixels, whose buffer is empty.
    if (px.size() < static_cast<size_t>(width) * height * 4) return {0, 0, 0, 0};
    // In an image 32 wide, x = 3, y = 2 starts at byte (2 * 32 + 3) * 4 = 268.
    const std::uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3] / 255.f);
}

// The static string lets an empty ref return a reference too. From a filled ref, the reference is
// good only while the image lives.
const std::string& SpriteRef::sheet() const {
    static const std::string empty;
    return image_ ? image_->sheet : empty;
}
const std::string& SpriteRef::name() const {
    static const std::string empty;
    return image_ ? image_->name : empty;
}
Vec2 SpriteRef::worldSize() const {
    // 32 pixels at 64 per unit make 0.5 units; an empty ref or a scale of zero or less yields a
    // zero size.
    if (!image_ || image_->pixelsPerUnit <= 0.f) return {};
    return {image_->width / image_->pixelsPerUnit, image_->height / image_->pixelsPerUnit};
}

namespace {

using Sheet = std::map<std::string, SpriteRecipe, std::less<>>;
using Catalogue = std::map<std::string, Sheet, std::less<>>;

// The engine's own sprites; the program registers its art on top.
Catalogue BuiltIns() {
    Catalogue sheets;
    // Soft round dot: the default particle.
    sheets["Particles/soft"][""] = {32, 32, 64.f, [](SpritePainter& p) {
        // The edge is 1/32 + 0.3 = 0.331 wide, so the dot is solid to about 0.084 from the middle
        // and gone at about 0.416, short of the border at 0.5.
        const Vec2 mid{0.5f, 0.5f};
        p.Fill([=](Vec2 q) { return SpritePainter::Circle(q, mid, 0.25f); }, Color{1, 1, 1, 1}, 0.3f);
    }};
    return sheets;
}

// Hold `mutex` while touching any other member.
struct Store {
    std::mutex mutex;
    Catalogue recipes = BuiltIns();
    std::map<std::string, std::shared_ptr<const SpriteImage>, std::less<>> cache;
    std::set<std::string, std::less<>> warned;
    // Starting at 1 keeps these ids apart from SpriteImage's default of 0.
    std::uint64_t nextId = 1;
};

// The separator keeps "ab" + "c" apart from "a" + "bc", as long as sheet names contain no newline.
std::string CacheKey(std::string_view sheet, std::string_view name) {
    return std::string(sheet) + '\n' + std::string(name);
}

// Created on the first call, so a static initializer in another source file can already register
// sprites.
Store& TheStore() {
    static Store store;
    return store;
}

// The caller must hold the store's mutex, since this takes the next id.
std::shared_ptr<const SpriteImage> MakePlaceholder(Store& s, std::string_view sheet, std::string_view name) {
    auto img = std::make_shared<SpriteImage>();
    img->sheet = std::string(sheet);
    img->name = std::string(name);
    img->width = img->height = 64;
    img->pixelsPerUnit = 64.f;
    img->placeholder = true;
    img->id = s.nextId++;
    std::vector<std::uint8_t> rgba(64 * 64 * 4);
    // Magenta and black checks: impossible to mistake for real art.
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Squares are 16 pixels wide: x = 20, y = 5 gives 1 + 0, which is odd, so the pixel is
            // dark.
            bool on = ((x / 16) + (y / 16)) % 2 == 0;
            std::uint8_t* px = &rgba[(y * 64 + x) * 4];
            px[0] = on ? 255 : 40;
            px[1] = 0;
            px[2] = on ? 255 : 40;
            px[3] = 255;
        }
    }
    img->rgba.SetPixels(std::move(rgba));
    return img;
}

std::shared_ptr<const SpriteImage> Lookup(std::string_view sheet, std::string_view name, bool placeholder) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const std::string key = CacheKey(sheet, name);
    if (auto it = s.cache.find(key); it != s.cache.end()) {
        if (!placeholder && it->second->placeholder) return nullptr;
        return it->second;
    }
    // std::less<> on these maps allows a find by string_view without building a string.
    auto sh = s.recipes.find(sheet);
    const SpriteRecipe* recipe = nullptr;
    if (sh != s.recipes.end()) {
        auto r = sh->second.find(name);
        if (r != sh->second.end()) recipe = &r->second;
    }
    if (!recipe) {
        if (!placeholder) return nullptr;
        if (s.warned.insert(key).second) {
            spdlog::warn("sprite \"{}\" not found in sheet \"{}\"; drawing a placeholder", name, sheet);
        }
        auto img = MakePlaceholder(s, sheet, name);
        s.cache.emplace(key, img);
        return img;
    }
    auto img = std::make_shared<SpriteImage>();
    img->sheet = std::string(sheet);
    img->name = std::string(name);
    img->width = recipe->width;
    img->height = recipe->height;
    img->pixelsPerUnit = recipe->pixelsPerUnit;
    // Hands over the painter without running it. Painting under this lock would block a painter
    // that looks up sprites itself, as the mutex is not recursive.
    img->rgba.SetPainter(recipe->width, recipe->height, recipe->paint);
    img->id = s.nextId++;
    s.cache.emplace(key, img);
    return img;
}

}  // namespace

bool SpriteSheets::Register(std::string_view sheet, std::string_view name, SpriteRecipe recipe) {
    if (!recipe.paint || recipe.width <= 0 || recipe.height <= 0) return false;
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    auto sh = s.recipes.find(sheet);
    if (sh == s.recipes.end()) sh = s.recipes.emplace(std::string(sheet), Sheet{}).first;
    // emplace does not replace an entry, so the first recipe stays. A refusal leaves no empty
    // sheet behind, because a sheet created just above cannot already hold the name.
    if (!sh->second.emplace(std::string(name), std::move(recipe)).second) return false;
    // A stand-in drawn while the name was unknown stays with its holders;
    // later lookups get the real sprite.
    const std::string key = CacheKey(sheet, name);
    if (auto it = s.cache.find(key); it != s.cache.end() && it->second->placeholder) s.cache.erase(it);
    return true;
}

SpriteRef SpriteSheets::Get(std::string_view sheet, std::string_view name) {
    return SpriteRef(Lookup(sheet, name, true));
}

SpriteRef SpriteSheets::GetSingle(std::string_view path) { return Get(path, ""); }

SpriteRef SpriteSheets::TryGet(std::string_view sheet, std::string_view name) {
    return SpriteRef(Lookup(sheet, name, false));
}

bool SpriteSheets::Has(std::string_view sheet, std::string_view name) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    auto sh = s.recipes.find(sheet);
    return sh != s.recipes.end() && sh->second.find(name) != sh->second.end();
}

// Returns copies in the map's sorted order, usable after the lock is released; an unknown sheet
// gives an empty list.
std::vector<std::string> SpriteSheets::Names(std::string_view sheet) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> out;
    if (auto sh = s.recipes.find(sheet); sh != s.recipes.end())
        for (const auto& [name, recipe] : sh->second) out.push_back(name);
    return out;
}

std::vector<std::string> SpriteSheets::SheetNames() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> out;
    for (const auto& [name, sheet] : s.recipes) out.push_back(name);
    return out;
}

}  // namespace engine
