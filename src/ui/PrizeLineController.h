#pragma once

#include <cstdint>

#include "engine/Component.h"

namespace engine {
class GameObject;
class UIText;
}  // namespace engine

namespace morvessa {

// One line of the prize panel: the amount won and, beside it, the doubled
// amount an ad would give. Both count up frame by frame to their targets.
class PrizeLineController : public engine::Component {
public:
    // ---- settings ----
    engine::UIText* amountText = nullptr;
    engine::UIText* adAmountText = nullptr;
    engine::GameObject* adIcon = nullptr;
    engine::GameObject* arrow = nullptr;

    // ---- state ----
    std::int32_t amount = 0;
    std::int32_t adAmount = 0;
    std::int32_t tmpAmount = 0;    // shown while counting
    std::int32_t tmpAdAmount = 0;
    bool canDuplicate = true;

    static constexpr std::int32_t kCountFrames = 50;

    void SetUp(std::int32_t amount, std::int32_t adAmount, bool canDuplicate);
    void Reset();
    void Refresh();
    // One frame of counting (Update calls it).
    void Step();
    // Per-frame step for an amount: amount / 50, or 1 when that is below 2.
    static std::int32_t StepFor(std::int32_t amount);
    bool IsCounting() const;

    void Update() override { Step(); }
};

}  // namespace morvessa
