/*
 * Holds the day's missions in the installed State and moves them between the saved record, level
 * results and the inventory. GetTodaysMissions is the common way in: it reuses the held list,
 * restores one from a record dated today, or takes fresh missions from MissionProvider.
 * CheckResult advances progress in memory only, while Claim pays a mission and saves.
 */
#include "meta/MissionManager.h"

#include <algorithm>

#include "engine/Installed.h"
#include "meta/InventoryModel.h"
#include "meta/MissionProvider.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "core/LogUtil.h"

namespace morvessa {

MissionManager::State& MissionManager::state() { return engine::Installed<State>::Get(); }

// A goal with no entry in the map scores 0.
std::int32_t MissionManager::LevelScores::GetScore(GoalType goal) const {
    auto it = scores.find(goal);
    return it == scores.end() ? 0 : it->second;
}

DateTime MissionManager::DeviceNow() {
    if (auto& now = deviceNow()) return now();
    return InventoryModel::DeviceNow();
}

std::vector<Mission>& MissionManager::GetTodaysMissions() {
    InstallSaveHooks();
    const DateTime today = DeviceNow().Date();
    // The returned reference points into State. A change of day replaces the vector, so references
    // to its missions must not be kept across calls.
    if (state().todaysMissions && state().recordDate == today) return *state().todaysMissions;

    // True only when a list of another day was held, so the first load of a run, or the first
    // after Reset, raises no event.
    const bool newDay = state().todaysMissions.has_value();
    const SaveData* record = SaveManager::saveData().get();
    if (record != nullptr && record->GetMissionDate() == today && !record->missions.empty()) {
        std::vector<Mission> restored;
        for (const MissionEntry& entry : record->GetMissions()) {
            // Only type, progress and the rewarded flag come from the record; amount, times and
            // reward are taken from the provider's table.
            Mission m = MissionProvider::GetMission(entry.type, entry.accomplishedTimes, entry.rewarded);
            // A damaged record must not make a mission count below zero or past its times.
            m.accomplishedTimes = std::clamp(m.accomplishedTimes, 0, m.times);
            restored.push_back(std::move(m));
        }
        if (!restored.empty()) {
            // Date and list are both stored before the event, so a listener that calls
            // GetTodaysMissions gets the held list.
            state().recordDate = today;
            state().todaysMissions = std::move(restored);
            if (newDay) OnMissionsChanged().Raise();
            return *state().todaysMissions;
        }
    }
    state().recordDate = today;
    state().todaysMissions = MissionProvider::GetTodaysMissions(today.Day());
    if (newDay) OnMissionsChanged().Raise();
    return *state().todaysMissions;
}

bool MissionManager::ConditionHolds(const Mission& mission, const MissionDataDeposit& deposit,
                                    const LevelScores& scores) {
    switch (mission.type) {
        case MissionType::MISS_0: return deposit.shotsMissed == 0;
        case MissionType::BREAK_0: return deposit.ballsBroken == 0;
        // Thresholds are inclusive: with an amount of 20, an extra score of 20 holds and 19 does
        // not.
        case MissionType::EXTRA_X_PRICES: return scores.extra >= mission.amount;
        case MissionType::YELLOW_X: return scores.GetScore(GoalType::YELLOW_BADGE) >= mission.amount;
        case MissionType::BLUE_X: return scores.GetScore(GoalType::BLUE_BADGE) >= mission.amount;
        case MissionType::RED_X: return scores.GetScore(GoalType::RED_BADGE) >= mission.amount;
        case MissionType::GREEN_X: return scores.GetScore(GoalType::GREEN_BADGE) >= mission.amount;
        case MissionType::PINK_X: return scores.GetScore(GoalType::PINK_BADGE) >= mission.amount;
    }
    return false;
}

void MissionManager::CheckResult(const MissionDataDeposit& dataDeposit, const LevelScores& scores) {
    bool changed = false;
    for (Mission& mission : GetTodaysMissions()) {
        if (!ConditionHolds(mission, dataDeposit, scores)) continue;
        const std::int32_t before = mission.accomplishedTimes;
        mission.TryToComplete();
        // TryToComplete may leave the count as it was, so comparing it avoids an event when
        // nothing moved.
        changed = changed || mission.accomplishedTimes != before;
    }
    // Raised once, after the loop, so listeners see the whole result and cannot replace the list
    // while it is being iterated.
    if (changed) OnMissionsChanged().Raise();
}

bool MissionManager::Claim(Mission& mission) {
    if (!mission.CanBeClaimed()) return false;
    InventoryModel::Add(mission.reward);
    // Set before the writes, so the save that contains the reward also marks the mission as paid.
    mission.hasBeenRewarded = true;
    SaveManager::WriteMissions();
    SaveManager::WriteInventory();
    SaveManager::Save();
    OnMissionsChanged().Raise();
    return true;
}

bool MissionManager::Claim(std::size_t index) {
    std::vector<Mission>& missions = GetTodaysMissions();
    if (index >= missions.size()) return false;
    return Claim(missions[index]);
}

int MissionManager::ClaimableCount() {
    const std::vector<Mission>& missions = GetTodaysMissions();
    return static_cast<int>(std::count_if(missions.begin(), missions.end(),
                                          [](const Mission& m) { return m.CanBeClaimed(); }));
}

void MissionManager::Reset() {
    state().todaysMissions.reset();
    // With no list held, the next GetTodaysMissions consults the record again before creating
    // missions.
    state().recordDate = DateTime();
}

void MissionManager::WriteTo(SaveData& record) {
    // Through GetTodaysMissions, so a run that never looked at the missions
    // writes back what the record already held for today instead of nothing.
    const std::vector<Mission>& missions = GetTodaysMissions();
    // Uses the date GetTodaysMissions settled on instead of reading the clock again, so list and
    // date agree even around midnight.
    record.SetMissions(missions, state().recordDate);
}

void MissionManager::InstallSaveHooks() {
    SaveManager::ModelHooks& hooks = SaveManager::hooks();
    // Only empty hooks are filled, so one set earlier stays and repeated calls change nothing.
    if (!hooks.writeMissions) hooks.writeMissions = [](SaveData& record) { WriteTo(record); };
    if (!hooks.resetMissions) hooks.resetMissions = [] { Reset(); };
}

}  // namespace morvessa
