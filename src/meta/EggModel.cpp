/*
 * Tracks the ids of opened eggs and pays an egg out once. List builds the shared slot from the
 * saved record on first use, and lookups and additions go through it; Reset only empties the slot,
 * so the next access builds it again.
 */
#include "meta/EggModel.h"

#include <algorithm>
#include <optional>

#include "engine/Installed.h"
#include "meta/EggProvider.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "core/LogUtil.h"

namespace morvessa {

namespace {

std::optional<std::vector<std::int32_t>>& Slot() { return EggModel::state().opened; }

}  // namespace

EggModel::State& EggModel::state() { return engine::Installed<State>::Get(); }

std::vector<std::int32_t>& EggModel::List() {
    InstallSaveHooks();
    auto& slot = Slot();
    if (!slot) {
        // Filled even when there is no record, so the empty list counts as built and a record
        // loaded later is not read until Reset.
        slot.emplace();
        if (SaveManager::saveData()) {
            // A repeated id in a damaged record is kept once.
            for (std::int32_t id : SaveManager::saveData()->GetOpenedEggs())
                if (std::find(slot->begin(), slot->end(), id) == slot->end()) slot->push_back(id);
        }
    }
    return *slot;
}

bool EggModel::IsEggOpened(std::int32_t id) {
    const auto& list = List();
    return std::find(list.begin(), list.end(), id) != list.end();
}

void EggModel::AddOpenedEgg(std::int32_t id) {
    if (!IsEggOpened(id)) List().push_back(id);
}

std::vector<std::int32_t>& EggModel::GetOpenedEggs() { return List(); }

void EggModel::Reset() { Slot().reset(); }

bool EggModel::OpenEgg(std::int32_t id) {
    if (IsEggOpened(id)) {
        LogUtil::Log("EggModel: egg " + std::to_string(id) + " is already open");
        return false;
    }
    // The payment and the mark both come before the writes, so the single Save covers them
    // together.
    EggProvider::GetEggById(id).AddToInventory();
    AddOpenedEgg(id);
    SaveManager::WriteEggs();
    SaveManager::WriteInventory();
    SaveManager::Save();
    return true;
}

void EggModel::InstallSaveHooks() {
    SaveManager::ModelHooks& hooks = SaveManager::hooks();
    // Hooks already set are kept, so List can call this on each access without replacing them.
    if (!hooks.openedEggs) hooks.openedEggs = [] { return GetOpenedEggs(); };
    if (!hooks.resetEggs) hooks.resetEggs = [] { Reset(); };
}

}  // namespace morvessa
