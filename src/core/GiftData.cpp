/*
 * Builds each kind of gift from a default GiftData, setting the type and the one member that goes
 * with it, so gifts made by the same call compare equal.
 */
#include "core/GiftData.h"

#include <fmt/format.h>

namespace morvessa {

GiftData GiftData::Score(BallColor color) {
    GiftData g;
    g.type = GiftType::SCORE;
    g.color = color;
    return g;
}

GiftData GiftData::Power(PowerType power) {
    GiftData g;
    g.type = GiftType::POWER;
    g.power = power;
    return g;
}

GiftData GiftData::Currency(CurrencyType currency) {
    GiftData g;
    g.type = GiftType::CURRENCY;
    g.currency = currency;
    return g;
}

std::string GiftData::ToString() const {
    // The namespace has to be spelled out, because the member ToString hides the free functions of
    // that name.
    return fmt::format("GiftData( type: {0}, color: {1}, power: {2}, currency: {3} ) ", morvessa::ToString(type),
                       morvessa::ToString(color), morvessa::ToString(power), morvessa::ToString(currency));
}

}  // namespace morvessa
