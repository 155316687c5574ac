#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace morvessa {

// One payout line of a store product. `type` is matched by its exact text.
struct PurchasePayout {
    static constexpr const char* GOLD = "Gold";
    static constexpr const char* DIAMONDS = "Diamonds";
    static constexpr const char* BOMB = "Bomb";
    static constexpr const char* AIM = "Aim";
    static constexpr const char* RAINBOW = "Rainbow";
    static constexpr const char* TIME = "Time";
    static constexpr const char* INFINITE_LIVES = "Infinite_lives";

    std::string type;
    std::int32_t amount = 0;  // a count, or minutes for "Infinite_lives"

    PurchasePayout() = default;
    PurchasePayout(std::string type, std::int32_t amount) : type(std::move(type)), amount(amount) {}

    // The store catalogue gives quantities as decimals; the fraction is cut off.
    // NaN and values beyond the int32 range are clamped rather than converted.
    static PurchasePayout FromQuantity(std::string type, double quantity);

    // Grants the line to the inventory. Infinite lives belong to the lives
    // manager, which the caller passes in; an unknown type is ignored.
    // Returns whether the line was recognised. Does not save.
    using InfiniteLivesSink = std::function<void(std::chrono::minutes)>;
    bool Apply(const InfiniteLivesSink& setInfiniteLives) const;

    // "PurchasePayout[type: Gold; amount: 500]"
    std::string ToString() const;
};

}  // namespace morvessa
