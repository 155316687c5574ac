#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/TemplateError.h"
#include "play/horns/HornAmount.h"
#include "core/Enumerations.h"

namespace engine {
template <class T>
class FieldList;
class Random;
}

namespace morvessa {

// How a level scatters special horns over its horn sequence. The *Prob pairs
// are, despite their names, the lower and upper bound of the number of horns
// of that type in one module window.
class LevelHornConfig {
public:
    float rainbowMinProb = 0.f;
    float rainbowMaxProb = 0.f;
    float bombMinProb = 0.f;
    float bombMaxProb = 0.f;
    float blackMinProb = 0.f;
    float blackMaxProb = 0.f;
    float multipleMinProb = 0.f;
    float multipleMaxProb = 0.f;
    float phantomMinProb = 0.f;
    float phantomMaxProb = 0.f;
    // True: a module holds exactly the drawn amounts, the rest stays plain.
    // False: the amounts are scaled to fill every free place of the window.
    bool hasNormalHorns = true;
    // Length of one module window; 0 means "the level's horn count" (Level
    // fills it in before handing the record out).
    std::int32_t slotAmount = 0;
    // Longest run of one color, and the size of the last-colors memory.
    std::int32_t consecutiveHornColors = 2;

    // BLACK, BOMB, MULTIPLE, PHANTOM, RAINBOW, drawn from `random` in this order.
    std::vector<HornAmount> GetHornsAmount(engine::Random& random) const;
    // 0 until the player owns the ability; otherwise a draw in [min, max]
    // truncated (so `max` comes out only when drawn exactly).
    static std::int32_t GetAmount(engine::Random& random, HabilityType habilityType, float min, float max);

    // The most special horns one module can hold: the sum of the upper bounds
    // as GetAmount can return them (every ability owned).
    std::int32_t MaxModuleHorns() const;

    // Problems of the record on its own (bounds in order), paths relative to
    // the record ("bombMinProb").
    engine::TemplateErrors Validate() const;

    // Template settings: every field by its name.
    static void DeclareFields(engine::FieldList<LevelHornConfig>& fields);
};

}  // namespace morvessa
