#pragma once

#include <string>

#include "core/Enumerations.h"

namespace morvessa {

// What a ball gives when it breaks: a score badge of its color, a power, or
// some currency. Members that do not apply keep their zero value.
struct GiftData {
    GiftType type = GiftType::SCORE;
    BallColor color = BallColor::PINK;        // SCORE
    PowerType power = PowerType::MORE_TIME;   // POWER
    CurrencyType currency = CurrencyType::GOLD;  // CURRENCY

    static GiftData Score(BallColor color);
    static GiftData Power(PowerType power);
    static GiftData Currency(CurrencyType currency);

    bool operator==(const GiftData&) const = default;

    // "GiftData( type: SCORE, color: RED, power: MORE_TIME, currency: GOLD ) "
    std::string ToString() const;
};

}  // namespace morvessa
