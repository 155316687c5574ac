/*
 * Turns a level's horn bounds into whole counts and describes the record to the settings loader.
 * One table ties each horn type to its two bound fields, their names and the ability that unlocks
 * it. Drawing, the upper limit and validation all loop over that table, so a row added there
 * reaches all three. DeclareFields lists the fields by hand and has to be kept in step with it.
 */
#include "play/horns/LevelHornConfig.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "engine/Random.h"
#include "engine/data/FieldList.h"
#include "meta/InventoryModel.h"
#include "meta/TalvenHability.h"

namespace morvessa {

namespace {

struct Bounds {
    const char* minName;
    const char* maxName;
    // Member pointers, so one row can be applied to any record as `this->*b.min`.
    float LevelHornConfig::*min;
    float LevelHornConfig::*max;
    HornType type;
    HabilityType ability;
};

// The order GetHornsAmount draws in.
constexpr Bounds kBounds[] = {
    {"blackMinProb", "blackMaxProb", &LevelHornConfig::blackMinProb, &LevelHornConfig::blackMaxProb, HornType::BLACK,
     HabilityType::BLACK_HORN},
    {"bombMinProb", "bombMaxProb", &LevelHornConfig::bombMinProb, &LevelHornConfig::bombMaxProb, HornType::BOMB,
     HabilityType::BOMB_HORN},
    {"multipleMinProb", "multipleMaxProb", &LevelHornConfig::multipleMinProb, &LevelHornConfig::multipleMaxProb,
     HornType::MULTIPLE, HabilityType::MULTIPLE_HORN},
    {"phantomMinProb", "phantomMaxProb", &LevelHornConfig::phantomMinProb, &LevelHornConfig::phantomMaxProb,
     HornType::PHANTOM, HabilityType::GHOST_HORN},
    {"rainbowMinProb", "rainbowMaxProb", &LevelHornConfig::rainbowMinProb, &LevelHornConfig::rainbowMaxProb,
     HornType::RAINBOW, HabilityType::RAINBOW_HORN},
};

}  // namespace

std::vector<HornAmount> LevelHornConfig::GetHornsAmount(engine::Random& random) const {
    std::vector<HornAmount> amounts;
    amounts.reserve(std::size(kBounds));
    for (const Bounds& b : kBounds) amounts.emplace_back(b.type, GetAmount(random, b.ability, this->*b.min, this->*b.max));
    return amounts;
}

std::int32_t LevelHornConfig::GetAmount(engine::Random& random, HabilityType habilityType, float min, float max) {
    const TalvenHability* hability = InventoryModel::GetHability(habilityType);
    // An ability that is absent or below level 1 yields 0 and takes nothing from `random`, so what
    // the player owns also shifts the draws of the types that follow.
    if (!hability || hability->GetLevel() < 1) return 0;
    // denorm_min is the smallest positive float, so in practice this catches equal bounds: 2 and 2
    // give 2 without a draw.
    if (std::abs(max - min) <= std::numeric_limits<float>::denorm_min()) return static_cast<std::int32_t>(std::floor(min));
    // Bounds 1 and 3 with a draw of 2.7 give 2.
    return static_cast<std::int32_t>(std::trunc(random.Range(min, max)));
}

std::int32_t LevelHornConfig::MaxModuleHorns() const {
    std::int32_t total = 0;
    for (const Bounds& b : kBounds) {
        // A reversed pair still counts its larger value; Validate reports the reversal.
        float hi = std::max(this->*b.min, this->*b.max);
        // Floored before adding, because each type is cut to a whole number on its own: 1.5 and
        // 1.5 contribute 2, not 3.
        total += static_cast<std::int32_t>(std::floor(hi));
    }
    return total;
}

engine::TemplateErrors LevelHornConfig::Validate() const {
    engine::TemplateErrors errors;
    for (const Bounds& b : kBounds) {
        // Equal bounds pass, since they mean a fixed amount; negative ones are left to the limits
        // in DeclareFields.
        if (this->*b.min > this->*b.max) {
            errors.push_back({"", b.minName,
                              "must not exceed " + std::string(b.maxName) + " (" + std::to_string(this->*b.min) +
                                  " > " + std::to_string(this->*b.max) + ")"});
        }
    }
    return errors;
}

void LevelHornConfig::DeclareFields(engine::FieldList<LevelHornConfig>& f) {
    // Counts of horns: a negative bound would draw negative amounts.
    f.Add("rainbowMinProb", &LevelHornConfig::rainbowMinProb).Min(0.f);
    f.Add("rainbowMaxProb", &LevelHornConfig::rainbowMaxProb).Min(0.f);
    f.Add("bombMinProb", &LevelHornConfig::bombMinProb).Min(0.f);
    f.Add("bombMaxProb", &LevelHornConfig::bombMaxProb).Min(0.f);
    f.Add("blackMinProb", &LevelHornConfig::blackMinProb).Min(0.f);
    f.Add("blackMaxProb", &LevelHornConfig::blackMaxProb).Min(0.f);
    f.Add("multipleMinProb", &LevelHornConfig::multipleMinProb).Min(0.f);
    f.Add("multipleMaxProb", &LevelHornConfig::multipleMaxProb).Min(0.f);
    f.Add("phantomMinProb", &LevelHornConfig::phantomMinProb).Min(0.f);
    f.Add("phantomMaxProb", &LevelHornConfig::phantomMaxProb).Min(0.f);
    f.Add("hasNormalHorns", &LevelHornConfig::hasNormalHorns);
    f.Add("slotAmount", &LevelHornConfig::slotAmount).Min(0);
    f.Add("consecutiveHornColors", &LevelHornConfig::consecutiveHornColors).Min(1);
}

}  // namespace morvessa
