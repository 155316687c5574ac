#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {

class Audio;

// Plays one named clip (see SoundSynth) through the engine's Audio system.
// Volume changes apply to the sound that is playing at once; a pitch change
// takes effect at the next Play (pitch is done by resampling the clip).
// Disabling or destroying the component stops it.
class AudioSource : public Component {
public:
    std::string clip;
    bool loop = false;
    bool playOnAwake = false;  // starts in Start, like a scene's ambient sound

    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);  // clamped to 0.25..4

    // Starts the clip from its beginning (restarts when already playing).
    void Play();
    void Stop();
    // Pause keeps the position; UnPause continues from it. UnPause on a
    // stopped source does nothing.
    void Pause();
    void UnPause();
    // Playing and not paused by Pause(); PauseAll of the system does not change it.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    // Seconds into the clip (of the clip's own time, before pitch).
    float playbackTime() const { return position_; }

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~AudioSource() override;

private:
    friend class Audio;

    void Detach();  // the Audio system goes away first

    Audio* audio_ = nullptr;
    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool playing_ = false;
    bool paused_ = false;
    float position_ = 0.f;
    float length_ = 0.f;  // clip length in seconds, 0 when the clip is unknown
    int channel_ = -1;
};

}  // namespace engine
