#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

// One stretch of text drawn in a single color.
struct TextRun {
    std::string text;
    Color color;
    bool operator==(const TextRun&) const = default;
};

// "#RRGGBB" or "#RRGGBBAA" (case-insensitive) to a color; nullopt when malformed.
std::optional<Color> ParseHexColor(std::string_view hex);

// Splits text with <color=#RRGGBB>...</color> (or #RRGGBBAA, optionally quoted)
// tags into colored runs. Tags nest; a closing tag pops back to the enclosing
// color. Anything that is not a well-formed color tag — a stray '<', an unknown
// tag, a bad hex value, an unmatched </color> — is kept as literal text so a
// translator's typo shows up on screen instead of swallowing the line.
// Adjacent runs of the same color are merged; empty runs are dropped.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor);

// The text without its color tags.
std::string StripRichText(std::string_view text);

}  // namespace engine
