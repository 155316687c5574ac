/*
 * Thin wrappers over SDL window calls, plus a PNG writer. SetIcon and WritePng both go through
 * WrapImage, which lends SDL the image's own bytes and gives null for an image whose size and byte
 * count disagree. Whoever gets a surface from it frees it before returning.
 */
#include "engine/platform/WindowControl.h"

#include <SDL_image.h>

#include "engine/platform/Log.h"

namespace engine::WindowControl {

namespace {

// A surface over the image's bytes (not a copy): free it before the image goes.
SDL_Surface* WrapImage(const RgbaImage& image) {
    if (!image.valid()) return nullptr;
    // SDL takes a non-const pointer even for pixels that are only read, hence the cast. Rows are
    // tightly packed, so the pitch is width * 4.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()), image.width,
                                              image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
}

}  // namespace

bool SetFullscreen(SDL_Window* window, bool on) {
    if (!window) return false;
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warn("full screen could not be {}: {}", on ? "entered" : "left", SDL_GetError());
        return false;
    }
    return true;
}

bool IsFullscreen(SDL_Window* window) {
    // Either kind of full screen counts, not just the desktop one set above.
    return window && (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

bool SetIcon(SDL_Window* window, const RgbaImage& image) {
    if (!window) return false;
    SDL_Surface* surface = WrapImage(image);
    if (!surface) return false;
    SDL_SetWindowIcon(window, surface);
    // SDL keeps its own copy of the icon, so the surface can go at once.
    SDL_FreeSurface(surface);
    return true;
}

void ConfineMouse(SDL_Window* window, bool on) {
    if (window) SDL_SetWindowGrab(window, on ? SDL_TRUE : SDL_FALSE);
}

bool WritePng(const RgbaImage& image, const std::string& path) {
    SDL_Surface* surface = WrapImage(image);
    if (!surface) {
        Log::Error("no picture to write to {}", path);
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) Log::Error("cannot write {}: {}", path, IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine::WindowControl
