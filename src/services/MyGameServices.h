#pragma once

// The game-services facade the game calls: sign-in, the cloud save with its
// 30 s throttle, the leaderboard of levels finished. Every operation checks
// the player's CLOUD_SERVICE setting first; with it off, each one answers as
// a switched-off service does (Init fails with INACTIVE, DeleteGame succeeds,
// the rest do nothing).
//
// Once signed in it stays signed in for the run; switching the setting off
// only silences it, and switching it on again brings back the record fetched
// before (OnDataLoaded is raised again).
//
// Class-wide state of the installed game services; main thread only.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/Event.h"
#include "persistence/CloudData.h"
#include "persistence/ICloudSave.h"
#include "services/GameServiceTypes.h"
#include "services/IGameServicePlatform.h"

namespace morvessa {

struct GameServiceIds {
    static constexpr const char* leaderboard_levels_finished = "levels_finished";
};

class MyGameServices {
public:
    MyGameServices() = delete;

    // The least interval between two cloud saves.
    static constexpr double seconds = 30.0;

    struct State {
        bool initiated = false;
        bool dataLoaded = false;
        // On the clock below; "never" until the first save.
        double lastSave = -std::numeric_limits<double>::infinity();
        // The save waiting for its turn.
        std::optional<CloudData> _saveData;
        std::function<void(GameServiceSaveStatus)> _cb;
        std::optional<CloudData> cloudData;
        std::shared_ptr<IGameServicePlatform> platform;
        std::string LEADERBOARD_LEVEL = GameServiceIds::leaderboard_levels_finished;
        engine::Event<> onDataLoaded;

        // ---- sources (the app sets them; a fresh state has the defaults) ----
        // Makes the platform Init signs in with; unset: the mock.
        std::function<std::shared_ptr<IGameServicePlatform>()> makePlatform;
        // The CLOUD_SERVICE setting; unset: LocalStorage's.
        std::function<bool()> cloudSetting;
        // Seconds on the game's wall clock; unset: WallClock.
        std::function<double()> now;
    };
    static State& state();

    static engine::Event<>& OnDataLoaded() { return state().onDataLoaded; }

    static void Init(std::function<void()> success, std::function<void(GameServiceErrors)> failure);
    static bool IsActive();
    static bool HasData();
    static void Save(const CloudData& data, std::function<void(GameServiceSaveStatus)> cb);
    static void Load(std::function<void(CloudData)> cb);
    static void DeleteGame(std::function<void(bool)> cb);
    static void UpdateLeaderboardLevel(std::int32_t value);
    static void ShowLeaderboard();
    // A code for the player's second device (the settings panel shows it).
    static void RequestTransferCode(std::function<void(TransferCode)> cb);

    // Every frame: delivers the platform's answers and sends the save whose
    // turn has come.
    static void Tick();
    // Requests of the platform still waiting for their answer.
    static std::size_t PendingRequests();
    // A save is waiting for its turn.
    static bool SaveWaiting() { return state()._saveData.has_value(); }
    static bool initiated() { return state().initiated; }

private:
    static double Now();
    static bool SignedInAndOn();
    static void SendNow(const CloudData& data, std::function<void(GameServiceSaveStatus)> cb);
};

// The save manager's view of the cloud: the facade above.
class GameServicesCloudSave final : public ICloudSave {
public:
    bool HasData() const override;
    CloudData GetCloudData() const override;
    void Save(const CloudData& data, std::function<void(CloudSaveStatus)> onResult) override;
    void Delete(std::function<void(bool)> callback) override;
};

}  // namespace morvessa
