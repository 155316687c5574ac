/*
 * Checks that an audio source keeps correct playing, paused, volume and position state whether or
 * not a sound device exists. Most tests run without a device and move playback by running engine
 * frames on the virtual clock, so lengths are exact and nothing waits. The device tests repeat the
 * idea on SDL's dummy driver, where mixer channels can run out. The last test makes opening the
 * device fail and expects the same behavior as having none.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "content/GameSounds.h"

namespace {

using engine::Audio;
using engine::AudioSource;
using engine::SoundSynth;

// Sources on an engine whose Audio system never opened a device. They play
// the game's clips: real lengths, one-shots and loops.
class AudioState : public ::testing::Test {
protected:
    // The engine owns the Audio system; the raw pointer kept here is good for as long as the
    // engine member lives. Clips are registered first so that sources can find their lengths.
    explicit AudioState(bool openDevice = false) {
        morvessa::RegisterGameSounds();
        audio = engine.AddSystem(std::make_unique<Audio>(openDevice));
    }
    AudioSource* Source(const std::string& clip, bool loop = false) {
        auto* obj = engine.scenes().activeScene().CreateObject("source");
        auto* s = obj->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        return s;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame();
    }
    // Frames covering at least `seconds` of the virtual clock.
    static int FramesFor(float seconds) {
        // Rounds up so the frames never fall short: with 16667 µs frames, 0.2 s is 11.9998 frames
        // and becomes 12.
        return static_cast<int>(std::ceil(seconds * 1e6 / engine::VirtualClock::kFrameMicros));
    }

    engine::Engine engine;
    Audio* audio = nullptr;
};

TEST_F(AudioState, SourcesTrackStateWithoutADevice) {
    ASSERT_FALSE(audio->deviceOpen());
    AudioSource* s = Source("music_main", true);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    s->SetVolume(0.4f);
    EXPECT_FLOAT_EQ(s->volume(), 0.4f);
    s->SetVolume(3.f);
    EXPECT_FLOAT_EQ(s->volume(), 1.f);
    s->SetVolume(-1.f);
    EXPECT_FLOAT_EQ(s->volume(), 0.f);

    // Six frames are about 0.1 s, so the 0.09 bound leaves a little slack.
    Frames(6);
    const float t = s->playbackTime();
    EXPECT_GT(t, 0.09f);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    Frames(6);
    // A paused source must hold its position exactly, not just report that it is paused.
    EXPECT_FLOAT_EQ(s->playbackTime(), t);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_GT(s->playbackTime(), t);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->isPaused());
    s->UnPause();  // nothing to resume
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioState, OneShotEndsWhenItsClipRunsOutAndPitchShortensIt) {
    const float length = SoundSynth::Get("win")->lengthSeconds();
    AudioSource* normal = Source("win");
    AudioSource* fast = Source("win");
    fast->SetPitch(2.f);
    normal->Play();
    fast->Play();
    // At double pitch half the clip's length is enough to finish it; the extra frame keeps
    // rounding from deciding the result. The normal source is then only about halfway and needs
    // the second stretch.
    Frames(FramesFor(length / 2.f) + 1);
    EXPECT_TRUE(normal->isPlaying());
    EXPECT_FALSE(fast->isPlaying());
    Frames(FramesFor(length / 2.f) + 1);
    EXPECT_FALSE(normal->isPlaying());
}

TEST_F(AudioState, LoopKeepsPlayingPastItsEnd) {
    const float length = SoundSynth::Get("coin")->lengthSeconds();
    AudioSource* s = Source("coin", true);
    s->Play();
    // Two and a half lengths wrap the loop twice, so the position must read about half a length
    // rather than 2.5.
    Frames(FramesFor(length * 2.5f));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_LT(s->playbackTime(), length);
}

TEST_F(AudioState, PauseAllFreezesEverythingWithoutChangingIsPlaying) {
    AudioSource* s = Source("click");
    // The freeze comes before Play: the source counts as playing, but its position must not move.
    // One second would otherwise outlast the click, which ends within the 0.2 s run after the
    // release.
    audio->PauseAll(true);
    s->Play();
    Frames(FramesFor(1.f));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->playbackTime(), 0.f);
    audio->PauseAll(false);
    Frames(FramesFor(0.2f));
    EXPECT_FALSE(s->isPlaying());  // the click ran out once resumed
}

TEST_F(AudioState, AppPauseIsKeptApartFromPauseAll) {
    AudioSource* s = Source("music_main", true);
    s->Play();
    engine.SetPaused(true);
    EXPECT_TRUE(audio->appPaused());
    Frames(3);
    EXPECT_FLOAT_EQ(s->playbackTime(), 0.f);
    // Two separate pause flags are now on. Returning to the app clears only its own, so the source
    // must stay at zero until PauseAll is lifted too.
    audio->PauseAll(true);  // sound switched off meanwhile
    engine.SetPaused(false);
    EXPECT_FALSE(audio->appPaused());
    EXPECT_TRUE(audio->allPaused());
    Frames(3);
    EXPECT_FLOAT_EQ(s->playbackTime(), 0.f);
}

TEST_F(AudioState, PlaybackFollowsRealTimeNotGameTime) {
    AudioSource* s = Source("music_battle", true);
    s->Play();
    // A zero scale stops game time, yet ten frames of real time, about 0.167 s, must still pass
    // for the music.
    engine.time().SetTimeScale(0.f);
    Frames(10);
    EXPECT_GT(s->playbackTime(), 0.15f);
}

TEST_F(AudioState, MasterVolumeIsClamped) {
    audio->SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(audio->GetMasterVolume(), 0.25f);
    audio->SetMasterVolume(7.f);
    EXPECT_FLOAT_EQ(audio->GetMasterVolume(), 1.f);
    // NaN has no place in the range and must end as silence, not be stored.
    audio->SetMasterVolume(NAN);
    EXPECT_FLOAT_EQ(audio->GetMasterVolume(), 0.f);
}

TEST_F(AudioState, DeactivatingOrDestroyingTheObjectStopsAndUnregisters) {
    AudioSource* a = Source("music_main", true);
    AudioSource* b = Source("music_main", true);
    a->Play();
    b->Play();
    EXPECT_EQ(audio->sourceCount(), 2u);
    // Deactivation stops the source but leaves it registered; only destruction takes it off the
    // list, and that happens at the end of the frame. Hence one source remains, not zero.
    a->gameObject()->SetActive(false);
    EXPECT_FALSE(a->isPlaying());
    b->gameObject()->Destroy();
    Frames(1);
    EXPECT_EQ(audio->sourceCount(), 1u);
}

TEST_F(AudioState, UnknownClipPlaysSilentlyUntilStopped) {
    AudioSource* s = Source("no_such_sound");
    s->Play();
    // An unknown clip has no length to run out, so even 300 frames do not end it and only Stop
    // does.
    Frames(FramesFor(5.f));
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

// No Audio system is added here, so the source has to keep its state by itself.
TEST(AudioSourceAlone, WorksOnAnEngineWithoutAudio) {
    morvessa::RegisterGameSounds();
    engine::Engine engine;
    auto* s = engine.scenes().activeScene().CreateObject("s")->AddComponent<AudioSource>();
    s->clip = "fire";
    s->Play();
    s->SetVolume(0.5f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->volume(), 0.5f);
}

// The dummy driver: a real mixer with real channels, no sound card.
class AudioDevice : public AudioState {
protected:
    // Runs before the first fixture of the suite is built, so SDL already sees the driver name
    // when the base constructor opens the device.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    AudioDevice() : AudioState(true) {}
};

TEST_F(AudioDevice, PlaysMoreSourcesThanChannelsWithoutLosingState) {
    ASSERT_TRUE(audio->deviceOpen()) << SDL_GetError();
    std::vector<AudioSource*> sources;
    // Four sources more than there are channels. All of them loop, so none can end by itself and
    // free a channel during the three frames.
    for (int i = 0; i < Audio::kChannels + 4; ++i) {
        sources.push_back(Source(i % 2 ? "music_main" : "bounce", true));
        // Pitches cycle through 1.0, 1.1 and 1.2, so resampled sources share the mixer with normal
        // ones.
        sources.back()->SetPitch(1.f + 0.1f * (i % 3));
        sources.back()->Play();
    }
    Frames(3);
    for (auto* s : sources) EXPECT_TRUE(s->isPlaying());
    // With -1 the mixer counts busy channels: all are taken, while the four sources without one
    // still report playing above.
    EXPECT_EQ(Mix_Playing(-1), Audio::kChannels);
    for (auto* s : sources) s->Stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Every channel is free again: a new source gets one.
    AudioSource* last = Source("coin");
    last->Play();
    EXPECT_TRUE(last->isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST(AudioNoDevice, FailingToOpenRunsSilent) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because setenv may invalidate the pointer getenv returned. Afterwards the
    // old pointer only tells whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    morvessa::RegisterGameSounds();
    {
        // The inner block destroys the engine and its Audio before the variable is put back.
        engine::Engine engine;
        auto* audio = engine.AddSystem(std::make_unique<Audio>(true));
        EXPECT_FALSE(audio->deviceOpen());
        auto* s = engine.scenes().activeScene().CreateObject("s")->AddComponent<AudioSource>();
        s->clip = "music_main";
        s->loop = true;
        s->Play();
        engine.RunFrame();
        EXPECT_TRUE(s->isPlaying());
    }
    if (old) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        // A variable that was unset must be removed again; setting it to an empty string would be
        // a different state for later tests.
        unsetenv("SDL_AUDIODRIVER");
    }
}

}  // namespace
