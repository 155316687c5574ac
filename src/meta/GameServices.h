#pragma once

// Everything the game keeps between scenes for one run: the saved record and
// the save flow's sources and hooks, the player's inventory, level progress,
// missions and eggs, the device settings, the texts, the server time, the
// store, and the events of those classes; the models' own hooks, the lives
// timers' choice of clock and the opener of links.
//
// The classes keep their static names (SaveManager::Save(),
// InventoryModel::GetGold() ...) and reach the state of the services that are
// installed: a GameServices installs itself when built and reinstalls the
// previous one when destroyed. The app owns exactly one; a test builds its
// own to start from a fresh, empty state. Destroy them in the reverse order
// they were built. Main thread only.

#include "content/LocalizationManager.h"
#include "engine/Installed.h"
#include "meta/EggContent.h"
#include "meta/EggModel.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/LifeRepository.h"
#include "meta/LoadManager.h"
#include "meta/MissionManager.h"
#include "meta/PurchaseManager.h"
#include "meta/ServerTimer.h"
#include "meta/StoreService.h"
#include "meta/TalvenHability.h"
#include "persistence/LocalStorage.h"
#include "persistence/SaveManager.h"
#include "util/MyUtils.h"

namespace morvessa {

class GameServices {
public:
    GameServices() = default;
    // Pending local writes reach the disk before anything is freed.
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    SaveManager::State& save() { return save_.get(); }
    InventoryModel::State& inventory() { return inventory_.get(); }
    LevelModel::State& levels() { return levels_.get(); }
    MissionManager::State& missions() { return missions_.get(); }
    EggModel::State& eggs() { return eggs_.get(); }
    LocalStorage::State& settings() { return settings_.get(); }
    LocalizationManager::State& texts() { return texts_.get(); }
    ServerTimer::State& serverTime() { return serverTime_.get(); }
    LoadManager::State& startup() { return startup_.get(); }
    StoreService::State& store() { return store_.get(); }

private:
    // The save flow first: it is the last to go, so the models' states are
    // gone before the record they were built from.
    engine::InstalledState<SaveManager::State> save_;
    engine::InstalledState<LocalStorage::State> settings_;
    engine::InstalledState<LocalizationManager::State> texts_;
    engine::InstalledState<InventoryModel::State> inventory_;
    engine::InstalledState<LevelModel::State> levels_;
    engine::InstalledState<MissionManager::State> missions_;
    engine::InstalledState<EggModel::State> eggs_;
    engine::InstalledState<ServerTimer::State> serverTime_;
    engine::InstalledState<LoadManager::State> startup_;
    engine::InstalledState<StoreService::State> store_;
    // The models' own hooks and the lives timers' time source.
    engine::InstalledState<LifeRepository::State> lifeTimes_;
    engine::InstalledState<TalvenHability::State> habilityHooks_;
    engine::InstalledState<EggContent::State> eggHooks_;
    engine::InstalledState<PurchaseManager::State> purchaseHooks_;
    engine::InstalledState<MyUtils::State> links_;
};

}  // namespace morvessa
