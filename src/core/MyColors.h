#pragma once

#include <cstdint>
#include <string>

#include "engine/Math.h"
#include "core/Enumerations.h"

namespace morvessa {

// The game's fixed palette. The last five are the glow colors of the balls.
class MyColors {
public:
    MyColors() = delete;

    static constexpr engine::Color BLACK = engine::Color::FromBytes(0, 0, 0, 1.f);
    static constexpr engine::Color WHITE = engine::Color::FromBytes(255, 255, 255, 1.f);
    static constexpr engine::Color TRANSPARENT = engine::Color::FromBytes(255, 255, 255, 0.f);
    static constexpr engine::Color ALMOST_TRANSPARENT_BLACK = engine::Color::FromBytes(0, 0, 0, 0.01f);
    static constexpr engine::Color DANGER = engine::Color::FromBytes(208, 84, 104, 1.f);
    static constexpr engine::Color WARNING = engine::Color::FromBytes(255, 166, 21, 1.f);
    static constexpr engine::Color OK = engine::Color::FromBytes(149, 207, 36, 1.f);
    static constexpr engine::Color THEME_RED = engine::Color::FromBytes(249, 91, 122, 1.f);
    static constexpr engine::Color TIMER_RED = engine::Color::FromBytes(255, 114, 141, 1.f);
    static constexpr engine::Color LIGHT_TITLE = engine::Color::FromBytes(172, 255, 252, 1.f);
    static constexpr engine::Color DARK_TITLE = engine::Color::FromBytes(37, 67, 103, 1.f);
    static constexpr engine::Color YELLOW = engine::Color::FromBytes(255, 200, 0, 0.5f);
    static constexpr engine::Color RED = engine::Color::FromBytes(255, 50, 20, 0.5f);
    static constexpr engine::Color PINK = engine::Color::FromBytes(240, 20, 200, 0.5f);
    static constexpr engine::Color BLUE = engine::Color::FromBytes(0, 230, 250, 0.5f);
    static constexpr engine::Color GREEN = engine::Color::FromBytes(80, 255, 10, 0.5f);

    // Glow color of a ball color; anything unknown glows blue.
    static engine::Color GetColor(BallColor ballColor);
    // Clamped to 0..1, scaled to 255 and truncated.
    static std::uint8_t ToByte(float f);
    // "#RRGGBB" for rich-text color tags; alpha is dropped.
    static std::string HexFormat(engine::Color color);
};

}  // namespace morvessa
