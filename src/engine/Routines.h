#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;

// Which clock a routine's steps follow.
//  Game:    once per frame with the frame's game delta (time.deltaTime());
//           at timeScale 0 it still steps, with dt 0, and must not finish
//           on its own then.
//  Real:    once per frame with the frame's unscaled delta.
//  Physics: once per physics step with the fixed step (0.02 s); no steps at
//           timeScale 0, since no physics step runs.
enum class TimeDomain { Game, Real, Physics };

// Names one started routine. Copyable; stopping it twice, after it finished
// or after its owner died is harmless. The default handle names nothing.
struct RoutineHandle {
    std::uint64_t id = 0;

    bool valid() const { return id != 0; }
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// A step returns true when the routine is done (it is then never called again).
using RoutineStep = std::function<bool(float dt)>;

// The engine's list of running routines (engine.routines()); components use
// Component::StartRoutine / StopRoutine / Delay instead of this directly.
//
// When steps run:
// - Starting runs nothing at once. A routine started during frame N (in any
//   phase, including from another routine's step) gets its first step in
//   frame N+1: Game/Real in that frame's routine phase, Physics in that
//   frame's first physics step. Started before the first frame, it first
//   steps in frame 1.
// - So "do X now, then each following frame advance by the frame's delta" is
//   written as: do X, then StartRoutine. A Delay(s) started at game time t
//   runs its action in the first frame whose game time reaches t + s.
// - Game and Real routines of one frame run in start order, all Game/Real
//   together; Physics routines run after every FixedUpdate of the step.
// - A routine whose owner is being destroyed, or whose owner's object is
//   deactivated, is stopped without further steps. Disabling the component
//   alone does not stop it. A step may start and stop routines (itself too).
class Routines {
public:
    Routines() = default;
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;

    // `owner` may be null for engine-owned routines.
    RoutineHandle Start(Component* owner, RoutineStep step, TimeDomain domain, std::int64_t currentFrame);
    // Returns true when it was running.
    bool Stop(RoutineHandle handle);
    void StopOwnedBy(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t runningCount() const;

    // Frame step 4: every Game and Real routine started before `currentFrame`,
    // in start order.
    void RunPerFrame(float gameDt, float realDt, std::int64_t currentFrame);
    // Inside a physics step: every Physics routine started before `currentFrame`.
    void RunPhysics(float dt, std::int64_t currentFrame);
    // Drops every routine (engine shutdown).
    void Clear();

private:
    struct Entry {
        std::uint64_t id = 0;
        Component* owner = nullptr;
        RoutineStep step;
        TimeDomain domain = TimeDomain::Game;
        std::int64_t startFrame = 0;
        bool alive = true;
    };

    template <class DtFor>
    void RunWhere(DtFor dtFor, std::int64_t currentFrame);
    void Compact();

    // unique_ptr so an entry stays put while its step runs and adds routines.
    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t lastId_ = 0;
    int running_ = 0;  // nesting depth of Run
    bool dirty_ = false;
};

}  // namespace engine
