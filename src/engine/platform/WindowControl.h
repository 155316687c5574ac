#pragma once

// What a desktop window does beyond drawing: full screen, its icon, and
// holding the mouse inside while a drag is under way. Every call accepts a
// null window (headless runs, the software surface) and then does nothing.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Straight-alpha RGBA bytes, rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    bool valid() const {
        return width > 0 && height > 0 && pixels.size() == static_cast<std::size_t>(width) * height * 4;
    }
};

namespace WindowControl {

// Full screen at the desktop's resolution (no mode change, so the letterbox
// of a resized window applies). False when the window refused.
bool SetFullscreen(SDL_Window* window, bool on);
bool IsFullscreen(SDL_Window* window);

bool SetIcon(SDL_Window* window, const RgbaImage& image);

// Keeps the pointer inside the window while on.
void ConfineMouse(SDL_Window* window, bool on);

// A PNG of `image` at `path`; false (with the reason logged) when it cannot be written.
bool WritePng(const RgbaImage& image, const std::string& path);

}  // namespace WindowControl
}  // namespace engine
