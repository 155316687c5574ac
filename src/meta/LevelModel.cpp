/*
 * Holds the available and complete flags of each level in unlock order and answers which level or
 * world comes next. Reset joins the order with the saved flags into a new list, and Instance()
 * calls it when there is no model or when another record has been loaded. The order, the model and
 * the record it was built for share one State. A rebuild replaces the list, so LevelData pointers
 * must not be kept across it. The lookups treat an id outside the order as locked.
 */
#include "meta/LevelModel.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include <spdlog/spdlog.h>

#include "core/GlobalState.h"
#include "engine/Installed.h"
#include "persistence/SaveManager.h"

namespace morvessa {

namespace {

std::vector<std::int32_t> DefaultOrder() {
    std::vector<std::int32_t> ids;
    // Ends at the last level of W7_PATH. Levels 111 to 150 appear in worlds() but have no entry
    // under this order, so their worlds stay locked.
    for (std::int32_t id = 1; id <= 110; ++id) ids.push_back(id);
    return ids;
}

std::vector<std::int32_t>& OrderStorage() { return LevelModel::state().order; }

std::unique_ptr<LevelModel>& Singleton() { return LevelModel::state().model; }

}  // namespace

// Filled on construction, so order() has its ids before SetOrder is ever called.
LevelModel::State::State() : order(DefaultOrder()) {}

LevelModel::State& LevelModel::state() { return engine::Installed<State>::Get(); }

const std::vector<std::int32_t>& LevelModel::order() { return OrderStorage(); }

void LevelModel::SetOrder(std::vector<std::int32_t> ids) {
    // Duplicates would make "the level after" ambiguous; keep the first.
    std::vector<std::int32_t> clean;
    std::unordered_set<std::int32_t> seen;
    for (std::int32_t id : ids) {
        // insert().second is true only for an id not met before, so {3, 1, 3, 2} becomes {3, 1,
        // 2}.
        if (seen.insert(id).second) clean.push_back(id);
        else spdlog::warn("LevelModel: level {} appears twice in the unlock order; ignored", id);
    }
    if (clean.empty()) {
        spdlog::warn("LevelModel: empty unlock order given; keeping the current one");
        return;
    }
    OrderStorage() = std::move(clean);
    // Rebuilds from the flags in memory, which keeps progress not yet written. Reset reads this
    // list by reference, so it may replace the old model only after its loop. Levels missing from
    // the new order lose their flags.
    if (Singleton()) Reset(Singleton()->levels);
}

const std::vector<World>& LevelModel::worlds() {
    // The ranges follow each other without a gap from 1 to 150. Keep the worlds in playing order,
    // because GetLastWorldAvailable stops at the first locked one.
    static const std::vector<World> table = {
        World::Range(WorldID::W1_HILLS, 1, 10),       World::Range(WorldID::W2_SUNSHINE, 11, 25),
        World::Range(WorldID::W3_CANION, 26, 45),     World::Range(WorldID::W4_HIGHLANDS, 46, 60),
        World::Range(WorldID::W5_MIST, 61, 75),       World::Range(WorldID::W6_ROCKS, 76, 90),
        World::Range(WorldID::W7_PATH, 91, 110),      World::Range(WorldID::W8_TOWER, 111, 130),
        World::Range(WorldID::W9_SKY, 131, 150),
    };
    return table;
}

// Serves only to recognise the record by its address; it is compared, not dereferenced.
static const SaveData*& BuiltFor() { return LevelModel::state().builtFor; }

LevelModel& LevelModel::Instance() {
    // A model built without a record has a null address here, so the first record loaded triggers
    // a rebuild. While no record is loaded, an existing model is kept.
    if (!Singleton() || (SaveManager::saveData() && BuiltFor() != SaveManager::saveData().get())) Reset();
    return *Singleton();
}

std::vector<LevelData>& LevelModel::GetLevels() { return Instance().levels; }

void LevelModel::Reset() {
    if (SaveManager::saveData()) {
        Reset(SaveManager::saveData()->GetLevels());
    } else {
        spdlog::warn("LevelModel: built before a record was loaded; starting from a new player");
        Reset(std::vector<LevelData>{});
    }
}

void LevelModel::InstallSaveHooks() {
    SaveManager::ModelHooks& hooks = SaveManager::hooks();
    // GetLevels() goes through Instance(), so a model built for another record is rebuilt before
    // its levels are written.
    if (!hooks.writeLevels) hooks.writeLevels = [](SaveData& record) { record.SetLevels(GetLevels()); };
    if (!hooks.resetLevels) hooks.resetLevels = [] { Reset(); };
}

void LevelModel::Reset(const std::vector<LevelData>& saved) {
    InstallSaveHooks();
    BuiltFor() = SaveManager::saveData().get();
    auto model = std::make_unique<LevelModel>();
    const auto& ids = order();
    model->levels.reserve(ids.size());
    for (std::int32_t id : ids) {
        auto it = std::find_if(saved.begin(), saved.end(),
                               [id](const LevelData& entry) { return entry.id == id; });
        // A level without a saved entry stays locked and incomplete.
        LevelData level{id, false, false};
        if (it != saved.end()) {
            level.isAvailable = it->isAvailable;
            level.isComplete = it->isComplete;
        }
        // Applied after the saved flags, so a record that has the first level locked can't leave
        // the player without a start.
        if (id == GlobalState::firstLevel) level.isAvailable = true;
        model->levels.push_back(level);
    }
    // Saved entries for ids outside the order (e.g. levels of later worlds) are dropped here.
    Singleton() = std::move(model);
}

LevelData* LevelModel::Find(std::int32_t id) {
    for (auto& level : levels)
        if (level.id == id) return &level;
    return nullptr;
}

bool LevelModel::IsAvailable(std::int32_t id) {
    const LevelData* level = Instance().Find(id);
    return level && level->isAvailable;
}

bool LevelModel::IsComplete(std::int32_t id) {
    const LevelData* level = Instance().Find(id);
    return level && level->isComplete;
}

void LevelModel::MakeAvailable(std::int32_t id) {
    if (LevelData* level = Instance().Find(id)) level->isAvailable = true;
}

void LevelModel::MakeComplete(std::int32_t id) {
    if (LevelData* level = Instance().Find(id)) level->isComplete = true;
}

// Follows the order, not the numbers. With the default order 5 gives 6, the last level 110 gives
// null, and an unknown id such as 999 gives level 1.
LevelData* LevelModel::GetNextLevel(std::int32_t id) {
    const auto& ids = order();
    if (ids.empty()) return nullptr;
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) return Instance().Find(ids.front());
    if (std::next(it) == ids.end()) return nullptr;
    return Instance().Find(*std::next(it));
}

void LevelModel::UnLockNext(std::int32_t id) {
    // Doesn't mark id itself as complete; that is MakeComplete's work. After the last level
    // nothing happens.
    if (LevelData* next = GetNextLevel(id)) next->isAvailable = true;
}

void LevelModel::MakeAllAvailable() {
    for (auto& level : Instance().levels) level.isAvailable = true;
}

std::int32_t LevelModel::GetLastUnlocked() {
    const auto& levels = Instance().levels;
    // Searches from the end of the unlock order, so the result is the furthest level, not the
    // highest id: with the order {1, 3, 2} all available, it is 2.
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        if (it->isAvailable) return it->id;
    return -1;
}

const World* LevelModel::GetWorld(WorldID worldID) {
    for (const auto& world : worlds())
        if (world.id == worldID) return &world;
    return nullptr;
}

bool LevelModel::IsWorldUnlocked(WorldID worldID) {
    const World* world = GetWorld(worldID);
    // The count is tested first, so an empty world isn't asked for its first level.
    return world && world->HowManyLevels() > 0 && IsAvailable(world->GetFirstLevel());
}

float LevelModel::GetProgress(WorldID worldID) {
    const World* world = GetWorld(worldID);
    if (!world || world->HowManyLevels() == 0) return 0.0f;
    int count = 0;
    for (std::int32_t id : world->levels) {
        // Stops at the first locked level. In W1_HILLS with 1, 2, 3 and 5 available the count is
        // 3, giving 3 / 10 = 0.3. Available levels count, whether complete or not.
        if (!IsAvailable(id)) break;
        ++count;
    }
    return static_cast<float>(count) / static_cast<float>(world->HowManyLevels());
}

const World& LevelModel::GetLastWorldAvailable() {
    const auto& table = worlds();
    const World* answer = &table.front();
    for (const auto& world : table) {
        // A later open world behind a locked one is ignored: with 1, 11 and 46 available but 26
        // locked, the answer is W2_SUNSHINE. If even the first world is locked, it is still
        // returned.
        if (!IsAvailable(world.GetFirstLevel())) break;
        answer = &world;
    }
    return *answer;
}

}  // namespace morvessa
