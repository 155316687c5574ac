/*
 * Keeps one component's playback state and borrows a mixer channel from the Audio system while it
 * plays. Awake registers the source, which has to happen before Play can be heard; OnDestroy
 * unregisters it and forgets the system, so the destructor has work only if that did not run.
 * Without a system or channel, channel_ stays -1 and the state changes as usual.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SoundSynth.h"

namespace engine {

AudioSource::~AudioSource() {
    if (audio_) audio_->Unregister(this);
}

void AudioSource::Awake() {
    audio_ = engine().GetSystem<Audio>();
    if (audio_) audio_->Register(this);
}

void AudioSource::Start() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Stop();
    if (audio_) audio_->Unregister(this);
    audio_ = nullptr;
}

// Halts nothing and does not touch the set of sources, which Audio is walking when it calls this.
void AudioSource::Detach() {
    channel_ = -1;
    audio_ = nullptr;
}

void AudioSource::SetVolume(float volume) {
    volume_ = Clamp01(std::isfinite(volume) ? volume : 0.f);
    if (audio_) audio_->ApplyVolume(*this);
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, 0.25f, 4.f) : 1.f;
}

void AudioSource::Play() {
    if (audio_ && channel_ >= 0) audio_->HaltChannel(channel_);
    channel_ = -1;
    const AudioClip* c = SoundSynth::Get(clip);
    length_ = c ? c->lengthSeconds() : 0.f;
    playing_ = true;
    paused_ = false;
    position_ = 0.f;
    // StartChannel reads paused_ and ApplyVolume needs channel_, so the state is reset first and
    // the volume comes last.
    if (audio_) {
        channel_ = audio_->StartChannel(*this);
        audio_->ApplyVolume(*this);
    }
}

void AudioSource::Stop() {
    if (audio_ && channel_ >= 0) audio_->HaltChannel(channel_);
    channel_ = -1;
    playing_ = false;
    paused_ = false;
    position_ = 0.f;
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    if (audio_ && channel_ >= 0) audio_->PauseChannel(channel_, true);
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    // Stays silent if the whole system is halted; ApplyPause resumes the channel later.
    if (audio_ && channel_ >= 0) audio_->PauseChannel(channel_, audio_->halted());
}

}  // namespace engine
