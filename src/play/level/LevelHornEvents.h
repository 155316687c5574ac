#pragma once

#include <functional>

#include "engine/Event.h"
#include "core/Enumerations.h"

namespace engine {
class GameObject;
}

namespace morvessa {

// What the level controller reads of one horn.
struct HornReport {
    HornType type = HornType::NORMAL;
    // Balls the horn broke in its flight.
    int ballsBroken = 0;
};

// A horn left the launcher / a horn ended (stopped, died or left the field).
// Horns raise these; the level controller and the star score follow them.
class LevelHornEvents {
public:
    LevelHornEvents() = delete;

    static inline engine::Event<const HornReport&> OnHornSpawned;
    static inline engine::Event<const HornReport&> OnHornDestroyed;

    // How to read a horn object still in flight (the horns set it); unset,
    // a plain horn that broke nothing.
    static inline std::function<HornReport(engine::GameObject&)> reportOf;
    static HornReport ReportOf(engine::GameObject& horn) { return reportOf ? reportOf(horn) : HornReport{}; }
};

}  // namespace morvessa
