#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Enumerations.h"

namespace morvessa {

// One entry of the level catalog. Immutable once built.
class LevelConfig {
public:
    // Argument order as the catalog table is written.
    LevelConfig(std::int32_t id, BattleFinishType finishType = BattleFinishType::SCORE,
                LevelType levelType = LevelType::GENERIC, bool hasTime = false, BattleMode mode = BattleMode::STORY,
                BattlePlayerCount playerCount = BattlePlayerCount::PLAYER_1,
                std::optional<std::string> levelName = std::nullopt);

    std::int32_t id() const { return id_; }
    LevelType levelType() const { return levelType_; }
    bool hasTime() const { return hasTime_; }
    BattleFinishType finishType() const { return finishType_; }
    BattlePlayerCount playerCount() const { return playerCount_; }
    BattleMode mode() const { return mode_; }
    const std::optional<std::string>& levelName() const { return levelName_; }

    // levelName when set, else "Level_" + id padded to three digits
    // (Level_007, Level_130).
    std::string GetName() const;
    // "Prefabs/Levels/" + GetName(): the template's resource path.
    std::string GetResourcePath() const;

    bool operator==(const LevelConfig&) const = default;

private:
    std::int32_t id_;
    LevelType levelType_;
    bool hasTime_;
    BattleFinishType finishType_;
    BattlePlayerCount playerCount_;
    BattleMode mode_;
    std::optional<std::string> levelName_;
};

}  // namespace morvessa
