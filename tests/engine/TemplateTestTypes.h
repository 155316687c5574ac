#pragma once

// Small value types shared by the template tests: an enumeration with a
// parser (like the game's Parse<Enum>) and a struct with declared fields.

#include <optional>
#include <string>
#include <string_view>

#include "engine/data/FieldList.h"

namespace template_test {

enum class Hue { PINK, RED, BLUE };

inline std::optional<Hue> ParseHue(std::string_view s) {
    if (s == "PINK") return Hue::PINK;
    if (s == "RED") return Hue::RED;
    if (s == "BLUE") return Hue::BLUE;
    return std::nullopt;
}
inline std::string ToString(Hue h) { return h == Hue::PINK ? "PINK" : h == Hue::RED ? "RED" : "BLUE"; }

struct Pin {
    int index = 0;
    Hue hue = Hue::PINK;
    static void DeclareFields(engine::FieldList<Pin>& f) {
        f.Add("index", &Pin::index).Min(0);
        f.Add("hue", &Pin::hue, ParseHue);
    }
};

}  // namespace template_test
