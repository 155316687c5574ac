#include "engine/render/Fonts.h"

#include <SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace engine {

namespace {

struct FontStore {
    std::mutex mutex;
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
    bool ttfReady = false;
    bool startedTtf = false;  // TTF_Init was ours, so TTF_Quit is too
    bool warnedInit = false;
    bool warnedRegular = false;
    bool warnedBold = false;
};

FontStore& Store() {
    static FontStore store;
    return store;
}

}  // namespace

TTF_Font* Fonts::Get(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    FontStore& s = Store();
    std::lock_guard lock(s.mutex);
    if (!s.ttfReady) {
        if (TTF_WasInit() == 0) {
            if (TTF_Init() != 0) {
                if (!s.warnedInit) spdlog::error("text disabled: TTF_Init failed: {}", TTF_GetError());
                s.warnedInit = true;
                return nullptr;
            }
            s.startedTtf = true;
        }
        s.ttfReady = true;
    }
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second;
    const char* path = bold ? kBoldPath : kRegularPath;
    TTF_Font* font = TTF_OpenFont(path, pixelSize);
    if (!font) {
        bool& warned = bold ? s.warnedBold : s.warnedRegular;
        if (!warned) spdlog::error("cannot open font {}: {}", path, TTF_GetError());
        warned = true;
    }
    s.fonts[key] = font;  // remember failures too, so a missing file is not retried every frame
    return font;
}

Vec2 Fonts::Measure(std::string_view text, int pixelSize, bool bold) {
    if (text.empty()) return {0.f, LineHeight(pixelSize, bold)};
    TTF_Font* font = Get(pixelSize, bold);
    if (!font) return {};
    int w = 0, h = 0;
    std::string copy(text);
    if (TTF_SizeUTF8(font, copy.c_str(), &w, &h) != 0) return {};
    return {static_cast<float>(w), static_cast<float>(h)};
}

float Fonts::LineHeight(int pixelSize, bool bold) {
    TTF_Font* font = Get(pixelSize, bold);
    return font ? static_cast<float>(TTF_FontHeight(font)) : 0.f;
}

void Fonts::CloseAll() {
    FontStore& s = Store();
    std::lock_guard lock(s.mutex);
    for (auto& [key, font] : s.fonts)
        if (font) TTF_CloseFont(font);
    s.fonts.clear();
    // Every font is closed first: SDL_ttf must outlive them.
    if (s.startedTtf) TTF_Quit();
    s.startedTtf = false;
    s.ttfReady = false;
}

std::size_t Fonts::openCount() {
    FontStore& s = Store();
    std::lock_guard lock(s.mutex);
    auto open = [](const auto& entry) { return entry.second != nullptr; };
    return static_cast<std::size_t>(std::count_if(s.fonts.begin(), s.fonts.end(), open));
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
    for (const TextRun& run : runs) {
        size_t i = 0;
        while (i < run.text.size()) {
            if (run.text[i] == '\n') {
                tokens.push_back({"", run.color, true});
                ++i;
                continue;
            }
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

TextLayout LayoutText(const std::vector<TextRun>& runs, int pixelSize, bool bold, Vec2 box, TextAlignment alignment,
                      bool wrap, float lineSpacing) {
    TextLayout layout;
    float lineHeight = Fonts::LineHeight(pixelSize, bold);
    if (lineHeight <= 0.f) return layout;
    float advance = lineHeight * lineSpacing;

    struct Line {
        std::vector<PlacedRun> runs;
        float width = 0.f;
    };
    std::vector<Line> lines(1);
    for (const Token& t : Tokenize(runs)) {
        if (t.newline) {
            lines.emplace_back();
            continue;
        }
        Line* line = &lines.back();
        float w = Fonts::Measure(t.text, pixelSize, bold).x;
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
        line->width = line->runs.back().position.x + Fonts::Measure(line->runs.back().text, pixelSize, bold).x;
    }

    int col = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    int row = static_cast<int>(alignment) / 3;  // 0 upper, 1 middle, 2 lower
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
            visible = line.runs.back().position.x + Fonts::Measure(trimmed, pixelSize, bold).x;
            if (trimmed.empty()) visible = line.runs.back().position.x;
        }
        maxWidth = std::max(maxWidth, visible);
        float left = col == 0 ? 0.f : col == 1 ? (box.x - visible) * 0.5f : box.x - visible;
        float y = top + advance * static_cast<float>(i);
        for (PlacedRun& run : line.runs) {
            run.size = Fonts::Measure(run.text, pixelSize, bold);
            run.position = {left + run.position.x, y};
            layout.runs.push_back(std::move(run));
        }
    }
    layout.size = {maxWidth, blockHeight};
    layout.lines = static_cast<int>(lines.size());
    return layout;
}

}  // namespace engine
