#pragma once

// Which levels the player may play and which are finished, and the worlds of
// the map. One model per run of the game's services, built from the current
// saved record on first use and rebuilt only by Reset (new or deleted game, cloud takeover).
// Flags only ever go from false to true. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Enumerations.h"
#include "persistence/LevelData.h"
#include "meta/World.h"

namespace morvessa {

class SaveData;

class LevelModel {
public:
    // What the game's services keep for the progress.
    struct State {
        State();
        std::unique_ptr<LevelModel> model;
        // The record the model was last built for. A model built before the
        // saved record loaded (or for an earlier record) would otherwise stand
        // on a new player's progress and be written over the real one at the
        // next save.
        const SaveData* builtFor = nullptr;
        std::vector<std::int32_t> order;
    };
    static State& state();

    // The unlock order: the playable story levels, in the order they unlock.
    // Defaults to 1..110. The level catalog may supply its own list (its
    // unlockable ids in catalog order) before the model is first built.
    static const std::vector<std::int32_t>& order();
    static void SetOrder(std::vector<std::int32_t> ids);
    // The nine worlds of the map, W1_HILLS ... W9_SKY.
    static const std::vector<World>& worlds();

    // Live list, one entry per id of order() (for WriteLevels).
    static std::vector<LevelData>& GetLevels();
    // Rebuilds from the current saved record (an empty list when none is loaded).
    static void Reset();
    // Rebuilds from a saved level list (stored order, as SaveData::GetLevels gives).
    static void Reset(const std::vector<LevelData>& saved);
    // Lets the save flow write and reset the progress (installed on first build).
    static void InstallSaveHooks();

    static bool IsAvailable(std::int32_t id);
    static bool IsComplete(std::int32_t id);
    static void MakeAvailable(std::int32_t id);
    static void MakeComplete(std::int32_t id);
    static void UnLockNext(std::int32_t id);
    // The entry after `id` in the order; nullptr after the last one. An id not
    // in the order gives the first level.
    static LevelData* GetNextLevel(std::int32_t id);
    static void MakeAllAvailable();
    // Last available entry in list order, -1 when none.
    static std::int32_t GetLastUnlocked();

    static const World* GetWorld(WorldID worldID);
    static bool IsWorldUnlocked(WorldID worldID);
    // Share of the world's levels available from its first one up to the first
    // locked one, 0..1.
    static float GetProgress(WorldID worldID);
    static const World& GetLastWorldAvailable();

private:
    static LevelModel& Instance();
    LevelData* Find(std::int32_t id);

    std::vector<LevelData> levels;
};

}  // namespace morvessa
