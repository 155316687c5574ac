/*
 * Fades music volumes with routines that step once per frame in real time. Start creates the
 * missing sources, records the volume and pitch of both, then fades the first one in; scene
 * changes and ducking later work from those records. A fade on a source first goes through
 * TakeOverFade, which cancels the running one, and then fills that source's slot with the new
 * routine and the volume to keep afterwards. The master volume has its own fade and handle, so
 * switching sound off and a cross-fade can run side by side.
 */
#include "content/SoundController.h"

#include <algorithm>
#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Singleton.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"

namespace morvessa {

SoundController* SoundController::instance = nullptr;

namespace {

constexpr const char* kLevelScene = "player1";

// Linear value animation over real seconds: `apply` sees every value; the
// last call gets exactly `to`, then the routine ends. The first value (`from`)
// is applied by the caller at once, since a routine only steps from the next frame.
engine::RoutineStep LinearFade(float from, float to, float duration, std::function<void(float)> apply,
                               std::function<void()> onEnd) {
    // The elapsed time sits behind a shared pointer because the lambda is not mutable and still
    // has to add to it at each step.
    auto elapsed = std::make_shared<double>(0.0);
    return [=](float dt) {
        *elapsed += dt;
        // The small tolerance ends the fade on a frame whose summed dt falls short of the duration
        // only through rounding. A zero or negative duration finishes at the first step and never
        // reaches the division below.
        if (duration <= 0.f || *elapsed >= duration - 1e-6) {
            apply(to);
            // Runs after the final value, so a fade-out can put the resting volume back without
            // apply(0) overwriting it.
            if (onEnd) onEnd();
            return true;
        }
        // From 0.8 to 0 over 1 s, after 0.25 s: t is 0.25 and the value is 0.6.
        const float t = static_cast<float>(*elapsed / duration);
        apply(from + (to - from) * t);
        return false;
    };
}

}  // namespace

void SoundController::Awake() { claimed_ = engine::ClaimInstance(this, instance); }

void SoundController::OnDestroy() { engine::ReleaseInstance(this, instance); }

engine::Audio* SoundController::AudioSystem() const { return engine().GetSystem<engine::Audio>(); }

bool SoundController::SoundOn() const { return soundActive ? soundActive() : true; }

void SoundController::EnsureSources() {
    auto make = [this](const char* name, const char* clip) {
        engine::GameObject* child = gameObject()->scene().CreateObject(name, gameObject());
        auto* source = child->AddComponent<engine::AudioSource>();
        source->clip = clip;
        source->loop = true;
        return source;
    };
    // Only a source left null is created; one assigned beforehand keeps its own clip and loop
    // setting.
    if (!source1) source1 = make("MainMusic", "music_main");
    if (!source2) source2 = make("LevelMusic", "music_battle");
}

void SoundController::Start() {
    // An instance that failed the claim must not build a second pair of music sources or start
    // playing.
    if (!claimed_) return;
    EnsureSources();
    engine::Audio* audio = AudioSystem();
    originalVolume = audio ? audio->GetMasterVolume() : 1.f;
    // Recorded before the first fade: FadeInSound below sets source1 to 0, and a record read after
    // that would make each later restore silent.
    audioData1 = {source1->volume(), source1->pitch()};
    audioData2 = {source2->volume(), source2->pitch()};
    if (!SoundOn() && audio) audio->PauseAll(true);
    FadeInSound(source1, crossFadeTime);
}

engine::AudioSource* SoundController::currentSource() const {
    return selectedAudio == SelectedAudio::MAIN ? source1 : source2;
}

bool SoundController::masterFadeRunning() const { return IsRoutineRunning(masterFade_); }

const SoundController::AudioData& SoundController::RecordedData(const engine::AudioSource* source) const {
    return source == source2 ? audioData2 : audioData1;
}

void SoundController::Restore(engine::AudioSource* source) {
    if (!source) return;
    const AudioData& data = RecordedData(source);
    source->SetVolume(data.volume);
    source->SetPitch(data.pitch);
}

// --- settings -----------------------------------------------------------------

void SoundController::SettingsChanged(SettingType settingId) {
    if (settingId != SettingType::SOUND) return;
    // A fade-out still running must not pause the audio after it was turned back on.
    StopRoutine(masterFade_);
    masterFade_ = {};
    if (SoundOn()) {
        // The sources have to run again before the master volume rises, or the fade-in would pass
        // unheard.
        if (engine::Audio* audio = AudioSystem()) audio->PauseAll(false);
        FadeMaster(0.f, originalVolume, fadeTime, false);
    } else {
        FadeMaster(originalVolume, 0.f, fadeTime, true);
    }
}

void SoundController::FadeMaster(float from, float to, float duration, bool pauseAtEnd) {
    engine::Audio* audio = AudioSystem();
    if (!audio) return;
    audio->SetMasterVolume(from);
    masterFade_ = StartRoutine(
        LinearFade(from, to, duration, [audio](float v) { audio->SetMasterVolume(v); },
                   [audio, pauseAtEnd] {
                       // Runs once the volume has reached its target, so the music dies away
                       // before it is paused instead of being cut off.
                       if (pauseAtEnd) audio->PauseAll(true);
                   }),
        engine::TimeDomain::Real);
}

// --- tracks -------------------------------------------------------------------

void SoundController::ChangedScene(const std::string& /*prevScene*/, const std::string& currentScene) {
    if (!source1 || !source2) return;
    // Only entering or leaving the level scene changes the track; a move between two other scenes
    // finds MAIN selected and does nothing.
    if (currentScene == kLevelScene) {
        if (selectedAudio != SelectedAudio::MAIN) return;
        // Puts the recorded volume and pitch back before the fade. With no fade running,
        // FadeInSound rises to the source's current volume, so a track left at 0.3 by LowerVolume
        // would otherwise come back at 0.3.
        Restore(source2);
        CrossFade(source1, source2);
        selectedAudio = SelectedAudio::BATTLE;
    } else if (selectedAudio == SelectedAudio::BATTLE) {
        Restore(source1);
        CrossFade(source2, source1);
        selectedAudio = SelectedAudio::MAIN;
    }
}

// Skips Restore, unlike ChangedScene, so the incoming track keeps the level it was left with.
void SoundController::SwitchTrack() {
    if (!source1 || !source2) return;
    if (selectedAudio == SelectedAudio::MAIN) {
        CrossFade(source1, source2);
        selectedAudio = SelectedAudio::BATTLE;
    } else {
        CrossFade(source2, source1);
        selectedAudio = SelectedAudio::MAIN;
    }
}

void SoundController::CrossFade(engine::AudioSource* current, engine::AudioSource* substitute) {
    FadeOut(current);
    FadeIn(substitute);
}

void SoundController::FadeIn(engine::AudioSource* source) { FadeInSound(source, crossFadeTime); }

void SoundController::FadeOut(engine::AudioSource* source) { FadeOutSound(source, crossFadeTime); }

// --- ducking ------------------------------------------------------------------

void SoundController::LowerVolumeForSeconds(float seconds, float volumePercent) {
    if (instance) instance->InstanceLowerVolumeForSeconds(seconds, volumePercent);
}

void SoundController::LowerVolume(float volumePercent) {
    if (instance) instance->InstanceLowerVolume(volumePercent);
}

void SoundController::ResetVolume() {
    if (instance) instance->InstanceResetVolume();
}

void SoundController::InstanceLowerVolumeForSeconds(float seconds, float volumePercent) {
    engine::AudioSource* source = currentSource();
    if (!source) return;
    const float recorded = RecordedData(source).volume;
    const float target = recorded * volumePercent;
    // Half the time is the upper limit, so that the way down and the way up both fit. With
    // lowerFadeTime 0.5, a 3 s dip is 0.5 down, 2 held and 0.5 up; a 0.6 s dip is 0.3 down and 0.3
    // up with no hold.
    const float fade = std::min(lowerFadeTime, seconds / 2.f);
    TakeOverFade(source);
    // Read after the running fade is stopped, so the dip starts from the level that fade had
    // reached and the volume does not jump.
    const float from = source->volume();
    // Down, hold, and back up as one routine, so a later fade on this track
    // (a scene change) also cancels the pending return.
    source->SetVolume(from);
    auto elapsed = std::make_shared<double>(0.0);
    const double upAt = seconds - fade;
    SourceFade* slot = FadeSlot(source);
    // The recorded volume, not the current one, so that a fade which cuts the dip short still
    // knows the full level to come back to.
    slot->restVolume = recorded;
    slot->handle = StartRoutine(
        [=](float dt) {
            *elapsed += dt;
            const double e = *elapsed;
            if (e >= seconds - 1e-6) {
                source->SetVolume(recorded);
                return true;
            }
            if (e >= upAt) {
                // With 0.8 recorded, a target of 0.2 and a 3 s dip, upAt is 2.5; at 2.75 s t is
                // 0.5 and the volume is 0.5.
                const float t = fade > 0.f ? static_cast<float>((e - upAt) / fade) : 1.f;
                source->SetVolume(target + (recorded - target) * std::min(t, 1.f));
            } else if (e < fade) {
                source->SetVolume(from + (target - from) * static_cast<float>(e / fade));
            } else {
                source->SetVolume(target);
            }
            return false;
        },
        engine::TimeDomain::Real);
}

void SoundController::InstanceLowerVolume(float volumePercent) {
    engine::AudioSource* source = currentSource();
    if (!source) return;
    // The factor applies to the recorded volume, not the current one, so two calls with 0.5 leave
    // the track at half, not at a quarter.
    FadeSound(source, source->volume(), RecordedData(source).volume * volumePercent, lowerFadeTime);
}

void SoundController::InstanceResetVolume() {
    engine::AudioSource* source = currentSource();
    if (!source) return;
    FadeSound(source, source->volume(), RecordedData(source).volume, lowerFadeTime);
}

// --- value fades on one source ------------------------------------------------

SoundController::SourceFade* SoundController::FadeSlot(const engine::AudioSource* source) {
    // One slot per track lets both halves of a cross-fade run without cancelling each other.
    return source == source2 ? &fade2_ : &fade1_;
}

float SoundController::TakeOverFade(engine::AudioSource* source) {
    SourceFade* slot = FadeSlot(source);
    // Asked before the stop, since afterwards the routine no longer counts as running and the rest
    // volume would be passed over.
    const bool running = IsRoutineRunning(slot->handle);
    StopRoutine(slot->handle);
    slot->handle = {};
    // A fade-out from 0.8 that is cut at 0.3 returns 0.8; returning 0.3 would make the music
    // quieter with each interrupted change.
    return running ? slot->restVolume : source->volume();
}

// The caller must have called TakeOverFade first. This only overwrites the handle, so an old
// routine would go on writing the volume.
void SoundController::StartSourceFade(engine::AudioSource* source, float from, float to, float duration,
                                      float restVolume, std::function<void()> onEnd) {
    source->SetVolume(from);
    SourceFade* slot = FadeSlot(source);
    slot->restVolume = restVolume;
    slot->handle = StartRoutine(
        LinearFade(from, to, duration, [source](float v) { source->SetVolume(v); }, std::move(onEnd)),
        engine::TimeDomain::Real);
}

void SoundController::FadeOutSound(engine::AudioSource* source, float time) {
    if (!source) return;
    // The volume to come back to is the one the track had before any fade
    // that is being cut short here.
    const float rest = TakeOverFade(source);
    StartSourceFade(source, source->volume(), 0.f, time, rest, [source, rest] {
        // Stops before the volume goes back up, so the restored level is not heard. The next
        // fade-in then reads that level from the source.
        source->Stop();
        source->SetVolume(rest);
    });
}

void SoundController::FadeInSound(engine::AudioSource* source, float time) {
    if (!source) return;
    // Read before StartSourceFade sets the volume to 0, or the track would fade in to silence.
    const float rest = TakeOverFade(source);
    source->Play();
    StartSourceFade(source, 0.f, rest, time, rest, nullptr);
}

void SoundController::FadeSound(engine::AudioSource* source, float from, float to, float duration) {
    if (!source) return;
    TakeOverFade(source);
    // The target is also the rest volume, so a track lowered this way keeps the low level as its
    // own until ResetVolume or Restore raises it.
    StartSourceFade(source, from, to, duration, to, nullptr);
}

}  // namespace morvessa
