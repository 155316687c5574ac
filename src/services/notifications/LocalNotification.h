#pragma once

// The device's local notifications as the game sees them: a notice at a
// local date and time, with a title and a message, on one of the game's
// channels, cancelled by its id.

#include <string>
#include <vector>

#include "util/DateTime.h"

namespace morvessa {

struct LocalNotification {
    int id = 0;
    std::string title;
    std::string message;
    int channel = 0;  // index into the game's channels
    DateTime when;    // local date and time

    bool operator==(const LocalNotification&) const = default;
};

class INotificationService {
public:
    virtual ~INotificationService() = default;
    // A notice with the id of one already scheduled replaces it.
    virtual void Schedule(const LocalNotification& notice) = 0;
    virtual void Cancel(int id) = 0;
    // Notices that came due while nobody could show them (the game was
    // closed and the device has no service to show them by itself); each is
    // handed out once. Empty for a service that shows its notices itself.
    virtual std::vector<LocalNotification> TakeDue(DateTime now) = 0;
};

}  // namespace morvessa
