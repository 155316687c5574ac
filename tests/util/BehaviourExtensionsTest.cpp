/*
 * Runs animations, delays and sound fades on a live engine and checks what their callbacks and the
 * audio source show after a counted number of frames. The fixture supplies an engine and one
 * object whose component hosts the routines; tests start routines on it, advance time with Frames
 * and compare the recorded values. Expected counts rest on frames of 1/60 s, so another step
 * length would shift nearly all of them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "util/BehaviourExtensions.h"

using namespace morvessa;

namespace {

class Owner : public engine::Component {};

class BehaviourExtensionsTest : public ::testing::Test {
protected:
    BehaviourExtensionsTest() {
        object = eng.scenes().activeScene().CreateObject("owner");
        owner = object->AddComponent<Owner>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.RunFrame();
    }
    engine::Engine eng;
    // Both pointers come from the engine's active scene and are never deleted by the fixture.
    engine::GameObject* object = nullptr;
    Owner* owner = nullptr;
    std::vector<float> updates;
    std::vector<float> completions;
};

}  // namespace

TEST_F(BehaviourExtensionsTest, ZeroLengthAnimationShowsInitThenEndThenCompletes) {
    BehaviourExtensions::AnimateValue(
        *owner, 2.f, 5.f, 0.f, EaseMode::OUT, [&](float v) { updates.push_back(v); },
        [&](float v) { completions.push_back(v); });
    EXPECT_EQ(updates, (std::vector<float>{2.f}));  // in the frame of the call
    Frames(1);
    EXPECT_EQ(updates, (std::vector<float>{2.f, 5.f}));
    EXPECT_TRUE(completions.empty());
    // Completion arrives one frame after the end value, not together with it.
    Frames(1);
    EXPECT_EQ(completions, (std::vector<float>{5.f}));
    // Further frames show that neither callback repeats.
    Frames(3);
    EXPECT_EQ(updates.size(), 2u);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(BehaviourExtensionsTest, AnimationStepsByFrameTimeAndEndsExactlyOnEnd) {
    // Three frames of 1/60 s cover 0.05 s.
    BehaviourExtensions::AnimateValue(
        *owner, 0.f, 3.f, 0.05f, EaseMode::LINEAR, [&](float v) { updates.push_back(v); },
        [&](float v) { completions.push_back(v); });
    // Each frame covers a third of the 0.05 s, so the values are 0 at the call, then 1, 2 and 3.
    // The size is asserted first because the following lines index up to updates[3].
    Frames(3);
    ASSERT_EQ(updates.size(), 4u);
    EXPECT_NEAR(updates[1], 1.f, 1e-4f);
    EXPECT_NEAR(updates[2], 2.f, 1e-4f);
    EXPECT_FLOAT_EQ(updates[3], 3.f);
    EXPECT_TRUE(completions.empty());
    Frames(1);
    EXPECT_EQ(completions, (std::vector<float>{3.f}));
    EXPECT_EQ(updates.size(), 4u);
}

TEST_F(BehaviourExtensionsTest, GameTimeAnimationHoldsWhilePausedRealtimeDoesNot) {
    eng.time().SetTimeScale(0.f);
    std::vector<float> real;
    BehaviourExtensions::AnimateValue(*owner, 0.f, 1.f, 0.05f, EaseMode::LINEAR, [&](float v) { updates.push_back(v); },
                                      [&](float v) { completions.push_back(v); });
    BehaviourExtensions::AnimateRealtime(*owner, 0.f, 1.f, 0.05f, EaseMode::LINEAR, [&](float v) { real.push_back(v); });
    Frames(10);
    // The number of updates while paused is left open; only a change of value would fail.
    for (float v : updates) EXPECT_EQ(v, 0.f);
    EXPECT_TRUE(completions.empty());
    ASSERT_GE(real.size(), 4u);
    EXPECT_FLOAT_EQ(real[3], 1.f);
    EXPECT_EQ(real.size(), 4u);  // finished: no updates after the end
}

TEST_F(BehaviourExtensionsTest, DelayFreezesAtTimeScaleZeroButRealtimeDelayRuns) {
    int game = 0, real = 0;
    eng.time().SetTimeScale(0.f);
    BehaviourExtensions::Delay(*owner, 0.1f, [&] { ++game; });
    BehaviourExtensions::DelayRealtime(*owner, 0.1f, [&] { ++real; });
    // Thirty frames are 0.5 s of real time, five times the delay, while game time stands still.
    Frames(30);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    eng.time().SetTimeScale(1.f);
    Frames(5);
    EXPECT_EQ(game, 0);  // 5/60 s < 0.1 s of game time
    // Seven frames at normal scale make 7/60 s, about 0.117 s. Checking at five and seven avoids
    // depending on rounding at exactly six.
    Frames(2);
    EXPECT_EQ(game, 1);
    Frames(10);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 1);
}

TEST_F(BehaviourExtensionsTest, DeactivatingTheOwnerStopsWithoutCompleting) {
    int fired = 0;
    BehaviourExtensions::AnimateValue(*owner, 0.f, 1.f, 0.1f, EaseMode::LINEAR, [&](float v) { updates.push_back(v); },
                                      [&](float v) { completions.push_back(v); });
    BehaviourExtensions::DelayRealtime(*owner, 0.05f, [&] { ++fired; });
    Frames(1);
    // After one frame both routines are still pending, as they need about six and three frames.
    // The 20 frames that follow would be enough to finish both.
    object->SetActive(false);
    std::size_t seen = updates.size();
    Frames(20);
    EXPECT_EQ(updates.size(), seen);
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(fired, 0);
}

TEST_F(BehaviourExtensionsTest, HandleStopsEarly) {
    int fired = 0;
    engine::RoutineHandle h = BehaviourExtensions::Delay(*owner, 0.05f, [&] { ++fired; });
    // Without a valid handle the later stop would prove nothing.
    ASSERT_TRUE(h.valid());
    Frames(1);
    owner->StopRoutine(h);
    Frames(10);
    EXPECT_EQ(fired, 0);
    owner->StopRoutine(h);  // twice is harmless
}

TEST_F(BehaviourExtensionsTest, AnimationWithoutUpdateActionStartsNothing) {
    // With zero duration a started animation would complete within two frames, so three frames are
    // enough to show that nothing runs.
    engine::RoutineHandle h = BehaviourExtensions::AnimateValue(*owner, 0.f, 1.f, 0.f, EaseMode::LINEAR, nullptr,
                                                                [&](float v) { completions.push_back(v); });
    EXPECT_FALSE(h.valid());
    Frames(3);
    EXPECT_TRUE(completions.empty());
}

TEST_F(BehaviourExtensionsTest, FadeOutSoundStopsAndRestoresTheVolume) {
    auto* source = object->AddComponent<engine::AudioSource>();
    source->SetVolume(0.8f);
    source->Play();
    eng.time().SetTimeScale(0.f);  // sound fades follow real time
    BehaviourExtensions::FadeOutSound(*owner, *source, 0.05f);
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);
    Frames(1);
    EXPECT_LT(source->volume(), 0.8f);
    EXPECT_GT(source->volume(), 0.f);
    // At the third frame the volume reaches zero but the source still plays. Stopping and
    // restoring 0.8 happen one frame later, so the restored volume is not heard.
    Frames(2);
    EXPECT_NEAR(source->volume(), 0.f, 1e-6f);
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);
}

TEST_F(BehaviourExtensionsTest, FadeInSoundStartsSilentAndEndsAtTheOldVolume) {
    auto* source = object->AddComponent<engine::AudioSource>();
    source->SetVolume(0.6f);
    BehaviourExtensions::FadeInSound(*owner, *source, 0.05f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume(), 0.f);
    // Three frames cover the fade and the fourth leaves room for its completion step.
    Frames(4);
    EXPECT_FLOAT_EQ(source->volume(), 0.6f);

    // Explicit start and end volumes replace the current 0.6 at once, before any frame runs.
    BehaviourExtensions::FadeSound(*owner, *source, 0.2f, 0.4f, 0.05f);
    EXPECT_FLOAT_EQ(source->volume(), 0.2f);
    Frames(4);
    EXPECT_FLOAT_EQ(source->volume(), 0.4f);
}
