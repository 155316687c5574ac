#pragma once

// Reminds the player to come back (a day, two days, five days, a week and
// two weeks after the last start or return to the game) and tells them when
// their lives are full again, through the device's local notifications.
// Nothing is scheduled before the game has finished loading, nor while the
// player has switched notifications off.
//
// The first instance is kept across scenes; later ones destroy themselves.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "services/notifications/LocalNotification.h"

namespace morvessa {

class ReturnNotificationController : public engine::Component {
public:
    static constexpr int kDefaultChannel = 0;
    static constexpr int kLivesChannel = 2;
    // The reminders take the ids 1..5; the lives notice has one of its own.
    static constexpr int kFirstReturnId = 1;
    static constexpr int kLivesRefilledId = 10;
    static constexpr int kReturnHours[] = {24, 48, 120, 168, 336};

    // What the game's services keep for the notices of this run.
    struct State {
        std::shared_ptr<INotificationService> service;
        // The scheduled lives notice.
        std::optional<int> refillNotification;
        // Shows notices that came due while the game was closed (a toast).
        std::function<void(const std::vector<LocalNotification>&)> showDue;
    };
    static State& state();

    static inline ReturnNotificationController* instance = nullptr;
    // Set once the start-up has finished loading.
    bool initiated = false;

    void ScheduleReturn();
    // `when` is the device's local time at which the lives are full.
    static void ScheduleLivesRefilled(DateTime when);
    static void CancelRefillNotification();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void OnGameInitiated();
    static bool NotificationsOn();
};

}  // namespace morvessa
