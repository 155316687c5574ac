/*
 * Drives the music controller frame by frame on the engine's virtual clock and checks which track
 * plays and how loud it is at chosen moments. Two kinds of volume are involved: the master volume,
 * faded when the sound setting changes, and each track's own volume, faded on scene changes and
 * ducking. The controller records the starting volumes on its first frame and later fades return
 * to them, so the fixture sets them before any frame runs. Tests act through SettingsChanged,
 * ChangedScene or the static volume calls, then run frames and read the sources.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "content/SoundController.h"

namespace morvessa {
namespace {

using engine::AudioSource;

// Frames of the headless virtual clock (1/60 s each) covering `seconds`.
int FramesFor(double seconds) {
    // Adding 0.5 before the cast rounds to the nearest frame. Half a second comes to 30 frames
    // even if the division lands just under 30, where a plain cast would give 29.
    return static_cast<int>(seconds * 1e6 / engine::VirtualClock::kFrameMicros + 0.5);
}

constexpr float kVolume1 = 0.8f;  // the tracks' own volumes, recorded at the first frame
constexpr float kVolume2 = 0.6f;
constexpr float kMaster = 0.9f;

// Holds an engine with one controller and two looping tracks. The audio and sound pointers are
// borrowed: the engine took over the Audio system, and the controller belongs to its scene object.
class SoundControllerTest : public ::testing::Test {
protected:
    SoundControllerTest() {
        audio = engine.AddSystem(std::make_unique<engine::Audio>(false));
        // Must happen before the first frame, when the controller records the master volume as the
        // level to return to.
        audio->SetMasterVolume(kMaster);
        engine::Scene& scene = engine.scenes().activeScene();
        auto* obj = scene.CreateObject("SoundController");
        sound = obj->AddComponent<SoundController>();
        // The controller asks this callback for the setting, so a test changes soundOn first and
        // then calls SettingsChanged.
        sound->soundActive = [this] { return soundOn; };
        // With both sources set before the first frame the controller uses these, with the known
        // volumes 0.8 and 0.6, instead of creating its own.
        sound->source1 = MakeSource(scene, obj, "music_main", kVolume1);
        sound->source2 = MakeSource(scene, obj, "music_battle", kVolume2);
    }

    static AudioSource* MakeSource(engine::Scene& scene, engine::GameObject* parent, const char* clip, float v) {
        auto* s = scene.CreateObject(clip, parent)->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->SetVolume(v);
        return s;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame();
    }
    // Starts the controller and lets the opening fade-in finish.
    void StartAndSettle() {
        // The first frame starts the controller and its one-second fade; the 60 frames after it
        // cover the fade, and two spare ones make sure its last step is done.
        Frames(1);
        Frames(FramesFor(1.0) + 2);
    }
    AudioSource* main() const { return sound->source1; }
    AudioSource* battle() const { return sound->source2; }

    engine::Engine engine;
    engine::Audio* audio = nullptr;
    SoundController* sound = nullptr;
    bool soundOn = true;
};

TEST_F(SoundControllerTest, FirstFrameRecordsVolumesAndFadesTheMenuMusicIn) {
    Frames(1);
    EXPECT_EQ(SoundController::instance, sound);
    EXPECT_FLOAT_EQ(sound->originalVolume, kMaster);
    EXPECT_FLOAT_EQ(sound->audioData1.volume, kVolume1);
    EXPECT_FLOAT_EQ(sound->audioData2.volume, kVolume2);
    EXPECT_TRUE(main()->isPlaying());
    EXPECT_FALSE(battle()->isPlaying());
    // The track starts silent although 0.8 was recorded, so the recording has to come before the
    // fade sets the volume to 0.
    EXPECT_FLOAT_EQ(main()->volume(), 0.f);
    Frames(FramesFor(0.5));
    EXPECT_NEAR(main()->volume(), kVolume1 / 2, 0.01f);
    // The extra frame carries the fade past its end, where the volume is set exactly to the target
    // and can be compared without a tolerance.
    Frames(FramesFor(0.5) + 1);
    EXPECT_FLOAT_EQ(main()->volume(), kVolume1);
    EXPECT_FALSE(audio->allPaused());
}

TEST_F(SoundControllerTest, SoundOffAtTheFirstFramePausesEverything) {
    // Set before any frame runs, because the controller looks at the setting when it starts.
    soundOn = false;
    Frames(1);
    EXPECT_TRUE(audio->allPaused());
    EXPECT_TRUE(main()->isPlaying());  // it waits, paused, for the sound to come back
}

TEST_F(SoundControllerTest, TurningSoundOffFadesTheMasterOutThenPauses) {
    StartAndSettle();
    soundOn = false;
    sound->SettingsChanged(SettingType::SOUND);
    // The call just starts the fade; nothing changes until frames run. The master then falls from
    // 0.9 through 0.45 to 0 in one second, and the pause comes at the end so that the music isn't
    // cut off.
    EXPECT_FLOAT_EQ(audio->GetMasterVolume(), kMaster);
    Frames(FramesFor(0.5));
    EXPECT_NEAR(audio->GetMasterVolume(), kMaster / 2, 0.01f);
    EXPECT_FALSE(audio->allPaused());
    Frames(FramesFor(0.5) + 1);
    EXPECT_FLOAT_EQ(audio->GetMasterVolume(), 0.f);
    EXPECT_TRUE(audio->allPaused());
}

TEST_F(SoundControllerTest, TurningSoundOffAndOnWithinOneSecondStopsTheFirstFadeAndFadesInFromSilence) {
    StartAndSettle();
    soundOn = false;
    sound->SettingsChanged(SettingType::SOUND);
    Frames(FramesFor(0.5));
    ASSERT_NEAR(audio->GetMasterVolume(), kMaster / 2, 0.01f);

    soundOn = true;
    sound->SettingsChanged(SettingType::SOUND);
    // The new fade starts from silence, not from the 0.45 reached so far, and the pause state is
    // off at once.
    EXPECT_FLOAT_EQ(audio->GetMasterVolume(), 0.f);
    EXPECT_FALSE(audio->allPaused());
    Frames(FramesFor(0.25));
    EXPECT_NEAR(audio->GetMasterVolume(), kMaster / 4, 0.01f);
    // When the cancelled fade-out would have ended (and paused everything).
    Frames(FramesFor(0.3));
    // This is 1.05 s after the sound was turned off, so an old fade still running would have
    // paused everything by now. The new one is 0.55 s in, at about 0.9 * 0.55 = 0.495, just above
    // half.
    EXPECT_FALSE(audio->allPaused());
    EXPECT_GT(audio->GetMasterVolume(), kMaster / 2);
    Frames(FramesFor(0.5));
    EXPECT_FLOAT_EQ(audio->GetMasterVolume(), kMaster);
    EXPECT_FALSE(audio->allPaused());
    EXPECT_FALSE(sound->masterFadeRunning());
}

TEST_F(SoundControllerTest, OtherSettingsLeaveTheSoundAlone) {
    StartAndSettle();
    // The setting is off on purpose: if the controller reacted to the NOTIFICATION change, it
    // would fade out and the checks would fail.
    soundOn = false;
    sound->SettingsChanged(SettingType::NOTIFICATION);
    Frames(FramesFor(1.2));
    EXPECT_FLOAT_EQ(audio->GetMasterVolume(), kMaster);
    EXPECT_FALSE(audio->allPaused());
}

TEST_F(SoundControllerTest, LevelMusicPlaysOnlyInsideTheLevel) {
    StartAndSettle();

    // Both scenes use the menu track, so it goes on at full volume with no new fade.
    sound->ChangedScene("main", "map");
    Frames(FramesFor(1.2));
    EXPECT_EQ(sound->selectedAudio, SelectedAudio::MAIN);
    EXPECT_TRUE(main()->isPlaying());
    EXPECT_FLOAT_EQ(main()->volume(), kVolume1);
    EXPECT_FALSE(battle()->isPlaying());

    sound->ChangedScene("map", "player1");
    // The selection changes at once, while the sound follows over one second. Both tracks play
    // during that time, at 0.4 and 0.3 halfway.
    EXPECT_EQ(sound->selectedAudio, SelectedAudio::BATTLE);
    Frames(FramesFor(0.5));
    EXPECT_NEAR(main()->volume(), kVolume1 / 2, 0.01f);
    EXPECT_NEAR(battle()->volume(), kVolume2 / 2, 0.01f);
    EXPECT_TRUE(main()->isPlaying());
    EXPECT_TRUE(battle()->isPlaying());
    Frames(FramesFor(0.5) + 1);
    EXPECT_FALSE(main()->isPlaying());
    EXPECT_FLOAT_EQ(main()->volume(), kVolume1);  // put back for the next fade-in
    EXPECT_TRUE(battle()->isPlaying());
    EXPECT_FLOAT_EQ(battle()->volume(), kVolume2);

    sound->ChangedScene("player1", "player1");  // retrying the level
    Frames(FramesFor(1.2));
    EXPECT_TRUE(battle()->isPlaying());
    EXPECT_FALSE(main()->isPlaying());

    sound->ChangedScene("player1", "map");
    EXPECT_EQ(sound->selectedAudio, SelectedAudio::MAIN);
    Frames(FramesFor(0.5));
    EXPECT_NEAR(main()->volume(), kVolume1 / 2, 0.01f);
    EXPECT_NEAR(battle()->volume(), kVolume2 / 2, 0.01f);
    Frames(FramesFor(0.5) + 1);
    EXPECT_TRUE(main()->isPlaying());
    EXPECT_FLOAT_EQ(main()->volume(), kVolume1);
    EXPECT_FALSE(battle()->isPlaying());
}

TEST_F(SoundControllerTest, LeavingTheLevelMidCrossFadeKeepsTheMenuMusic) {
    StartAndSettle();
    // The level is left 0.3 s into the first cross-fade. Running 1.5 s more goes past the point
    // where that fade would have stopped the menu track, as well as the end of the second one.
    sound->ChangedScene("map", "player1");
    Frames(FramesFor(0.3));
    sound->ChangedScene("player1", "map");
    Frames(FramesFor(1.5));
    // The first cross-fade's fade-out of the menu track must not stop it now.
    EXPECT_TRUE(main()->isPlaying());
    EXPECT_FLOAT_EQ(main()->volume(), kVolume1);
    EXPECT_FALSE(battle()->isPlaying());
    // The battle track had risen to only about 0.18 when it was interrupted. It still gets back
    // 0.6, so the value restored is the recorded one and not the one at the interruption.
    EXPECT_FLOAT_EQ(battle()->volume(), kVolume2);
}

TEST_F(SoundControllerTest, SwitchTrackFlipsTheSelection) {
    StartAndSettle();
    // Swaps the tracks without any scene names, using the same one-second cross-fade.
    sound->SwitchTrack();
    EXPECT_EQ(sound->selectedAudio, SelectedAudio::BATTLE);
    Frames(FramesFor(1.0) + 1);
    EXPECT_TRUE(battle()->isPlaying());
    EXPECT_FALSE(main()->isPlaying());
    sound->SwitchTrack();
    EXPECT_EQ(sound->selectedAudio, SelectedAudio::MAIN);
    Frames(FramesFor(1.0) + 1);
    EXPECT_TRUE(main()->isPlaying());
    EXPECT_FALSE(battle()->isPlaying());
}

TEST_F(SoundControllerTest, ShortDuckFadesDownAndStraightBackUp) {
    StartAndSettle();
    // The arguments are the total time in seconds and the factor for the track's recorded volume,
    // so the low point is 0.8 * 0.5 = 0.4.
    SoundController::LowerVolumeForSeconds(0.6f, 0.5f);
    const float low = kVolume1 * 0.5f;
    struct Point {
        double at;
        float volume;
    };
    // Fade time is min(0.5, 0.6 / 2) = 0.3 s each way, with no hold between.
    const Point points[] = {{0.15, (kVolume1 + low) / 2}, {0.3, low}, {0.45, (kVolume1 + low) / 2}, {0.6, kVolume1}};
    // Counts the frames run since the duck began, so each point runs just the difference. The
    // points fall on frames 9, 18, 27 and 36.
    int done = 0;
    for (const auto& p : points) {
        if (p.at == 0.45) {
            // No hold: one frame after the lowest point it is already rising.
            Frames(1);
            ++done;
            EXPECT_GT(main()->volume(), low + 0.01f);
        }
        const int frame = FramesFor(p.at);
        Frames(frame - done);
        done = frame;
        EXPECT_NEAR(main()->volume(), p.volume, 0.005f) << "at " << p.at << " s";
    }
    Frames(FramesFor(1.0));
    EXPECT_FLOAT_EQ(main()->volume(), kVolume1);
}

TEST_F(SoundControllerTest, LongDuckHoldsTheLowVolume) {
    StartAndSettle();
    // The fade time is min(0.5, 2.5 / 2) = 0.5 s, so the volume falls until 0.5 s, holds 0.4 until
    // 2.0 s and is back at 0.8 by 2.5 s. The checks at 0.25 s and 2.25 s hit the middle of each
    // slope, at 0.6.
    SoundController::LowerVolumeForSeconds(2.5f, 0.5f);
    Frames(FramesFor(0.25));
    EXPECT_NEAR(main()->volume(), kVolume1 * 0.75f, 0.01f);
    Frames(FramesFor(1.5));  // 1.75 s
    EXPECT_FLOAT_EQ(main()->volume(), kVolume1 * 0.5f);
    Frames(FramesFor(0.5));  // 2.25 s
    EXPECT_NEAR(main()->volume(), kVolume1 * 0.75f, 0.01f);
    Frames(FramesFor(0.3));
    EXPECT_FLOAT_EQ(main()->volume(), kVolume1);
}

TEST_F(SoundControllerTest, LowerAndResetVolumeActOnTheCurrentTrack) {
    StartAndSettle();
    sound->ChangedScene("map", "player1");
    Frames(FramesFor(1.0) + 1);
    // Nothing brings this volume back by itself; it stays at 0.6 * 0.25 = 0.15 until ResetVolume.
    // The selected track is the one changed, here the battle music.
    SoundController::LowerVolume(0.25f);
    Frames(FramesFor(0.5) + 1);
    EXPECT_FLOAT_EQ(battle()->volume(), kVolume2 * 0.25f);
    EXPECT_FALSE(main()->isPlaying());
    SoundController::ResetVolume();
    Frames(FramesFor(0.25));
    // Halfway from 0.15 back to 0.6 is 0.375, which is 0.6 * 0.625.
    EXPECT_NEAR(battle()->volume(), kVolume2 * 0.625f, 0.01f);
    Frames(FramesFor(0.25) + 1);
    EXPECT_FLOAT_EQ(battle()->volume(), kVolume2);
}

TEST_F(SoundControllerTest, DuckingKeepsGoingWhileTheGameIsPaused) {
    StartAndSettle();
    // A time scale of 0 stops scaled game time, so the fade can only finish if it runs on unscaled
    // time.
    engine.time().SetTimeScale(0.f);
    SoundController::LowerVolume(0.5f);
    Frames(FramesFor(0.5) + 1);
    EXPECT_FLOAT_EQ(main()->volume(), kVolume1 * 0.5f);
}

TEST_F(SoundControllerTest, SecondInstanceRemovesItselfAndTheFirstSurvivesSceneChanges) {
    // The new scene brings a controller of its own, as happens when a scene with one is loaded
    // again. It must give way to the one already running.
    engine.scenes().Register("map", [](engine::Scene& scene) {
        scene.CreateObject("SoundController")->AddComponent<SoundController>();
    });
    StartAndSettle();
    engine.scenes().LoadScene("map");
    Frames(3);
    EXPECT_EQ(SoundController::instance, sound);
    EXPECT_TRUE(main()->isPlaying());
    // Finding exactly one in the new active scene means that the first controller was carried over
    // and the newcomer is gone.
    EXPECT_EQ(engine.scenes().activeScene().FindObjectsOfType<SoundController>().size(), 1u);
}

TEST(SoundControllerStatics, DoNothingWithoutAnInstance) {
    // Also depends on earlier tests: a destroyed controller has to clear the static pointer, or
    // this would find a stale one. ASSERT stops the test before the calls below could reach it.
    ASSERT_EQ(SoundController::instance, nullptr);
    SoundController::LowerVolumeForSeconds(1.f, 0.5f);
    SoundController::LowerVolume(0.5f);
    SoundController::ResetVolume();
}

TEST(SoundControllerDefaults, CreatesItsTwoLoopingTracksWhenNoneAreSet) {
    engine::Engine engine;
    engine.AddSystem(std::make_unique<engine::Audio>(false));
    // Neither sources nor a soundActive callback are given, so the controller must cope with both
    // being absent and have its tracks ready after one frame.
    auto* sound = engine.scenes().activeScene().CreateObject("Sound")->AddComponent<SoundController>();
    engine.RunFrame();
    ASSERT_NE(sound->source1, nullptr);
    ASSERT_NE(sound->source2, nullptr);
    EXPECT_EQ(sound->source1->clip, "music_main");
    EXPECT_EQ(sound->source2->clip, "music_battle");
    EXPECT_TRUE(sound->source1->loop);
    EXPECT_TRUE(sound->source1->isPlaying());
}

}  // namespace
}  // namespace morvessa
