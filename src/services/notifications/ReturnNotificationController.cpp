/*
 * Schedules the reminders and the lives notice through the service held in the installed State.
 * When loading finishes, OnGameInitiated first shows what came due and then schedules the
 * reminders, and each return from a pause schedules them again. The ids are fixed, so a new round
 * replaces the previous one instead of adding to it.
 */
#include "services/notifications/ReturnNotificationController.h"

#include "content/LocalizationManager.h"
#include "engine/Installed.h"
#include "engine/Singleton.h"
#include "meta/LoadManager.h"
#include "persistence/LocalStorage.h"
#include "util/WallClock.h"

namespace morvessa {

ReturnNotificationController::State& ReturnNotificationController::state() { return engine::Installed<State>::Get(); }

bool ReturnNotificationController::NotificationsOn() {
    // The order matters: the setting is read only after the service and the storage are known to
    // be there.
    return state().service && LocalStorage::IsInitialized() && LocalStorage::GetSetting(SettingType::NOTIFICATION);
}

void ReturnNotificationController::ScheduleReturn() {
    if (!initiated || !NotificationsOn()) return;
    const std::string title = LocalizationManager::GetLocalizedValue("return_notification_title");
    const std::string message = LocalizationManager::GetLocalizedValue("return_notification_message");
    const DateTime now = WallClock::LocalNow();
    int id = kFirstReturnId;
    // Ids and hours advance together: id 1 comes after 24 hours (86400 seconds), id 5 after 336.
    for (int hours : kReturnHours) {
        state().service->Schedule({id++, title, message, kDefaultChannel, now.AddSeconds(hours * 3600.0)});
    }
}

void ReturnNotificationController::ScheduleLivesRefilled(DateTime when) {
    // Being static, this can be called with no controller alive; it then does nothing.
    if (!instance || !instance->initiated || !NotificationsOn()) return;
    CancelRefillNotification();
    state().service->Schedule({kLivesRefilledId, LocalizationManager::GetLocalizedValue("return_notification_title"),
                               LocalizationManager::GetLocalizedValue("life_refill_notification_message"),
                               kLivesChannel, when});
    state().refillNotification = kLivesRefilledId;
}

void ReturnNotificationController::CancelRefillNotification() {
    State& s = state();
    if (s.refillNotification && s.service) s.service->Cancel(*s.refillNotification);
}

void ReturnNotificationController::OnGameInitiated() {
    initiated = true;
    // Notices the device could not show while the game was closed come first.
    if (State& s = state(); s.service) {
        const std::vector<LocalNotification> due = s.service->TakeDue(WallClock::LocalNow());
        if (!due.empty() && s.showDue) s.showDue(due);
    }
    // Has to follow TakeDue: it reuses ids 1 to 5, so a stored reminder that had come due would be
    // replaced before it was shown.
    ScheduleReturn();
}

void ReturnNotificationController::Awake() { engine::ClaimInstance(this, instance); }

void ReturnNotificationController::OnEnable() {
    if (instance != this) return;  // a duplicate on its way out
    LoadManager::OnGameInitiated().Add([this] { OnGameInitiated(); }, this);
}

// The handler captures this, so it must not stay in the event once the component is disabled.
void ReturnNotificationController::OnDisable() { LoadManager::OnGameInitiated().RemoveAll(this); }

void ReturnNotificationController::OnDestroy() { engine::ReleaseInstance(this, instance); }

void ReturnNotificationController::OnApplicationPause(bool paused) {
    if (!paused && initiated) ScheduleReturn();
}

}  // namespace morvessa
