#pragma once

#include <memory>
#include <string>

#include "core/Enumerations.h"

namespace engine {
template <class T>
class FieldList;
}

namespace morvessa {

// One horn as the queue holds it. Shared by reference: the generator re-colors
// a queued horn in place and every holder (queue slot, pinned entry) sees it,
// so pass it around as std::shared_ptr and Clone() when a copy is meant.
class HornSettings {
public:
    // Meaningful for colored types only; the uncolored factories leave BLUE.
    BallColor color = BallColor::BLUE;
    HornType type = HornType::NORMAL;

    HornSettings() = default;
    HornSettings(HornType type, BallColor color) : color(color), type(type) {}

    std::shared_ptr<HornSettings> Clone() const { return std::make_shared<HornSettings>(type, color); }
    // "HornSettings(type: RAINBOW, color: BLUE);"
    std::string ToString() const;

    static std::shared_ptr<HornSettings> GetHorn(HornType hornType, BallColor ballColor);
    static std::shared_ptr<HornSettings> GetMulticolor();
    static std::shared_ptr<HornSettings> GetBlack();
    static std::shared_ptr<HornSettings> GetLightning();
    static std::shared_ptr<HornSettings> GetLaser();
    static std::shared_ptr<HornSettings> GetDebacle();

    bool operator==(const HornSettings&) const = default;

    // Template settings: {"type": "RAINBOW", "color": "BLUE"}.
    static void DeclareFields(engine::FieldList<HornSettings>& fields);
};

}  // namespace morvessa
