/*
 * Maps ball colors to palette entries and turns float colors into hex text, with ToByte converting
 * each channel.
 */
#include "core/MyColors.h"

#include <cmath>
#include <fmt/format.h>

namespace morvessa {

engine::Color MyColors::GetColor(BallColor ballColor) {
    switch (ballColor) {
        case BallColor::PINK: return PINK;
        case BallColor::RED: return RED;
        case BallColor::YELLOW: return YELLOW;
        case BallColor::GREEN: return GREEN;
        default: return BLUE;
    }
}

std::uint8_t MyColors::ToByte(float f) {
    // NaN would survive std::clamp and make the cast undefined; treat it as 0.
    if (std::isnan(f)) return 0;
    float clamped = std::clamp(f, 0.f, 1.f);
    // The cast truncates: 0.5 becomes 127.5 and then 127.
    return static_cast<std::uint8_t>(clamped * 255.f);
}

std::string MyColors::HexFormat(engine::Color color) {
    // Two padded digits per channel keep the length at seven characters: 1, 0.5, 0 gives #FF7F00.
    return fmt::format("#{:02X}{:02X}{:02X}", ToByte(color.r), ToByte(color.g), ToByte(color.b));
}

}  // namespace morvessa
