#pragma once

#include <optional>
#include <string>

#include "core/Enumerations.h"
#include "core/GiftData.h"

namespace morvessa {

// One ball to create: what an emitter takes from its deposit.
struct BallSettings {
    BallColor color = BallColor::PINK;
    BallType type = BallType::NORMAL;
    std::optional<GiftData> gift;

    BallSettings() = default;
    BallSettings(BallType type, BallColor color, std::optional<GiftData> gift)
        : color(color), type(type), gift(std::move(gift)) {}

    bool operator==(const BallSettings&) const = default;

    // "BallSettings(type: NORMAL, color: RED, gift: <gift text>);" — the gift
    // part is empty when there is none.
    std::string ToString() const;
};

}  // namespace morvessa
