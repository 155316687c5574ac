/*
 * Links a component to the engine through its owning object: enabling, routines, delays and
 * failure logging. The live_ flag, shared with the engine's frame loop, pairs each OnEnable with
 * one OnDisable. Delay builds a step that returns true once its action has run and hands it to
 * StartRoutine.
 */
#include "engine/Component.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

// These three dereference gameObject_ unchecked, so they must not be called from a component's
// constructor.
Transform& Component::transform() const { return gameObject_->transform(); }
Engine& Component::engine() const { return gameObject_->engine(); }
Time& Component::time() const { return engine().time(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!gameObject_) return;
    if (enabled) {
        // Before Awake, or while the object is inactive, only enabled_ changes and OnEnable is not
        // delivered here.
        if (awoken_ && !live_ && !gameObject_->IsDestroyed() && gameObject_->activeInHierarchy()) {
            // Set before the call, so a SetEnabled(false) made inside OnEnable finds a live
            // component and delivers OnDisable.
            live_ = true;
            Guarded(*this, "OnEnable", [&] { OnEnable(); });
        }
    } else if (live_) {
        live_ = false;
        Guarded(*this, "OnDisable", [&] { OnDisable(); });
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && !gameObject_->IsDestroyed() && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(RoutineStep step, TimeDomain domain) {
    if (!gameObject_ || gameObject_->IsDestroyed() || !gameObject_->activeInHierarchy()) return {};
    Engine& e = engine();
    return e.routines().Start(this, std::move(step), domain, e.currentFrame());
}

void Component::StopRoutine(RoutineHandle handle) {
    if (!gameObject_ || !handle) return;
    engine().routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (gameObject_) engine().routines().StopOwnedBy(this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
    return gameObject_ && engine().routines().IsRunning(handle);
}

RoutineHandle Component::Delay(float seconds, std::function<void()> action, TimeDomain domain) {
    if (!action) return {};
    // Negative waits become 0; 0.5 s gives 500000.
    const std::int64_t wait = std::llround(std::max(0.f, seconds) * 1e6);
    Time& t = time();
    if (domain == TimeDomain::Physics) {
        return StartRoutine(
            [wait, elapsed = std::int64_t{0}, action = std::move(action)](float) mutable {
                // Counts physics steps instead of reading a clock: with 0.02 s steps, a wait of
                // 50000 µs ends on the third step, when elapsed reaches 60000.
                elapsed += Time::kFixedStepMicros;
                if (elapsed < wait) return false;
                action();
                return true;
            },
            domain);
    }
    // Compared against the time keeper in microseconds rather than summing
    // float deltas, so a delay ends in the same frame on every run.
    const bool game = domain == TimeDomain::Game;
    // Taken at the call, so time passing before the first check counts toward the wait.
    const std::int64_t start = game ? t.timeMicros() : t.unscaledTimeMicros();
    return StartRoutine(
        [&t, game, start, wait, action = std::move(action)](float) {
            const std::int64_t now = game ? t.timeMicros() : t.unscaledTimeMicros();
            if (now - start < wait) return false;
            action();
            return true;
        },
        domain);
}

void Component::LogFailure(const Component* c, const char* moment, const char* what) noexcept {
    // Guarded calls this from its catch handlers and both are noexcept, so an exception escaping
    // here would end the program; a failure to build or write the message is swallowed instead.
    try {
        if (!c) {
            spdlog::error("{} of a listener failed: {}", moment, what);
            return;
        }
        const std::string object = c->gameObject_ ? c->gameObject_->name : std::string("<detached>");
        spdlog::error("{} of a component on '{}' failed: {}", moment, object, what);
    } catch (...) {
    }
}

}  // namespace engine
