#pragma once

// A short message over every screen: a banner at the top that stays for a
// few seconds of real time, then removes itself. It lives outside the scenes,
// so a scene change under it does not cut it short. Used for notices the
// device could not show while the game was closed.

#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Engine;
}

namespace morvessa {

struct LocalNotification;

class NoticeToast : public engine::Component {
public:
    static constexpr float kSeconds = 8.f;
    static constexpr int kSortingOrder = 900;

    float secondsLeft = kSeconds;

    // One banner for `title` and its lines (identical lines once each).
    static NoticeToast* Show(engine::Engine& engine, const std::string& title, const std::vector<std::string>& lines);
    // The notices' messages under the first one's title.
    static NoticeToast* ShowNotices(engine::Engine& engine, const std::vector<LocalNotification>& notices);

    void Update() override;
};

}  // namespace morvessa
