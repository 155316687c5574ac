/*
 * Converts a catalogue quantity into an int32 payout and, on request, hands it to the inventory or
 * to the caller's lives sink. Apply picks the receiver by comparing the text of type with the
 * constants, and works from the stored amount alone.
 */
#include "meta/PurchasePayout.h"

#include <cmath>
#include <limits>

#include "meta/InventoryModel.h"
#include "core/LogUtil.h"

namespace morvessa {

PurchasePayout PurchasePayout::FromQuantity(std::string type, double quantity) {
    std::int32_t amount = 0;
    // NaN has to be caught first: it fails both range comparisons below and would reach the cast,
    // where converting it is undefined behaviour.
    if (std::isnan(quantity)) {
        amount = 0;
    } else if (quantity >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        amount = std::numeric_limits<std::int32_t>::max();
    } else if (quantity <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        amount = std::numeric_limits<std::int32_t>::min();
    } else {
        // Cuts towards zero: 500.9 gives 500 and -2.7 gives -2.
        amount = static_cast<std::int32_t>(std::trunc(quantity));
    }
    return {std::move(type), amount};
}

bool PurchasePayout::Apply(const InfiniteLivesSink& setInfiniteLives) const {
    if (type == GOLD) {
        InventoryModel::AddGold(amount);
    } else if (type == DIAMONDS) {
        InventoryModel::AddDiamonds(amount);
    } else if (type == BOMB) {
        InventoryModel::AddConsumable(ConsumableType::BOMB, amount);
    } else if (type == RAINBOW) {
        InventoryModel::AddConsumable(ConsumableType::RAINBOW, amount);
    } else if (type == AIM) {
        InventoryModel::AddConsumable(ConsumableType::AIM, amount);
    } else if (type == TIME) {
        InventoryModel::AddConsumable(ConsumableType::STOP_TIME, amount);
    } else if (type == INFINITE_LIVES) {
        // An empty sink is only logged; the result is still true because the type was recognised.
        if (setInfiniteLives) {
            setInfiniteLives(std::chrono::minutes(amount));
        } else {
            LogUtil::Error("PurchasePayout: no lives manager to grant infinite lives");
        }
    } else {
        return false;
    }
    return true;
}

std::string PurchasePayout::ToString() const {
    return "PurchasePayout[type: " + type + "; amount: " + std::to_string(amount) + "]";
}

}  // namespace morvessa
