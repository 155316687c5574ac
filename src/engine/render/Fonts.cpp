/*
 * Opens fonts on demand by size and weight, measures text with them, and breaks coloured runs into
 * placed lines. Measure and LineHeight go through Get, which starts SDL_ttf and opens the font at
 * first use under the mutex. LayoutText fills its lines word by word with x positions relative to
 * the line, then shifts each line in a second pass once its final width is known. Without a font
 * the sizes are zero and the layout is empty.
 */
#include "engine/render/Fonts.h"

#include <SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {

Fonts::~Fonts() {
    CloseAll();
    if (ttfReady_) TTF_Quit();
}

TTF_Font* Fonts::Get(int pixelSize, bool bold) {
    // Clamped before the key is made, so sizes 0 and 1 share one cache entry.
    pixelSize = std::clamp(pixelSize, 1, 512);
    std::lock_guard lock(mutex_);
    if (!ttfReady_) {
        // SDL_ttf counts its users: this cache's TTF_Quit leaves it running
        // for any other.
        if (TTF_Init() != 0) {
            if (!warnedInit_) spdlog::error("text disabled: TTF_Init failed: {}", TTF_GetError());
            warnedInit_ = true;
            return nullptr;
        }
        ttfReady_ = true;
    }
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const char* path = bold ? kBoldPath : kRegularPath;
    TTF_Font* font = TTF_OpenFont(path, pixelSize);
    if (!font) {
        bool& warned = bold ? warnedBold_ : warnedRegular_;
        if (!warned) spdlog::error("cannot open font {}: {}", path, TTF_GetError());
        warned = true;
    }
    fonts_[key] = font;  // remember failures too, so a missing file is not retried every frame
    return font;
}

Vec2 Fonts::Measure(std::string_view text, int pixelSize, bool bold) {
    // Empty text still takes up a line's height.
    if (text.empty()) return {0.f, LineHeight(pixelSize, bold)};
    TTF_Font* font = Get(pixelSize, bold);
    if (!font) return {};
    int w = 0, h = 0;
    // A string_view need not end in a zero byte, which TTF_SizeUTF8 relies on.
    std::string copy(text);
    if (TTF_SizeUTF8(font, copy.c_str(), &w, &h) != 0) return {};
    return {static_cast<float>(w), static_cast<float>(h)};
}

float Fonts::LineHeight(int pixelSize, bool bold) {
    TTF_Font* font = Get(pixelSize, bold);
    return font ? static_cast<float>(TTF_FontHeight(font)) : 0.f;
}

void Fonts::CloseAll() {
    std::lock_guard lock(mutex_);
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    // Remembered failures go too, so the next Get tries a missing file again.
    fonts_.clear();
}

std::size_t Fonts::openCount() const {
    std::lock_guard lock(mutex_);
    std::size_t open = 0;
    for (const auto& [key, font] : fonts_)
        if (font) ++open;
    return open;
}

namespace {

struct Token {
    std::string text;
    Color color;
    bool newline = false;
};

// Words keep their trailing spaces so widths add up the way the line will draw.
std::vector<Token> Tokenize(const std::vector<TextRun>& runs) {
    std::vector<Token> tokens;
    // Runs are split one by one: a word coloured in two parts becomes two tokens, and a line may
    // wrap between them.
    for (const TextRun& run : runs) {
        size_t i = 0;
        while (i < run.text.size()) {
            if (run.text[i] == '\n') {
                tokens.push_back({"", run.color, true});
                ++i;
                continue;
            }
            // "ab  cd" gives "ab  " and "cd". The character at i is no line break, so j moves past
            // i and the loop ends.
            size_t j = i;
            while (j < run.text.size() && run.text[j] != ' ' && run.text[j] != '\n') ++j;
            while (j < run.text.size() && run.text[j] == ' ') ++j;
            tokens.push_back({run.text.substr(i, j - i), run.color, false});
            i = j;
        }
    }
    return tokens;
}

}  // namespace

TextLayout LayoutText(Fonts& fonts, const std::vector<TextRun>& runs, int pixelSize, bool bold, Vec2 box, TextAlignment alignment,
                      bool wrap, float lineSpacing) {
    TextLayout layout;
    float lineHeight = fonts.LineHeight(pixelSize, bold);
    if (lineHeight <= 0.f) return layout;
    float advance = lineHeight * lineSpacing;

    struct Line {
        std::vector<PlacedRun> runs;
        float width = 0.f;
    };
    // Starts with one line, so empty input still counts as one.
    std::vector<Line> lines(1);
    for (const Token& t : Tokenize(runs)) {
        if (t.newline) {
            lines.emplace_back();
            continue;
        }
        Line* line = &lines.back();
        float w = fonts.Measure(t.text, pixelSize, bold).x;
        // The first word of a line is not moved, even when it is wider than the box; it would
        // otherwise wrap without end. Half a pixel of slack absorbs rounding.
        if (wrap && !line->runs.empty() && line->width + w > box.x + 0.5f) {
            // Trailing spaces of the previous word do not count against the box.
            lines.emplace_back();
            line = &lines.back();
        }
        if (!line->runs.empty() && line->runs.back().color == t.color) {
            line->runs.back().text += t.text;
        } else {
            line->runs.push_back({t.text, t.color, {line->width, 0.f}, {}});
        }
        // The joined run is measured again as a whole, because kerning can make it differ from the
        // sum of its words.
        line->width = line->runs.back().position.x + fonts.Measure(line->runs.back().text, pixelSize, bold).x;
    }

    // The enum runs row by row: MiddleRight is 5, so col is 2 and row is 1.
    int col = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    int row = static_cast<int>(alignment) / 3;  // 0 upper, 1 middle, 2 lower
    // Spacing counts between lines only: three lines of height 20 at spacing 1.5 take 20 + 30 * 2
    // = 80.
    float blockHeight = lineHeight + advance * static_cast<float>(lines.size() - 1);
    float top = row == 0 ? 0.f : row == 1 ? (box.y - blockHeight) * 0.5f : box.y - blockHeight;
    float maxWidth = 0.f;
    for (size_t i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        // Measure without the trailing spaces so right and centre alignment look right.
        float visible = line.width;
        if (!line.runs.empty()) {
            std::string last = line.runs.back().text;
            size_t end = last.find_last_not_of(' ');
            std::string trimmed = end == std::string::npos ? std::string() : last.substr(0, end + 1);
            visible = line.runs.back().position.x + fonts.Measure(trimmed, pixelSize, bold).x;
            if (trimmed.empty()) visible = line.runs.back().position.x;
        }
        maxWidth = std::max(maxWidth, visible);
        // A line wider than the box gets a negative left when centred or right-aligned, so it
        // sticks out on both sides or on the left.
        float left = col == 0 ? 0.f : col == 1 ? (box.x - visible) * 0.5f : box.x - visible;
        float y = top + advance * static_cast<float>(i);
        for (PlacedRun& run : line.runs) {
            run.size = fonts.Measure(run.text, pixelSize, bold);
            run.position = {left + run.position.x, y};
            layout.runs.push_back(std::move(run));
        }
    }
    layout.size = {maxWidth, blockHeight};
    layout.lines = static_cast<int>(lines.size());
    return layout;
}

}  // namespace engine
