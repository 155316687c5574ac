/*
 * Turns delays and value animations into routines on the owning component. The public delay calls
 * differ only in time domain and meet in StartDelay; the animation calls likewise meet in
 * StartAnimation, which shows the first value at once and leaves the rest to a per-frame step. The
 * sound fades are built on the real-time animation: its updates set the volume and its completion
 * settles the final state.
 */
#include "util/BehaviourExtensions.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "engine/audio/AudioSource.h"

namespace morvessa {

engine::RoutineHandle BehaviourExtensions::Delay(engine::Component& owner, float seconds, Action action) {
    return StartDelay(owner, seconds, std::move(action), engine::TimeDomain::Game);
}

engine::RoutineHandle BehaviourExtensions::DelayRealtime(engine::Component& owner, float seconds, Action action) {
    return StartDelay(owner, seconds, std::move(action), engine::TimeDomain::Real);
}

engine::RoutineHandle BehaviourExtensions::StartDelay(engine::Component& owner, float seconds, Action action,
                                                      engine::TimeDomain domain) {
    // The component's own delay compares exact microseconds, so a 0.1 s wait
    // does not slip a frame through float rounding.
    return owner.Delay(seconds, [action = std::move(action)] {
        // Calling an empty std::function throws, so a delay without an action simply runs out.
        if (action) action();
    }, domain);
}

engine::RoutineHandle BehaviourExtensions::AnimateValue(engine::Component& owner, float init, float end, float time,
                                                        EaseMode easing, ValueAction updateAction,
                                                        ValueAction completeAction) {
    return StartAnimation(owner, init, end, time, easing, std::move(updateAction), std::move(completeAction),
                          engine::TimeDomain::Game);
}

engine::RoutineHandle BehaviourExtensions::AnimateRealtime(engine::Component& owner, float init, float end,
                                                           float time, EaseMode easing, ValueAction updateAction,
                                                           ValueAction completeAction) {
    return StartAnimation(owner, init, end, time, easing, std::move(updateAction), std::move(completeAction),
                          engine::TimeDomain::Real);
}

engine::RoutineHandle BehaviourExtensions::StartAnimation(engine::Component& owner, float init, float end,
                                                          float time, EaseMode easing, ValueAction updateAction,
                                                          ValueAction completeAction, engine::TimeDomain domain) {
    // Checked first because the value is shown right below; completeAction may be empty and is
    // tested where it is called.
    if (!updateAction) {
        spdlog::error("updateAction is required");
        return {};
    }
    updateAction(init);

    // Routines first step in the next frame, which is exactly where the eased
    // updates begin.
    struct State {
        double elapsed = 0.0;
        bool updatedOnce = false;  // the completion comes the frame after an update
    };
    // Copied into the mutable lambda, so elapsed time carries over from step to step and each
    // animation counts on its own.
    State state;
    return owner.StartRoutine(
        [=, updateAction = std::move(updateAction), completeAction = std::move(completeAction)](float dt) mutable {
            // Tested before time is added, which puts completion one frame after the last update.
            // With time 1 and steps of 0.5, the updates get t = 0.5 and 1, and the third step
            // completes. For time 0 the elapsed test holds from the start, so updatedOnce is what
            // guarantees an update first.
            if (state.updatedOnce && state.elapsed >= time) {
                if (completeAction) completeAction(end);
                return true;
            }
            state.elapsed += dt;
            // A zero-length animation jumps straight to its end value (0/0 must not leak NaN).
            float t = time > 0.f ? std::min(static_cast<float>(state.elapsed / time), 1.f) : 1.f;
            updateAction(init + (end - init) * EaseUtil::Ease(t, easing));
            state.updatedOnce = true;
            return false;
        },
        domain);
}

engine::RoutineHandle BehaviourExtensions::FadeOutSound(engine::Component& owner, engine::AudioSource& audio,
                                                        float time) {
    // Read before the animation starts, since its updates overwrite the volume.
    float original = audio.volume();
    engine::AudioSource* source = &audio;
    return AnimateRealtime(
        owner, original, 0.f, time, EaseMode::LINEAR, [source](float v) { source->SetVolume(v); },
        [source, original](float) {
            // Stopped first, so that restoring the volume is not heard as a burst at the end.
            source->Stop();
            source->SetVolume(original);
        });
}

engine::RoutineHandle BehaviourExtensions::FadeInSound(engine::Component& owner, engine::AudioSource& audio,
                                                       float time) {
    float original = audio.volume();
    engine::AudioSource* source = &audio;
    // AnimateRealtime sets the volume to 0 before it returns, so playback and silence both begin
    // within this call.
    audio.Play();
    return AnimateRealtime(
        owner, 0.f, original, time, EaseMode::LINEAR, [source](float v) { source->SetVolume(v); },
        [source, original](float) { source->SetVolume(original); });
}

// Neither starts nor stops playback. The completion sets `to` itself, because from + (to - from)
// can miss it by a rounding step.
engine::RoutineHandle BehaviourExtensions::FadeSound(engine::Component& owner, engine::AudioSource& audio, float from,
                                                     float to, float duration) {
    engine::AudioSource* source = &audio;
    return AnimateRealtime(
        owner, from, to, duration, EaseMode::LINEAR, [source](float v) { source->SetVolume(v); },
        [source, to](float) { source->SetVolume(to); });
}

}  // namespace morvessa
