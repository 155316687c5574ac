#pragma once

#include <functional>

#include "engine/Event.h"
#include "engine/Installed.h"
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
    // Kept by the app's hook states (a test's own in tests).
    struct State {
        std::function<HornReport(engine::GameObject&)> reportOf;
    };
    static State& state() { return engine::Installed<State>::Get(); }
    static std::function<HornReport(engine::GameObject&)>& reportOf() { return state().reportOf; }
    static HornReport ReportOf(engine::GameObject& horn) {
        const auto& read = reportOf();
        return read ? read(horn) : HornReport{};
    }
};

}  // namespace morvessa
