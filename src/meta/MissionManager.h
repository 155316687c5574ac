#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/Event.h"
#include "core/Enumerations.h"
#include "meta/Mission.h"
#include "meta/MissionDataDeposit.h"
#include "util/DateTime.h"

namespace morvessa {

class SaveData;

// The day's three missions. They live in memory for the run and in the saved
// record with their date, so progress and claims of a day survive a restart
// and a new day (by the device's calendar) starts with fresh missions.
// Main thread only. Never saves by itself except where noted (Claim).
class MissionManager {
public:
    MissionManager() = delete;

    // The scores a mission checks at the end of a level: the five badge
    // scores and the extra prizes. ScoreManager (or a test) fills it.
    struct LevelScores {
        std::map<GoalType, std::int32_t> scores;
        std::int32_t extra = 0;
        std::int32_t GetScore(GoalType goal) const;
    };
    // From anything with GetScore(GoalType) and GetExtra().
    template <class ScoreSource>
    static LevelScores ScoresOf(const ScoreSource& scoreManager) {
        LevelScores out;
        for (GoalType g : {GoalType::PINK_BADGE, GoalType::RED_BADGE, GoalType::YELLOW_BADGE,
                           GoalType::GREEN_BADGE, GoalType::BLUE_BADGE})
            out.scores[g] = static_cast<std::int32_t>(scoreManager.GetScore(g));
        out.extra = static_cast<std::int32_t>(scoreManager.GetExtra());
        return out;
    }

    // What the game's services keep for the missions.
    struct State {
        // The list of the day, or none; the day (00:00) it belongs to.
        std::optional<std::vector<Mission>> todaysMissions;
        DateTime recordDate;
        engine::Event<> onMissionsChanged;
        std::function<DateTime()> deviceNow;
    };
    static State& state();

    // Raised when missions change state (accomplished, claimed, new day);
    // the mission alert listens.
    static engine::Event<>& OnMissionsChanged() { return state().onMissionsChanged; }

    // The device's local date-time: deviceNow when set (tests), else the
    // wall clock the app installed (its engine's), else the system clock.
    static std::function<DateTime()>& deviceNow() { return state().deviceNow; }
    static DateTime DeviceNow();

    // The day's list: held, restored from the record of today, or new.
    static std::vector<Mission>& GetTodaysMissions();
    // A completed story level: each mission whose condition holds counts once.
    // The caller follows with WriteMissions and Save.
    static void CheckResult(const MissionDataDeposit& dataDeposit, const LevelScores& scores);
    template <class ScoreSource>
    static void CheckResult(const MissionDataDeposit& dataDeposit, const ScoreSource& scoreManager) {
        CheckResult(dataDeposit, ScoresOf(scoreManager));
    }
    // Whether one mission's condition holds for a level.
    static bool ConditionHolds(const Mission& mission, const MissionDataDeposit& dataDeposit,
                               const LevelScores& scores);
    // The mission button's press: pays an accomplished, unrewarded mission of
    // the day, marks it rewarded, then WriteMissions, WriteInventory and Save.
    // Returns false (and does nothing) otherwise.
    static bool Claim(Mission& mission);
    static bool Claim(std::size_t index);
    // Missions of the day accomplished and not yet rewarded.
    static int ClaimableCount();
    // Forgets the list.
    static void Reset();

    // Fills SaveManager's writeMissions and resetMissions hooks (where empty).
    static void InstallSaveHooks();
    // What WriteMissions stores: today's list, stamped with today's date.
    static void WriteTo(SaveData& record);
};

}  // namespace morvessa
