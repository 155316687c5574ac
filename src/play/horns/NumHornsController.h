#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routines.h"

namespace engine {
class UIText;
}

namespace morvessa {

// Colors over [0, 1], linear between keys (sorted by position).
struct ColorGradient {
    std::vector<std::pair<float, engine::Color>> keys;

    engine::Color Evaluate(float t) const;
};

// The counter of horns left by the launcher; turns toward the danger color
// when few are left and pops at every change.
class NumHornsController : public engine::Component {
public:
    // Below this many horns the text takes the danger gradient.
    std::int32_t minDanger = 5;
    // 0: no horn left, 1: minDanger horns left.
    ColorGradient dangerColor{{{0.f, {0.93f, 0.16f, 0.16f, 1.f}}, {1.f, {1.f, 0.78f, 0.2f, 1.f}}}};
    engine::UIText* text = nullptr;
    // Size of the pop at a change, as a scale factor.
    float popScale = 1.3f;
    float popTime = 0.25f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void HornsChanged(std::int32_t num);

    // "7", or "+100" above a hundred.
    static std::string Format(std::int32_t num);

private:
    void Pop();

    engine::Vec2 baseScale_{1.f, 1.f};
    bool baseRead_ = false;
    engine::RoutineHandle anim_;
    bool listening_ = false;
};

}  // namespace morvessa
