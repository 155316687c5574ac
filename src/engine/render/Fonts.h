#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/render/RichText.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// DejaVu fonts through SDL2_ttf, opened once per pixel size and kept.
// A missing font file is logged once; text then measures as empty and is not drawn.
class Fonts {
public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Null when the font cannot be opened.
    static TTF_Font* Get(int pixelSize, bool bold);
    // Width and height in pixels of one line of plain text.
    static Vec2 Measure(std::string_view text, int pixelSize, bool bold);
    static float LineHeight(int pixelSize, bool bold);
    // Closes every font, then SDL_ttf when Get started it. The engine calls it
    // when the last engine shuts down; Get reopens on demand.
    static void CloseAll();
    // Fonts held open now.
    static std::size_t openCount();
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

// Lays out rich-text runs: '\n' breaks lines; with wrap, words move to the next
// line when they would pass `box.x`. Alignment places the block inside `box`.
TextLayout LayoutText(const std::vector<TextRun>& runs, int pixelSize, bool bold, Vec2 box, TextAlignment alignment,
                      bool wrap, float lineSpacing = 1.f);

}  // namespace engine
