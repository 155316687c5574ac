/*
 * Counts a prize line's two numbers up to their targets, one step per frame. Reset zeroes the
 * counters and shows the ad part again; SetUp sets new targets without touching the counters, so
 * Reset comes first when a line is reused.
 */
#include "ui/PrizeLineController.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/UIText.h"

namespace morvessa {

// 500 gives 10 and 120 gives 2, while 99 and 30 both give 1, so small amounts still advance.
std::int32_t PrizeLineController::StepFor(std::int32_t value) {
    const std::int32_t step = value / kCountFrames;
    return step < 2 ? 1 : step;
}

bool PrizeLineController::IsCounting() const {
    if (amount == 0) return false;
    return tmpAmount < amount || tmpAdAmount < adAmount;
}

void PrizeLineController::SetUp(std::int32_t newAmount, std::int32_t newAdAmount, bool duplicate) {
    amount = newAmount;
    adAmount = newAdAmount;
    canDuplicate = duplicate;
    Refresh();
}

void PrizeLineController::Reset() {
    amount = adAmount = tmpAmount = tmpAdAmount = 0;
    canDuplicate = true;
    if (adAmountText != nullptr) adAmountText->gameObject()->SetActive(true);
    if (adIcon != nullptr) adIcon->SetActive(true);
    if (arrow != nullptr) arrow->SetActive(true);
    Refresh();
}

void PrizeLineController::Refresh() {
    if (amountText != nullptr) amountText->text = std::to_string(tmpAmount);
    if (adAmountText != nullptr) adAmountText->text = std::to_string(tmpAdAmount);
    if (!canDuplicate) {
        if (adAmountText != nullptr) adAmountText->gameObject()->SetActive(false);
        if (adIcon != nullptr) adIcon->SetActive(false);
        if (arrow != nullptr) arrow->SetActive(false);
    }
}

void PrizeLineController::Step() {
    if (!IsCounting()) return;
    // Both sides use the step of `amount`, the ad side doubled, so 500 and 1000 finish together
    // after 50 frames. The clamps stop an uneven last step from overshooting.
    const std::int32_t s = StepFor(amount);
    tmpAmount = std::min(amount, tmpAmount + s);
    tmpAdAmount = std::min(adAmount, tmpAdAmount + 2 * s);
    Refresh();
}

}  // namespace morvessa
