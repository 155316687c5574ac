#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "play/balls/BallColorSet.h"
#include "play/horns/HornIndex.h"
#include "play/horns/HornSettings.h"
#include "play/horns/LevelHornConfig.h"
#include "play/level/IGameOverPanel.h"
#include "util/FixedStack.h"

namespace engine {
class Random;
}

namespace morvessa {

// Decides every regular horn of one level: its type (plain, or a special horn
// pinned by the level or scattered by a module) and, for colored types, its
// color. Owned by the horn queue at the launcher; main thread only.
//
// Colors follow the playfield: live balls first (preferring the ones near the
// launcher), then what the emitters still accept, then anything not excluded.
// A color is not handed out more than `consecutiveHornColors` times in a row
// while another candidate exists.
class HornGenerator {
public:
    using HornPtr = std::shared_ptr<HornSettings>;

    // What the generator reads of the live balls. The defaults ask the ball
    // registry (BallManager); tests and tools may point these elsewhere.
    struct FieldQueries {
        std::function<BallColorSet()> scenaryColors;
        std::function<BallColorSet()> nearbyColors;
        std::function<bool(BallColor)> scenaryHas;
    };

    LevelHornConfig levelHornConfig;
    std::int32_t maxHorns = 0;
    std::int32_t countCreatedHorns = 0;
    // Chance (0..1) of taking the color of a ball near the launcher.
    float nearBallWeight = 0.f;
    // Pending pinned horns: the level's own and those placed by modules.
    std::vector<HornIndex> predefinedHorns;
    BallColorSet allColors;
    BallColorSet ballColors;
    BallColorSet forcedColors;
    BallColorSet depositColors;
    BallColorSet excludedColors;
    // Colors of the latest colored horns, oldest first; made by Init.
    std::optional<FixedStack<BallColor>> lastColors;

    FieldQueries field;
    // The engine's random source every color, module and position is drawn
    // from; the owner sets it before Init (drawing without one throws).
    engine::Random* random = nullptr;

    HornGenerator();

    void Init(const BallColorSet& ballColors, const BallColorSet& depositColors, const BallColorSet& excludedColors,
              const LevelHornConfig& levelHornConfig, const std::vector<HornIndex>& predefinedHorns,
              std::int32_t maxHorns, float nearBallWeight);

    // The next horn of the sequence; null once `maxHorns` horns were handed out.
    HornPtr GetHorn();
    bool HasHornsLeft() const { return countCreatedHorns < maxHorns; }

    // Replace the set's content; false (and no change) when it already holds
    // the same colors.
    bool UpdateBallColors(const BallColorSet& set);
    bool UpdateDepositColors(const BallColorSet& set);
    bool UpdateForceColors(const BallColorSet& set);

    bool IsColoredExcluded(BallColor color) const { return excludedColors.contains(color); }
    // Whether a queued colored horn of `color` has become useless.
    bool ShouldChangeColor(BallColor color) const;
    // A fresh color for `horn` (in place), recorded in the last-colors memory.
    void ChangeColor(HornSettings& horn);
    // Restarts the last-colors memory from `horns` (nulls are skipped).
    void InfiltrateHornColor(const std::vector<HornPtr>& horns);
    // A bought continue: more horns, and a module if one is due now.
    void OnContinueGame(const ContinueData& data);
    std::int32_t GetConsecutiveHornColors() const { return levelHornConfig.consecutiveHornColors; }

    // ---- the steps, public for the queue's tests and tools ----
    BallColor GetColor();
    // `colors` without the color that filled the whole last-colors memory.
    BallColorSet FilterLastColor(const BallColorSet& colors) const;
    BallColorSet GetForcedColors() const;
    BallColorSet GetRemainingColors() const;
    BallColorSet GetNearColors() const;
    BallColorSet GetDepositColors() const;
    BallColorSet GetAllColors() const;
    void SaveHornColor(const HornSettings& horn);
    void CheckNextSlotCreation();
    // Appends `predefinedLevelHorns` (may be null) and scatters one module
    // over the next `slotAmount` positions.
    void GeneratePredefinedHornOrder(const LevelHornConfig& hornConfig,
                                     const std::vector<HornIndex>* predefinedLevelHorns);
    std::vector<HornPtr> GetNextModuleHorns(const LevelHornConfig& hornConfig);

    // A member at a uniformly drawn index of the set's enumeration.
    static BallColor RandomMember(engine::Random& random, const BallColorSet& colors);

private:
    FixedStack<BallColor>& Memory();
    engine::Random& Rng() const;
};

}  // namespace morvessa
