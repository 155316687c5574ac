/*
 * Turns the state of registered sources into SDL_mixer playback and keeps their clocks. Starting a
 * source finds or builds a chunk in the device's format, then reserves a free channel, which stays
 * reserved until HaltChannel even if the mixer has already run out of samples. Advance, called
 * from EndFrame, decides when a one-shot ends, so that timing does not depend on an open device.
 * Pause and volume changes walk the same set of sources and push the combined state to their
 * channels.
 */
#include "engine/audio/Audio.h"

#include "engine/Engine.h"
#include "engine/Time.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/platform/Log.h"

namespace engine {

// A clip converted to the device's format. The chunk points into `bytes`
// (Mix_QuickLoad_RAW does not copy), so both live and die together.
struct Audio::DeviceChunk {
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr;
    // The destructor body runs before the members go, so Mix_FreeChunk still finds the samples in
    // place. It also stops a channel that is playing the chunk, and leaves the buffer to the
    // vector.
    ~DeviceChunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

namespace {

// Pitches that round to the same hundredth share one cached chunk: 1.254 and 1.25 both give 125.
int PitchKey(float pitch) { return static_cast<int>(std::lround(pitch * 100.f)); }

// Linear resampling: playing `pitch` times faster raises the pitch by the
// same factor and shortens the clip.
std::vector<float> Resample(const std::vector<float>& in, float pitch) {
    if (in.empty()) return {};
    const auto outCount = static_cast<std::size_t>(std::max<double>(1.0, std::floor(in.size() / pitch)));
    std::vector<float> out(outCount);
    for (std::size_t i = 0; i < outCount; ++i) {
        const double pos = i * static_cast<double>(pitch);
        const auto j = static_cast<std::size_t>(pos);
        const float t = static_cast<float>(pos - j);
        // Both indices are clamped because a slowed clip reads past its end: two samples at pitch
        // 0.5 are read at 0, 0.5, 1 and 1.5, and the last read repeats the final sample.
        const float a = in[std::min(j, in.size() - 1)];
        const float b = in[std::min(j + 1, in.size() - 1)];
        out[i] = a + (b - a) * t;
    }
    return out;
}

}  // namespace

Audio::Audio(bool openDevice) {
    channelInUse_.assign(kChannels, false);
    if (openDevice) deviceOpen_ = OpenDevice();
}

Audio::~Audio() {
    // Sources may outlive this object; detaching them keeps their destructors from calling
    // Unregister on it.
    for (AudioSource* s : sources_) s->Detach();
    sources_.clear();
    CloseDevice();
}

bool Audio::OpenDevice() {
    // Failing to get sound is never fatal: say so once per run and play silent.
    static bool reported = false;
    auto fail = [&](const char* what) {
        if (!reported) {
            reported = true;
            Log::Warn("Audio: {} failed ({}); running without sound", what, SDL_GetError());
        }
        return false;
    };
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("SDL audio init");
        startedAudioSubsystem_ = true;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Undo only a subsystem start made here; one that was already running belongs to other
        // code.
        if (startedAudioSubsystem_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            startedAudioSubsystem_ = false;
        }
        return fail("Mix_OpenAudio");
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The device may have opened with other values than requested, and ChunkFor converts to these.
    Mix_QuerySpec(&rate, &format, &channels);
    deviceRate_ = rate;
    deviceFormat_ = format;
    deviceChannels_ = channels;
    Mix_AllocateChannels(kChannels);
    Log::Debug("Audio: device open at {} Hz, {} channels", rate, channels);
    return true;
}

void Audio::CloseDevice() {
    if (deviceOpen_) {
        // Channels stop before their chunks are freed, and the chunks go while the mixer is still
        // open.
        Mix_HaltChannel(-1);
        chunks_.clear();
        Mix_CloseAudio();
        deviceOpen_ = false;
    }
    chunks_.clear();
    if (startedAudioSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        startedAudioSubsystem_ = false;
    }
}

void Audio::SetMasterVolume(float volume) {
    masterVolume_ = Clamp01(std::isfinite(volume) ? volume : 0.f);
    for (AudioSource* s : sources_) ApplyVolume(*s);
}

void Audio::PauseAll(bool paused) {
    if (paused == allPaused_) return;
    allPaused_ = paused;
    ApplyPause();
}

void Audio::OnApplicationPause(Engine&, bool paused) {
    if (paused == appPaused_) return;
    appPaused_ = paused;
    ApplyPause();
}

void Audio::ApplyPause() {
    for (AudioSource* s : sources_) {
        // A channel runs only when no pause applies: if the app returns while PauseAll is on,
        // halted() stays true, and a source paused on its own stays paused after both are lifted.
        if (s->channel_ >= 0) PauseChannel(s->channel_, halted() || s->paused_);
    }
}

void Audio::Advance(float realSeconds) {
    if (halted() || realSeconds <= 0.f) return;
    // Collect first: stopping a source edits nothing here, but keep the walk
    // independent of what Stop might do in the future.
    std::vector<AudioSource*> finished;
    for (AudioSource* s : sources_) {
        if (!s->playing_ || s->paused_) continue;
        if (s->length_ <= 0.f) continue;  // unknown clip: "plays" until stopped
        // Position counts clip time: 0.5 real seconds at pitch 2 move it by 1. Sources without a
        // channel advance too, so silent ones end on time.
        s->position_ += realSeconds * s->pitch_;
        if (s->position_ < s->length_) continue;
        if (s->loop) {
            // Keeps the overshoot: a 2 second loop that reaches 2.2 goes on at 0.2.
            s->position_ = std::fmod(s->position_, s->length_);
        } else {
            finished.push_back(s);
        }
    }
    for (AudioSource* s : finished) s->Stop();
}

void Audio::EndFrame(Engine& engine) { Advance(engine.time().unscaledDeltaTime()); }

void Audio::Register(AudioSource* source) { sources_.insert(source); }

void Audio::Unregister(AudioSource* source) {
    if (source->channel_ >= 0) HaltChannel(source->channel_);
    source->channel_ = -1;
    sources_.erase(source);
}

// Returns null for an unknown or empty clip or a failed conversion. Failures are not cached, so
// the next play tries again.
Mix_Chunk* Audio::ChunkFor(const std::string& clipName, float pitch) {
    const auto key = std::make_pair(clipName, PitchKey(pitch));
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second->chunk;

    const AudioClip* clip = SoundSynth::Get(clipName);
    if (!clip || clip->samples.empty()) return nullptr;
    std::vector<float> mono = key.second == 100 ? clip->samples : Resample(clip->samples, pitch);

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, AudioClip::kSampleRate, deviceFormat_,
                          static_cast<Uint8>(deviceChannels_), deviceRate_) < 0) {
        Log::Warn("Audio: cannot convert clip '{}' ({})", clipName, SDL_GetError());
        return nullptr;
    }
    auto entry = std::make_unique<DeviceChunk>();
    const int inBytes = static_cast<int>(mono.size() * sizeof(float));
    cvt.len = inBytes;
    // SDL_ConvertAudio works in place and may need len_mult times the input size while it runs.
    entry->bytes.resize(static_cast<std::size_t>(inBytes) * std::max(1, cvt.len_mult));
    std::memcpy(entry->bytes.data(), mono.data(), static_cast<std::size_t>(inBytes));
    if (cvt.needed) {
        cvt.buf = entry->bytes.data();
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Warn("Audio: cannot convert clip '{}' ({})", clipName, SDL_GetError());
            return nullptr;
        }
        entry->bytes.resize(static_cast<std::size_t>(cvt.len_cvt));
    } else {
        entry->bytes.resize(static_cast<std::size_t>(inBytes));
    }
    // The chunk keeps this pointer, so `bytes` must not be resized or replaced from here on.
    // Moving the entry into the map moves only the unique_ptr; the samples stay where they are.
    entry->chunk = Mix_QuickLoad_RAW(entry->bytes.data(), static_cast<Uint32>(entry->bytes.size()));
    if (!entry->chunk) return nullptr;
    Mix_Chunk* chunk = entry->chunk;
    chunks_.emplace(key, std::move(entry));
    return chunk;
}

int Audio::StartChannel(AudioSource& source) {
    if (!deviceOpen_) return -1;
    Mix_Chunk* chunk = ChunkFor(source.clip, source.pitch_);
    if (!chunk) return -1;
    const auto free = std::find(channelInUse_.begin(), channelInUse_.end(), false);
    if (free == channelInUse_.end()) {
        Log::Debug("Audio: all {} channels busy, '{}' plays silent", kChannels, source.clip);
        return -1;
    }
    const int channel = static_cast<int>(free - channelInUse_.begin());
    if (Mix_PlayChannel(channel, chunk, source.loop ? -1 : 0) < 0) return -1;
    channelInUse_[static_cast<std::size_t>(channel)] = true;
    // Silent until AudioSource::Play calls ApplyVolume, right after this returns.
    Mix_Volume(channel, 0);
    if (halted() || source.paused_) Mix_Pause(channel);
    return channel;
}

void Audio::HaltChannel(int channel) {
    if (channel < 0 || channel >= kChannels) return;
    if (deviceOpen_) Mix_HaltChannel(channel);
    channelInUse_[static_cast<std::size_t>(channel)] = false;
}

void Audio::PauseChannel(int channel, bool paused) {
    if (!deviceOpen_ || channel < 0) return;
    if (paused) {
        Mix_Pause(channel);
    } else {
        Mix_Resume(channel);
    }
}

void Audio::ApplyVolume(const AudioSource& source) {
    if (!deviceOpen_ || source.channel_ < 0) return;
    const float v = Clamp01(source.volume_ * masterVolume_);
    // A source at 0.5 under a master of 0.5 gives 0.25, which is 32 of the mixer's 128 steps.
    Mix_Volume(source.channel_, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

}  // namespace engine
