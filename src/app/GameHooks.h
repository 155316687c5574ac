#pragma once

// The hooks through which the lower layers reach services that live above
// them (analytics, ads, navigation, the models behind the save record...).
// A hook nobody sets makes its caller take a quiet fallback, so an unset hook
// is invisible in the running game. This is the one list of them all: each
// one is either set by the app at start-up or absent for a stated reason.

#include <functional>
#include <string>
#include <vector>

#include "engine/Installed.h"
#include "meta/LifeManager.h"
#include "play/horns/HornController.h"
#include "play/horns/HornSpawnerController.h"
#include "play/horns/HornSwitcherController.h"
#include "play/level/AidController.h"
#include "play/level/GameController.h"
#include "play/level/LevelHornEvents.h"
#include "play/powers/PowerHooks.h"
#include "ui/AdPanels.h"
#include "ui/DailyRewardManager.h"
#include "ui/GameOverPanelController.h"
#include "ui/PrizePanel.h"
#include "ui/RefillLivesPanelController.h"
#include "ui/RewardedAdsButton.h"
#include "ui/RouletteController.h"

namespace morvessa {

// The app's own copy of every hook struct: installed while the app lives, so
// apps built one after another (tests) never hear each other's hooks. Without
// an app, each struct falls back to one empty copy.
struct GameHookStates {
    engine::InstalledState<GameController::Hooks> level;
    engine::InstalledState<GenericHornController::Hooks> horns;
    engine::InstalledState<HornSpawnerController::Hooks> launcher;
    engine::InstalledState<GameOverPanelController::Hooks> gameOver;
    engine::InstalledState<LifeManager::Services> lives;
    engine::InstalledState<LevelHornEvents::State> hornReports;
    engine::InstalledState<HornSwitcherController::State> hornSwitch;
    engine::InstalledState<PowerHooks::State> powers;
    engine::InstalledState<DailyRewardManager::State> dailyGift;
    engine::InstalledState<RefillLivesPanelController::State> refill;
    engine::InstalledState<RouletteController::State> roulette;
    engine::InstalledState<PrizePanel::State> prize;
    engine::InstalledState<RewardedAdsButton::State> rewardedAds;
    engine::InstalledState<PostAdPanelController::State> postAd;
    engine::InstalledState<AidController::Hooks> aids;
};

struct HookEntry {
    // As the code reaches it: "GameController::hooks().back",
    // "PrizePanel::rewardedAdLoaded()".
    std::string name;
    // kSetByApp, or "absent: <why>" / "absent on purpose: <why>".
    std::string status;
    std::function<bool()> isSet;

    bool setByApp() const;
};

inline constexpr const char* kSetByApp = "set by the app";

// Every process-wide hook of the game, lowest layer first.
const std::vector<HookEntry>& HookManifest();

// Installs every hook the shipped game needs; GameApp's set-up calls it
// before the first record is made.
void InstallGameHooks(engine::Engine& engine);

// The reporting hooks (analytics, the lives notice); part of InstallGameHooks.
void InstallReportHooks();

// One message naming every absent hook and why ("" when there is none).
std::string AbsentHooksReport();
// Logs AbsentHooksReport() at debug level.
void LogAbsentHooks();

}  // namespace morvessa
