#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/render/RichText.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// DejaVu fonts through SDL2_ttf, opened once per pixel size and kept until the
// cache is destroyed. Each renderer owns one (Renderer::fonts()); it holds its
// own reference on SDL_ttf, so its fonts are closed before its TTF_Quit and one
// engine's shutdown never pulls the fonts from under another's.
// A missing font file is logged once; text then measures as empty and is not drawn.
class Fonts {
public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    Fonts() = default;
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Null when the font cannot be opened.
    TTF_Font* Get(int pixelSize, bool bold);
    // Width and height in pixels of one line of plain text.
    Vec2 Measure(std::string_view text, int pixelSize, bool bold);
    float LineHeight(int pixelSize, bool bold);
    // Closes every font (Get reopens on demand).
    void CloseAll();
    std::size_t openCount() const;

private:
    mutable std::mutex mutex_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    bool ttfReady_ = false;
    bool warnedInit_ = false;
    bool warnedRegular_ = false;
    bool warnedBold_ = false;
};

// Text broken into lines and placed inside a box; positions are relative to the
// box's top-left corner in pixels, y down.
struct PlacedRun {
    std::string text;
    Color color;
    Vec2 position;
    Vec2 size;
};

struct TextLayout {
    std::vector<PlacedRun> runs;
    Vec2 size;   // extent of all lines
    int lines = 0;
};

// Lays out rich-text runs, measured with `fonts`: '\n' breaks lines; with wrap,
// words move to the next line when they would pass `box.x`. Alignment places
// the block inside `box`.
TextLayout LayoutText(Fonts& fonts, const std::vector<TextRun>& runs, int pixelSize, bool bold, Vec2 box, TextAlignment alignment,
                      bool wrap, float lineSpacing = 1.f);

}  // namespace engine
