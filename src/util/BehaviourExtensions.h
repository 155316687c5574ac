#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Routines.h"
#include "util/EaseUtil.h"

namespace engine {
class AudioSource;
}

namespace morvessa {

// Timed actions and value animations owned by a component. Each returns the
// routine's handle so the owner can stop it early; deactivating or destroying
// the owner's object stops it too, without running the remaining steps.
//
// Game-time routines stand still while the time scale is 0 (paused game);
// real-time ones keep going. Nothing starts counting in the frame of the call:
// the first frame that counts is the next one.
class BehaviourExtensions {
public:
    BehaviourExtensions() = delete;

    using Action = std::function<void()>;
    using ValueAction = std::function<void(float)>;

    static engine::RoutineHandle Delay(engine::Component& owner, float seconds, Action action);
    static engine::RoutineHandle DelayRealtime(engine::Component& owner, float seconds, Action action);

    // Calls updateAction(init) at once, then once per frame with the eased
    // value until `time` has passed (the last update shows `end`), then
    // completeAction(end) one frame later. Without updateAction nothing starts
    // and an empty handle comes back.
    static engine::RoutineHandle AnimateValue(engine::Component& owner, float init, float end, float time,
                                              EaseMode easing, ValueAction updateAction,
                                              ValueAction completeAction = nullptr);
    static engine::RoutineHandle AnimateRealtime(engine::Component& owner, float init, float end, float time,
                                                 EaseMode easing, ValueAction updateAction,
                                                 ValueAction completeAction = nullptr);

    // Volume fades in real time, linear. The audio source must outlive the
    // fade; put it on the owner's object (or a child) so both go together.
    static engine::RoutineHandle FadeOutSound(engine::Component& owner, engine::AudioSource& audio, float time);
    static engine::RoutineHandle FadeInSound(engine::Component& owner, engine::AudioSource& audio, float time);
    static engine::RoutineHandle FadeSound(engine::Component& owner, engine::AudioSource& audio, float from,
                                           float to, float duration);

private:
    static engine::RoutineHandle StartDelay(engine::Component& owner, float seconds, Action action,
                                            engine::TimeDomain domain);
    static engine::RoutineHandle StartAnimation(engine::Component& owner, float init, float end, float time,
                                                EaseMode easing, ValueAction updateAction,
                                                ValueAction completeAction, engine::TimeDomain domain);
};

}  // namespace morvessa
