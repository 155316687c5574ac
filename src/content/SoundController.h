#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Routines.h"
#include "core/Enumerations.h"

namespace engine {
class Audio;
class AudioSource;
}

namespace morvessa {

enum class SelectedAudio : int { MAIN = 0, BATTLE = 1 };

// The music: a menu track and a level track, cross-faded when a navigation
// enters or leaves a level, ducked while the level celebrates, and the whole
// sound faded out/in when the player switches sound off/on.
//
// One per process (the first instance is kept across scene changes, later
// ones destroy their own object). Every fade runs in real time, so it goes on
// while the game is paused with time scale 0.
class SoundController : public engine::Component {
public:
    struct AudioData {
        float volume = 1.f;
        float pitch = 1.f;
    };

    static SoundController* instance;

    // Settings. When left null, Start creates two looping sources playing the
    // clips "music_main" and "music_battle" on child objects.
    engine::AudioSource* source1 = nullptr;  // main-menu music
    engine::AudioSource* source2 = nullptr;  // in-level music
    float fadeTime = 1.f;
    float crossFadeTime = 1.f;
    float lowerFadeTime = 0.5f;

    // Whether the player's sound setting is on (stored by the device
    // settings); sound counts as on while this is unset.
    std::function<bool()> soundActive;

    SelectedAudio selectedAudio = SelectedAudio::MAIN;
    AudioData audioData1;
    AudioData audioData2;
    float originalVolume = 1.f;

    // The level's ducking; each reaches the instance and does nothing without one.
    static void LowerVolumeForSeconds(float seconds, float volumePercent);
    static void LowerVolume(float volumePercent);
    static void ResetVolume();

    // Handler of the settings event: only SOUND matters.
    void SettingsChanged(SettingType settingId);
    // Called by the navigation when it starts moving from one scene to another.
    void ChangedScene(const std::string& prevScene, const std::string& currentScene);

    // Track changes; each fade lasts crossFadeTime.
    void SwitchTrack();
    void CrossFade(engine::AudioSource* current, engine::AudioSource* substitute);
    void FadeIn(engine::AudioSource* source);
    void FadeOut(engine::AudioSource* source);

    // The track of selectedAudio.
    engine::AudioSource* currentSource() const;
    bool masterFadeRunning() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void InstanceLowerVolumeForSeconds(float seconds, float volumePercent);
    void InstanceLowerVolume(float volumePercent);
    void InstanceResetVolume();
    void EnsureSources();
    const AudioData& RecordedData(const engine::AudioSource* source) const;
    void Restore(engine::AudioSource* source);

    // Value fades on one source; a new fade on a source replaces the running one
    // (two fades writing the same volume would fight, and a stale fade-out
    // would stop music that was just faded back in).
    void FadeOutSound(engine::AudioSource* source, float time);
    void FadeInSound(engine::AudioSource* source, float time);
    void FadeSound(engine::AudioSource* source, float from, float to, float duration);
    // A running fade on one source, and the volume the source is to keep once
    // it is over (a fade-out restores the volume it started from).
    struct SourceFade {
        engine::RoutineHandle handle;
        float restVolume = 1.f;
    };
    SourceFade* FadeSlot(const engine::AudioSource* source);
    // Stops the source's running fade; returns the volume that fade would have
    // left, or the source's current volume when none ran.
    float TakeOverFade(engine::AudioSource* source);
    // Animates the source's volume linearly in real time; `onEnd` runs after
    // the last value was set.
    void StartSourceFade(engine::AudioSource* source, float from, float to, float duration, float restVolume,
                         std::function<void()> onEnd);
    void FadeMaster(float from, float to, float duration, bool pauseAtEnd);
    bool SoundOn() const;
    engine::Audio* AudioSystem() const;

    engine::RoutineHandle masterFade_;
    SourceFade fade1_;
    SourceFade fade2_;
    bool claimed_ = false;
};

}  // namespace morvessa
