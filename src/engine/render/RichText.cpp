/*
 * Splits text with color tags into runs of plain text, one color to a run. The parser keeps a
 * stack with the base color at the bottom: an opening tag pushes, a closing tag pops, and the text
 * before either is appended in the color on top. Whatever does not parse as a tag stays in the
 * text as written. Stripping joins the runs of the same parser, so both agree on what a tag is.
 */
#include "engine/render/RichText.h"

#include <cctype>

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

void Append(std::vector<TextRun>& runs, std::string_view text, Color color) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().color == color) {
        runs.back().text.append(text);
    } else {
        runs.push_back({std::string(text), color});
    }
}

}  // namespace

std::optional<Color> ParseHexColor(std::string_view hex) {
    if (hex.empty() || hex[0] != '#') return std::nullopt;
    hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Six digits leave alpha at 255: "#FF8000" gives 255, 128, 0 and alpha 1. The length check
    // keeps hex[i + 1] in range.
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = hi * 16 + lo;
    }
    return Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3] / 255.f);
}

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor) {
    std::vector<TextRun> runs;
    std::vector<Color> stack{baseColor};
    size_t literalStart = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        std::string_view rest = text.substr(i);
        size_t close = rest.find('>');
        if (close == std::string_view::npos) break;  // no tag can follow; the rest is literal
        std::string_view tag = rest.substr(0, close + 1);
        bool handled = false;
        std::optional<Color> opened;
        if (StartsWithNoCase(tag, "<color=")) {
            // The prefix is 7 characters and the closing bracket 1, so the tag has at least 8 and
            // the length cannot wrap; an empty value fails to parse.
            std::string_view value = tag.substr(7, tag.size() - 8);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            opened = ParseHexColor(value);
            handled = opened.has_value();
        } else if (StartsWithNoCase(tag, "</color>") && tag.size() == 8 && stack.size() > 1) {
            handled = true;
        }
        if (!handled) {
            // Steps one character, not past the bracket found: in "a < b" followed by a tag, the
            // tag is still reached.
            ++i;  // keep '<' as text and keep scanning
            continue;
        }
        // Must run before the stack changes, as this text belongs to the color still on top.
        Append(runs, text.substr(literalStart, i - literalStart), stack.back());
        if (opened) {
            stack.push_back(*opened);
        } else {
            stack.pop_back();
        }
        i += tag.size();
        literalStart = i;
    }
    // Also takes the tail after the break above; tags left open simply last to the end.
    Append(runs, text.substr(literalStart), stack.back());
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (const TextRun& run : ParseRichText(text, Color{})) out += run.text;
    return out;
}

}  // namespace engine
