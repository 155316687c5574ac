/*
 * Checks the sounds and pictures that the game generates in code, through the caches that hand
 * them out by name. Each fixture registers its content before every test, and the tests then fetch
 * clips from SoundSynth or sprites from SpriteSheets and measure the samples and pixels
 * themselves. Those caches are shared by the process, so registration may run many times, and two
 * tests check that clips and images already handed out stay the same.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "content/GameSounds.h"
#include "content/GameSprites.h"
#include "engine/audio/SoundSynth.h"
#include "engine/render/SpriteSheets.h"

namespace {

using engine::Color;
using engine::SoundSynth;
using engine::SpriteRef;
using engine::SpriteSheets;

// Compares red, green and blue only and ignores alpha. One channel that is off by the tolerance or
// more makes the colors different.
bool Near(Color a, Color b, float tol = 0.08f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

class GameSounds : public ::testing::Test {
protected:
    void SetUp() override { morvessa::RegisterGameSounds(); }
};

class GameSprites : public ::testing::Test {
protected:
    void SetUp() override { morvessa::RegisterGameSprites(); }
};

TEST_F(GameSounds, EveryClipIsAudibleAndWithinRange) {
    const char* effects[] = {"fire", "break", "bounce", "win", "lose", "click", "coin"};
    const char* music[] = {"music_main", "music_battle"};
    // An ASSERT inside the lambda leaves only the lambda, so a broken clip does not keep the
    // remaining ones from being checked.
    auto check = [](const char* name, bool isMusic) {
        const engine::AudioClip* clip = SoundSynth::Get(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->isMusic, isMusic) << name;
        float peak = 0.f;
        double energy = 0.0;
        for (float s : clip->samples) {
            // Checked before the peak, because std::max(peak, NaN) keeps the old peak and a NaN
            // sample would slip past the range check.
            ASSERT_TRUE(std::isfinite(s)) << name;
            peak = std::max(peak, std::abs(s));
            energy += double(s) * s;
        }
        EXPECT_LE(peak, 1.f) << name;
        // This is the root mean square, the loudness over the whole clip, so one loud click in
        // silence is not enough. Samples of 0.5 and -0.5 give an energy of 0.5, and sqrt(0.5 / 2)
        // = 0.5.
        EXPECT_GT(std::sqrt(energy / clip->samples.size()), 0.01) << name << " is (nearly) silent";
        if (isMusic) {
            EXPECT_GT(clip->lengthSeconds(), 8.f) << name;
        } else {
            EXPECT_LT(clip->lengthSeconds(), 2.f) << name;
        }
    };
    for (const char* n : effects) check(n, false);
    for (const char* n : music) check(n, true);
}

TEST_F(GameSounds, ClipsAreGeneratedOnceAndUnknownNamesGiveNothing) {
    // Compares pointers, not contents: the second request has to return the very clip made by the
    // first.
    EXPECT_EQ(SoundSynth::Get("coin"), SoundSynth::Get("coin"));
    EXPECT_EQ(SoundSynth::Get("no_such_sound"), nullptr);
    engine::AudioClip fresh;
    ASSERT_TRUE(SoundSynth::Synthesize("coin", fresh));
    // A clip synthesized anew must match the cached one sample for sample, so any noise in it has
    // to be repeatable.
    EXPECT_EQ(fresh.samples, SoundSynth::Get("coin")->samples);
}

TEST_F(GameSounds, TheTwoTracksDiffer) {
    const auto* a = SoundSynth::Get("music_main");
    const auto* b = SoundSynth::Get("music_battle");
    EXPECT_NE(a->samples.size(), b->samples.size());
}

TEST_F(GameSounds, RegisteringAgainKeepsTheClipsAlreadyMade) {
    const engine::AudioClip* coin = SoundSynth::Get("coin");
    const auto names = SoundSynth::ClipNames();
    morvessa::RegisterGameSounds();
    // The same address, not just an equal clip: a pointer taken before registering again has to
    // stay usable.
    EXPECT_EQ(SoundSynth::Get("coin"), coin);
    EXPECT_EQ(SoundSynth::ClipNames(), names);
}

TEST_F(GameSprites, EveryNamedSpriteIsRealArt) {
    const std::pair<const char*, const char*> names[] = {
        {"player_sprites", "ball_pink"},   {"player_sprites", "rough_ball_blue"}, {"player_sprites", "ball_white"},
        {"player_sprites", "score_green"}, {"player_sprites", "clock"},           {"player_sprites", "consumable_rainbow"},
        {"player_sprites", "turbo_debacle"}, {"horns", "yellow"},                 {"horns", "ghost_red"},
        {"horns", "multi_blue"},           {"horns", "bomb_pink"},                {"horns", "rainbow"},
        {"horns", "black"},                {"horns", "laser"},                    {"UI/ui_icons", "ui_gold"},
        {"UI/ui_icons", "ui_timetrial"},   {"UI/hability_icons", "hab_horn_bomb"}, {"UI/hability_icons", "hab_rainbow_extra"},
        {"talvens_complete", "talvens_complete_dark"}, {"kinetic_bars2", "centriolo_light"},
        {"Particles/gold", ""},            {"Particles/diamond", ""},
    };
    for (auto [sheet, name] : names) {
        SpriteRef s = SpriteSheets::Get(sheet, name);
        ASSERT_TRUE(s) << sheet << "/" << name;
        // A sprite can be valid and still be a placeholder, so the check above does not show that
        // the name has art of its own.
        EXPECT_FALSE(s.placeholder()) << sheet << "/" << name;
        // Opaque in the middle, transparent in a corner: a shape, not a block.
        int opaque = 0;
        // Pixels are four bytes each with alpha last, so starting at 3 and stepping by 4 visits
        // the alpha values alone.
        for (size_t i = 3; i < s.image()->rgba.size(); i += 4) opaque += s.image()->rgba[i] > 200;
        // More than a twentieth of the area has to be opaque; a sprite of 100 by 100 pixels needs
        // over 500 such pixels.
        EXPECT_GT(opaque, s.width() * s.height() / 20) << sheet << "/" << name;
        EXPECT_LT(s.image()->PixelAt(0, 0).a, 0.1f) << sheet << "/" << name;
    }
    // Two colors of the same ball differ.
    Color pink = SpriteSheets::Get("player_sprites", "ball_pink").image()->PixelAt(64, 64);
    Color blue = SpriteSheets::Get("player_sprites", "ball_blue").image()->PixelAt(64, 64);
    EXPECT_FALSE(Near(pink, blue));
}

TEST_F(GameSprites, RegisteringAgainKeepsTheImagesAlreadyHandedOut) {
    SpriteRef horn = SpriteSheets::Get("horns", "ghost_red");
    morvessa::RegisterGameSprites();
    // Comparing the references shows that the second registration did not replace a sprite that
    // something may already be drawing.
    EXPECT_EQ(SpriteSheets::Get("horns", "ghost_red"), horn);
}

}  // namespace
