#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Installed.h"
#include "engine/Math.h"
#include "engine/Routines.h"

namespace morvessa {

class HornPreviewController;

// The switch control by the launcher: swaps the current and the next horn
// (the queue does the swap on OnHornSwitchClick) and plays the carousel
// animation of the two previews around the control.
class HornSwitcherController : public engine::Component {
public:
    // The player asked for a swap (the queue and the switch tutorials hear it).
    static inline engine::Event<> OnHornSwitchClick;

    // Previews of place 0 and place 1.
    HornPreviewController* preview1 = nullptr;
    HornPreviewController* preview2 = nullptr;
    // False while a swap animates (and a little after).
    bool active = true;

    // Kept by whoever runs the level (the app's hook states, a test's own).
    struct State {
        std::function<bool()> isGameRunning;
    };
    static State& state() { return engine::Installed<State>::Get(); }
    // Whether the level is being played now; unset, the level controller is
    // asked (GameController::IsGameRunning). Test scenes without a level set it.
    static std::function<bool()>& isGameRunning() { return state().isGameRunning; }

    void Start() override;

    // Bound to the control's tap.
    void Switch();

    // Turn of the control for a swap between places at `a` and `b` seen
    // from the control at `c`: a multiple of 45 degrees.
    static float ControlTurn(engine::Vec2 c, engine::Vec2 a, engine::Vec2 b);

private:
    void Animate();

    engine::RoutineHandle reactivate_;
    engine::RoutineHandle turn_;
};

}  // namespace morvessa
