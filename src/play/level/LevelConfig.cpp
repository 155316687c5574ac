/*
 * Holds one catalog entry and derives the template's name and path from it, so lookups by path and
 * the catalog agree on one spelling.
 */
#include "play/level/LevelConfig.h"

#include "util/MyUtils.h"

namespace morvessa {

LevelConfig::LevelConfig(std::int32_t id, BattleFinishType finishType, LevelType levelType, bool hasTime,
                         BattleMode mode, BattlePlayerCount playerCount, std::optional<std::string> levelName)
    : id_(id),
      levelType_(levelType),
      hasTime_(hasTime),
      finishType_(finishType),
      playerCount_(playerCount),
      mode_(mode),
      levelName_(std::move(levelName)) {}

std::string LevelConfig::GetName() const {
    // An explicit name wins over the id, which lets entries with the same id use different
    // templates.
    if (levelName_) return *levelName_;
    return "Level_" + MyUtils::NumberAddZeros(id_, 3);
}

std::string LevelConfig::GetResourcePath() const { return "Prefabs/Levels/" + GetName(); }

}  // namespace morvessa
