/*
 * Builds horns by type and ties their color and type to template settings. GetHorn serves callers
 * that hold the type as a value and passes uncolored types on to the fixed factories.
 */
#include "play/horns/HornSettings.h"

#include "engine/data/FieldList.h"

namespace morvessa {

std::string HornSettings::ToString() const {
    return "HornSettings(type: " + morvessa::ToString(type) + ", color: " + morvessa::ToString(color) + ");";
}

// Each call returns a new object, so recoloring one horn in place leaves those from other calls
// alone.
std::shared_ptr<HornSettings> HornSettings::GetHorn(HornType hornType, BallColor ballColor) {
    switch (hornType) {
        case HornType::PHANTOM:
        case HornType::MULTIPLE:
        case HornType::BOMB:
            return std::make_shared<HornSettings>(hornType, ballColor);
        // The requested color is dropped from here to DEBACLE: RAINBOW with any color gives
        // RAINBOW and BLUE, so two horns of one such type compare equal.
        case HornType::RAINBOW:
            return GetMulticolor();
        case HornType::BLACK:
            return GetBlack();
        case HornType::LIGHTNING:
            return GetLightning();
        case HornType::LASER:
            return GetLaser();
        case HornType::DEBACLE:
            return GetDebacle();
        // A type not listed above also ends up as a normal horn, and it keeps the requested color.
        case HornType::NORMAL:
        default:
            return std::make_shared<HornSettings>(HornType::NORMAL, ballColor);
    }
}

std::shared_ptr<HornSettings> HornSettings::GetMulticolor() {
    return std::make_shared<HornSettings>(HornType::RAINBOW, BallColor::BLUE);
}
std::shared_ptr<HornSettings> HornSettings::GetBlack() {
    return std::make_shared<HornSettings>(HornType::BLACK, BallColor::BLUE);
}
std::shared_ptr<HornSettings> HornSettings::GetLightning() {
    return std::make_shared<HornSettings>(HornType::LIGHTNING, BallColor::BLUE);
}
std::shared_ptr<HornSettings> HornSettings::GetLaser() {
    return std::make_shared<HornSettings>(HornType::LASER, BallColor::BLUE);
}
std::shared_ptr<HornSettings> HornSettings::GetDebacle() {
    return std::make_shared<HornSettings>(HornType::DEBACLE, BallColor::BLUE);
}

void HornSettings::DeclareFields(engine::FieldList<HornSettings>& fields) {
    fields.Add("color", &HornSettings::color, ParseBallColor);
    fields.Add("type", &HornSettings::type, ParseHornType);
}

}  // namespace morvessa
