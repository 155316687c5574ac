#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/data/TemplateError.h"
#include "play/horns/HornIndex.h"
#include "play/horns/LevelHornConfig.h"
#include "core/Enumerations.h"
#include "play/level/ScoreManager.h"
#include "core/CurrencyPouch.h"

namespace engine {
template <class T>
class FieldList;
}

namespace morvessa {

// The settings of one level, carried by the root of its template
// ("Prefabs/Levels/" + name). The game only reads them, except that
// GetLevelHornConfig fills in a missing module window.
class Level : public engine::Component {
public:
    static constexpr std::int32_t TEST = -1;
    static constexpr std::int32_t INFINITE_SCORE = -2;
    static constexpr std::int32_t INFINITE_TIME = -3;
    static constexpr std::int32_t INFINITE_VERSUS = -4;  // reserved, not in the catalog

    std::int32_t levelID = 0;
    bool hasTime = false;
    LevelType levelType = LevelType::GENERIC;
    BattleMode mode = BattleMode::STORY;
    BattlePlayerCount playerCount = BattlePlayerCount::PLAYER_1;
    BattleFinishType finishType = BattleFinishType::SCORE;
    std::int32_t timeSeconds = 0;
    CurrencyPouch rewardPouch;
    std::int32_t yellowBadges = 1;
    std::int32_t redBadges = 1;
    std::int32_t pinkBadges = 1;
    std::int32_t blueBadges = 1;
    std::int32_t greenBadges = 1;
    std::int32_t coreHits = 0;
    bool turboAllowed = true;
    float nearBallsPercent = 0.5f;
    std::int32_t maxHorns = 3;
    std::vector<HornIndex> initialHorns;
    std::vector<HornIndex> continueHorns;
    std::vector<BallColor> excludedColors;
    LevelHornConfig levelHornConfig;
    std::vector<ConsumableType> recommendedConsumables;
    bool canContinue = true;
    bool removeBallsOnContinue = true;

    // INFINITE while GlobalState::levelID <= 0, else STORY.
    static BattleMode GetCurrentLevelMode();

    // BLUE, GREEN, YELLOW, RED, PINK badges, then CORE_HIT; zeros included.
    GoalDictionary GetScoreTarget() const;
    std::int32_t GetMaxHorns() const;
    // The level's pinned horns followed by those of up to six continues, each
    // batch shifted to its own horns. Built anew on every call.
    std::vector<HornIndex> GetInitialHorns() const;
    // The horn config, with a window of 0 replaced by maxHorns (kept so).
    LevelHornConfig& GetLevelHornConfig();
    // "Level(id: 7, hasTime: False, levelType: GENERIC, finishType: SCORE)"
    std::string ToString() const;

    // Rules across settings that a single field cannot express: at least one
    // color left for horns, a positive count-down for timed levels, and module
    // windows that can hold their special horns next to the pinned ones.
    // Paths are relative to the component ("excludedColors").
    static engine::TemplateErrors Validate(const Level& level);

    // Template settings: every field above by its name; ranges checked on load.
    static void DeclareFields(engine::FieldList<Level>& fields);
};

}  // namespace morvessa
