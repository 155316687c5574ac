#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/EngineSystem.h"
#include "engine/audio/AudioClip.h"

struct Mix_Chunk;

namespace engine {

class AudioSource;

// Sound output over SDL2_mixer. Tests run it with SDL_AUDIODRIVER=dummy;
// when no device opens at all it logs once and stays silent, while sources
// keep their playing/volume state so game logic behaves the same.
//
// Every source owns one mixer channel while it plays (never shared), so
// stopping one source can never cut another. Playback position is kept by
// us in real time (PauseAll and a source's own Pause freeze it); a one-shot
// source stops when its clip (stretched by its pitch) has run out.
class Audio : public EngineSystem {
public:
    static constexpr int kChannels = 32;

    // openDevice = false never touches the audio device (pure state).
    explicit Audio(bool openDevice = true);
    ~Audio() override;

    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool deviceOpen() const { return deviceOpen_; }

    // Master volume 0..1 applied over every source.
    float GetMasterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);

    // Pauses (true) or resumes (false) everything that plays; sources started
    // while paused wait silently until the resume.
    void PauseAll(bool paused);
    bool allPaused() const { return allPaused_; }

    // Advances playback clocks by real seconds. EndFrame does this with the
    // frame's unscaled delta; tests without an engine may call it directly.
    void Advance(float realSeconds);

    // EngineSystem
    void EndFrame(Engine& engine) override;
    // The app going to the background silences everything too, apart from
    // PauseAll: coming back must not unpause sound the player switched off.
    void OnApplicationPause(Engine& engine, bool paused) override;
    bool appPaused() const { return appPaused_; }

    // Sources currently registered (live AudioSource components).
    std::size_t sourceCount() const { return sources_.size(); }

private:
    friend class AudioSource;

    struct DeviceChunk;

    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    // Starts the source's clip on a free channel from its current position;
    // returns the channel or -1 (silent: no device, no free channel, unknown clip).
    int StartChannel(AudioSource& source);
    void HaltChannel(int channel);
    void PauseChannel(int channel, bool paused);
    void ApplyVolume(const AudioSource& source);
    bool halted() const { return allPaused_ || appPaused_; }
    void ApplyPause();
    Mix_Chunk* ChunkFor(const std::string& clip, float pitch);
    bool OpenDevice();
    void CloseDevice();

    bool deviceOpen_ = false;
    bool startedAudioSubsystem_ = false;
    int deviceRate_ = 0;
    unsigned short deviceFormat_ = 0;
    int deviceChannels_ = 0;

    float masterVolume_ = 1.f;
    bool allPaused_ = false;
    bool appPaused_ = false;

    std::unordered_set<AudioSource*> sources_;
    std::vector<bool> channelInUse_;
    // (clip, pitch in hundredths) -> converted chunk; built on first play.
    std::map<std::pair<std::string, int>, std::unique_ptr<DeviceChunk>> chunks_;
};

}  // namespace engine
