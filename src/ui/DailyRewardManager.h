#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "engine/Component.h"
#include "engine/Installed.h"
#include "meta/EggContent.h"
#include "util/DateTime.h"

namespace morvessa {

class SaveData;

// The gifts of the 2nd, 3rd and 4th calendar day on which the game is
// opened. Kept for the whole run (first instance wins); checks once, at its
// first frame, after the saved record is loaded.
class DailyRewardManager : public engine::Component {
public:
    static inline DailyRewardManager* instance = nullptr;
    // Visit day -> gift.
    static const std::map<std::int32_t, EggContent> gifts;

    static constexpr float kShowDelay = 0.5f;  // real seconds

    // Kept by the app's hook states (a test's own in tests).
    struct State {
        std::function<DateTime()> deviceNow;
    };
    static State& state() { return engine::Installed<State>::Get(); }
    // The device's local date-time: deviceNow when set (tests), else the
    // inventory's "now".
    static std::function<DateTime()>& deviceNow() { return state().deviceNow; }
    static DateTime DeviceNow();

    // Counts today as a visit day when it is later than the last visit, and
    // tells which visit day's gift is due (not yet given), if any. Changes
    // only the record's visit fields; does not save.
    static std::optional<std::int32_t> RegisterVisit(SaveData& record, DateTime today);
    // The gift panel closed: gives the gift, records it as given, then
    // WriteInventory and Save. A day already given gives nothing again.
    static void GiveGift(std::int32_t visitDay);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The visit day whose panel is waiting to be shown or is showing.
    std::optional<std::int32_t> pendingGift() const { return pending_; }

private:
    std::optional<std::int32_t> pending_;
};

}  // namespace morvessa
